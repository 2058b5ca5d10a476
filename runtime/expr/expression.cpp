// Public face of the expression language: parse, evaluate, quote.
#include "expression.h"

#include "node.h"
#include "parser.h"

namespace kelo {

Expression::Expression() = default;
Expression::~Expression() = default;
// Declaring the moves removes the implicit copies, so an Expression can be moved but not copied.
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;

Expression Expression::parse(const QString& text, const ExprScope& scope)
{
    Expression e;
    e.text_ = text;
    ParseResult r = parseExpression(text, scope);
    // Either root_ and refs_ are filled or error_ is, while text_ is kept in both cases. ok()
    // looks at root_ alone.
    if (r.root) {
        e.root_ = std::shared_ptr<const ExprNode>(std::move(r.root));
        e.refs_ = std::move(r.refs);
    } else {
        e.error_ = r.error;
    }
    return e;
}

Value Expression::evaluate(const ExprRow& row) const { return root_ ? evaluateNode(*root_, row) : Value(); }

bool Expression::test(const ExprRow& row) const { return root_ && truthOfNode(*root_, row) == 1; }

QString quoteString(const QString& s, QChar quote)
{
    QString out;
    out.reserve(s.size() + 2);
    out += quote;
    for (const QChar c : s) {
        // The tilde is escaped along with the quote in use, so that unescapeString gives back the
        // same text: a~b becomes 'a~~b'. The other kind of quote needs no tilde and is copied as
        // it is.
        if (c == QLatin1Char('~') || c == quote)
            out += QLatin1Char('~');
        out += c;
    }
    out += quote;
    return out;
}

QString unescapeString(const QString& body)
{
    QString out;
    out.reserve(body.size());
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (c == QLatin1Char('~') && i + 1 < body.size()) {
            const QChar e = body[i + 1];
            if (e == QLatin1Char('\'') || e == QLatin1Char('"') || e == QLatin1Char('~')) {
                out += e;
                // Steps over the escaped character so that it cannot start another escape: ~~~' is
                // read as two pairs and gives ~'.
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace kelo
