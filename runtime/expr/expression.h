#pragma once
// The expression language of filters, computed fields, sort keys, find and Evaluate.
// A text is parsed once into a tree; the tree is evaluated per row.
//
// Precedence, tightest first: unary - and +, ^ (right to left), * /, + -,
// = <> < > <= >= Like, Not, And, Or; keywords and function names in any letter case.
// Literals: 12 (long), 12.5 (exact decimal), 1e3 (real), 'text' or "text" (a tilde
// escapes a quote or a tilde: ~' ~" ~~), true, false. Names resolve through ExprScope.
// Numbers: long with long stays exact (beyond long it becomes decimal); decimals stay
// exact for + - *; / and ^ give reals; anything with a real is real. + joins two texts.
// Comparisons: numbers by value, texts as texts (case-sensitive); a number against a
// text compares numerically when the text reads as a number, else as texts.
// Nulls: arithmetic, joining and comparing with null give null; Not null is null;
// null And false is false, null Or true is true.
#include "core/value.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace kelo {

// What an expression may name: columns and computed fields of one view, resolved
// to indexes at parse time, and per-row access at evaluation time.
class ExprScope {
public:
    virtual ~ExprScope() = default;
    // Index of a column or computed field by name (case-insensitive), -1 if unknown.
    // Column numbers are asked for as "#3"; a scope that knows them may answer.
    virtual int indexOf(const QString& name) const = 0;
};

class ExprRow {
public:
    virtual ~ExprRow() = default;
    virtual Value value(int index) const = 0; // item of the current row
    virtual QString lookupDisplay(int index) const = 0; // shown text of a drop-down column
    virtual long rowNumber() const = 0; // 1-based, for getrow()
    // The stored item itself, when the row keeps one that outlives the evaluation;
    // lets the evaluator read a column without copying it. Null: use value().
    virtual const Value* peek(int index) const
    {
        (void)index;
        return nullptr;
    }
};

class ExprNode;

class Expression {
public:
    Expression();
    ~Expression();
    Expression(Expression&&) noexcept;
    Expression& operator=(Expression&&) noexcept;

    // Parses `text` against `scope`. On failure ok() is false and error() says why.
    static Expression parse(const QString& text, const ExprScope& scope);

    bool ok() const { return root_ != nullptr; }
    const QString& error() const { return error_; }
    const QString& text() const { return text_; }
    // Column/computed indexes the expression reads (for dependency order of computed fields).
    const QList<int>& references() const { return refs_; }

    // Evaluates for one row. Errors at run time (a bad conversion) give null.
    Value evaluate(const ExprRow& row) const;
    // Filter truth: true only when the value is a true boolean (null is not true).
    bool test(const ExprRow& row) const;

private:
    std::shared_ptr<const ExprNode> root_;
    QString error_;
    QString text_;
    QList<int> refs_;
};

// Quoting for literals: the one escape rule of the language (a quote inside a literal
// is preceded by a tilde: ~' and ~"). quoteString("it's") == "'it~'s'".
QString quoteString(const QString& s, QChar quote = QLatin1Char('\''));
// The inverse on a literal's inner text (quotes already removed): ~' ~" and ~~ become
// ' " and ~; any other tilde stays. unescapeString("it~'s") == "it's".
QString unescapeString(const QString& body);

} // namespace kelo
