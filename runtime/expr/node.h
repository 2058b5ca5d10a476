#pragma once
// The parsed form of an expression: a tree of nodes evaluated by a switch per node.
#include "core/value.h"
#include "expression.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace kelo {

enum class ExprOp : std::uint8_t {
    Literal,
    Column,
    Neg,
    Not,
    Add,
    Sub,
    Mul,
    Div,
    Pow,
    Eq,
    Ne,
    Lt,
    Gt,
    Le,
    Ge,
    Like,
    And,
    Or,
    Call,
};

enum class ExprFn : std::uint8_t {
    None,
    String,
    LookupDisplay,
    GetRow,
    If,
    IsNull,
    Len,
    Trim,
    LeftTrim,
    RightTrim,
    Upper,
    Lower,
    Left,
    Right,
    Mid,
    Pos,
    Abs,
    Round,
    Truncate,
    Integer,
    Real,
    Dec,
    Year,
    Month,
    Day,
    Today,
};

class ExprNode {
public:
    ExprOp op = ExprOp::Literal;
    ExprFn fn = ExprFn::None;
    int index = -1; // column index for Column nodes
    int depth = 1; // height of the subtree, bounded at parse time
    Value literal; // Literal nodes
    std::vector<std::unique_ptr<ExprNode>> args;

    // Precomputed for `string(column) = 'text'`: the text as a whole number when it is
    // the exact general text of one, so a long column compares without making text.
    bool stringOfColumnEq = false;
    bool literalIsCanonicalLong = false;
    std::int64_t literalLong = 0;
};

// Argument counts and identity of a function by its name (case-insensitive).
struct ExprFunctionInfo {
    ExprFn fn;
    int minArgs;
    int maxArgs;
};
const ExprFunctionInfo* findExprFunction(const QString& name);

// Evaluation entry points (evaluate.cpp).
Value evaluateNode(const ExprNode& node, const ExprRow& row);
// Three-valued truth: 1 true, 0 false, -1 null or not a boolean.
int truthOfNode(const ExprNode& node, const ExprRow& row);

} // namespace kelo
