// Evaluation of a parsed expression for one row.
#include "node.h"
#include "values.h"

#include <cmath>
#include <limits>

namespace kelo {

namespace {

// Hands `use` the operand's value: a literal in place, anything else evaluated once
// straight into a local (no default construction, no move).
template <class Use> auto withOperand(const ExprNode& n, const ExprRow& row, Use&& use)
{
    if (n.op == ExprOp::Literal)
        return use(n.literal);
    if (n.op == ExprOp::Column)
        if (const Value* stored = row.peek(n.index))
            return use(*stored);
    // A column whose row keeps no stored item ends up here too: evaluateNode fetches it through
    // row.value(), and the local keeps it alive while use runs.
    const Value v = evaluateNode(n, row);
    return use(v);
}

Value arithmetic(ExprOp op, const Value& a, const Value& b)
{
    if (a.isNull() || b.isNull())
        return Value();
    // Two texts are joined before any conversion to numbers is tried, so '1' + '2' gives '12'. Any
    // other pair must convert on both sides, or the result is null.
    if (op == ExprOp::Add && a.isString() && b.isString())
        return Value::string(*a.get<QString>() + *b.get<QString>());
    Number x, y;
    if (!toNumber(a, &x) || !toNumber(b, &y))
        return Value();
    switch (op) {
    case ExprOp::Add:
        return addNumbers(x, y);
    case ExprOp::Sub:
        return subtractNumbers(x, y);
    case ExprOp::Mul:
        return multiplyNumbers(x, y);
    // Division works on doubles even for two longs, so 7 / 2 is 3.5. A zero divisor is caught
    // first and gives null.
    case ExprOp::Div: {
        const double d = y.toDouble();
        if (d == 0)
            return Value();
        return realValue(x.toDouble() / d);
    }
    case ExprOp::Pow:
        return realValue(std::pow(x.toDouble(), y.toDouble()));
    default:
        return Value();
    }
}

int comparisonTruth(ExprOp op, int c)
{
    switch (op) {
    case ExprOp::Eq:
        return c == 0;
    case ExprOp::Ne:
        return c != 0;
    case ExprOp::Lt:
        return c < 0;
    case ExprOp::Gt:
        return c > 0;
    case ExprOp::Le:
        return c <= 0;
    case ExprOp::Ge:
        return c >= 0;
    default:
        return -1;
    }
}

// string(column) = 'text' without making the column's text when it holds a long.
int stringOfColumnEquality(const ExprNode& n, const ExprRow& row)
{
    const Value v = row.value(n.args[0]->args[0]->index);
    if (v.isNull())
        return -1;
    const bool wantEqual = n.op == ExprOp::Eq;
    // A long is compared with the number prepared at parse time, so 12 equals '12'. Against '012',
    // which is not canonical, equal is false: = gives 0 and <> gives 1.
    if (const std::int32_t* l = v.get<std::int32_t>()) {
        const bool equal = n.literalIsCanonicalLong && n.literalLong == *l;
        return equal == wantEqual;
    }
    const QString& text = *n.args[1]->literal.get<QString>();
    const bool equal = v.isString() ? *v.get<QString>() == text : v.toString() == text;
    return equal == wantEqual;
}

int compareTruth(const ExprNode& n, const ExprRow& row)
{
    if (n.stringOfColumnEq)
        return stringOfColumnEquality(n, row);
    // A null left operand settles the result, so the right one is not evaluated. All returns of
    // these lambdas must deduce int, hence the conversion around likeMatch.
    return withOperand(*n.args[0], row, [&](const Value& a) {
        if (a.isNull())
            return -1;
        return withOperand(*n.args[1], row, [&](const Value& b) {
            if (b.isNull())
                return -1;
            if (n.op == ExprOp::Like) {
                const QString* sa = a.get<QString>();
                const QString* sb = b.get<QString>();
                return int(sa && sb ? likeMatch(*sa, *sb) : likeMatch(a.toString(), b.toString()));
            }
            return comparisonTruth(n.op, compareValues(a, b));
        });
    });
}

// The functions in the switch need the row itself or must leave arguments unevaluated. The rest
// get all their arguments evaluated first and go to applyFunction.
Value callFunction(const ExprNode& n, const ExprRow& row)
{
    switch (n.fn) {
    case ExprFn::If:
        // Only the chosen branch is evaluated. A condition that is null or not a boolean has truth
        // -1 and takes the third argument, just as false does.
        return truthOfNode(*n.args[0], row) == 1 ? evaluateNode(*n.args[1], row) : evaluateNode(*n.args[2], row);
    case ExprFn::LookupDisplay:
        return Value::string(row.lookupDisplay(n.args[0]->index));
    case ExprFn::GetRow: {
        const long r = row.rowNumber();
        if (r < std::numeric_limits<std::int32_t>::min() || r > std::numeric_limits<std::int32_t>::max())
            return Value();
        return Value::fromLong(static_cast<std::int32_t>(r));
    }
    default:
        break;
    }
    // Three slots match the largest maxArgs in kFunctions; a function with more arguments needs a
    // larger array here. The count lets applyFunction tell an omitted argument from a null one.
    Value args[3];
    const size_t count = std::min<size_t>(n.args.size(), 3);
    for (size_t i = 0; i < count; ++i)
        args[i] = evaluateNode(*n.args[i], row);
    return applyFunction(n.fn, args, static_cast<int>(count));
}

} // namespace

// Works in a pair with evaluateNode: each one's default case calls the other. An operator must
// therefore have its own case in at least one of them, or the two would call each other without
// end.
int truthOfNode(const ExprNode& n, const ExprRow& row)
{
    switch (n.op) {
    case ExprOp::Eq:
    case ExprOp::Ne:
    case ExprOp::Lt:
    case ExprOp::Gt:
    case ExprOp::Le:
    case ExprOp::Ge:
    case ExprOp::Like:
        return compareTruth(n, row);
    case ExprOp::Not: {
        const int t = truthOfNode(*n.args[0], row);
        return t < 0 ? -1 : !t;
    }
    case ExprOp::And:
    case ExprOp::Or: {
        // false decides an And, true decides an Or, whatever the other side holds.
        const int decisive = n.op == ExprOp::And ? 0 : 1;
        const int l = truthOfNode(*n.args[0], row);
        if (l == decisive)
            return decisive;
        const int r = truthOfNode(*n.args[1], row);
        if (r == decisive)
            return decisive;
        // Neither side was decisive here. null And true has l = -1 and r = 1, so it is null; true
        // And true gives 1 - 0 = 1, and false Or false gives 1 - 1 = 0.
        return (l < 0 || r < 0) ? -1 : 1 - decisive;
    }
    default: {
        const Value v = evaluateNode(n, row);
        if (const bool* b = v.get<bool>())
            return *b ? 1 : 0;
        return -1;
    }
    }
}

Value evaluateNode(const ExprNode& n, const ExprRow& row)
{
    switch (n.op) {
    case ExprOp::Literal:
        return n.literal;
    case ExprOp::Column:
        return row.value(n.index);
    case ExprOp::Neg:
        return negateValue(evaluateNode(*n.args[0], row));
    case ExprOp::Add:
    case ExprOp::Sub:
    case ExprOp::Mul:
    case ExprOp::Div:
    case ExprOp::Pow: {
        return withOperand(*n.args[0], row, [&](const Value& a) {
            if (a.isNull())
                return Value();
            return withOperand(*n.args[1], row, [&](const Value& b) { return arithmetic(n.op, a, b); });
        });
    }
    case ExprOp::Call:
        return callFunction(n, row);
    default: {
        const int t = truthOfNode(n, row);
        return t < 0 ? Value() : Value::boolean(t == 1);
    }
    }
}

} // namespace kelo
