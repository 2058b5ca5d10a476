#pragma once
// Text to tree: the one parser of the expression language.
#include "expression.h"

#include <QList>
#include <QString>
#include <memory>

namespace kelo {

struct ParseResult {
    std::unique_ptr<ExprNode> root; // null on failure
    QString error;
    QList<int> refs;
};

ParseResult parseExpression(const QString& text, const ExprScope& scope);

} // namespace kelo
