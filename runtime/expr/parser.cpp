// Lexer and recursive-descent parser of the expression language.
#include "parser.h"

#include "node.h"

#include <limits>
#include <vector>

namespace kelo {

namespace {

// Nesting of parentheses, calls and prefix operators the parser follows, and the
// height of the tree it builds; both keep recursion (parse, evaluate, destroy) shallow.
constexpr int kMaxNesting = 200;
// A separate limit is needed because chain() deepens the tree without nesting the parser: each
// further + in a + b + c adds one level. A sum of 1000 columns is accepted, one of 1001 is
// refused.
constexpr int kMaxTreeDepth = 1000;

enum class Tok {
    End,
    Literal,
    Ident,
    LParen,
    RParen,
    Comma,
    Plus,
    Minus,
    Star,
    Slash,
    Caret,
    Compare, // = <> < > <= >= Like, the node in Token::op
    And,
    Or,
    Not,
    Bad,
};

// Which fields count depends on kind: op for Compare, value for Literal, and text for the name of
// an Ident or the message of a Bad token.
struct Token {
    Tok kind = Tok::End;
    int pos = 0; // 0-based start in the text
    ExprOp op = ExprOp::Literal;
    QString text;
    Value value;
};

// Characters outside the basic plane arrive as two surrogate code units, neither of which is a
// letter by itself, so surrogates are let through in names.
bool isIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_') || c.isSurrogate(); }

bool isIdentPart(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c.isSurrogate(); }

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// A run of decimal digits as a number literal: exact long, then exact decimal, then real.
Value numberLiteral(const QString& digits, int fractionDigits, bool exponent, const QString& whole)
{
    // Eighteen digits always fit a 64-bit integer. 12.50 arrives as 1250 with two fraction digits
    // and becomes Decimal(1250, 2), while 3000000000 is too large for a long and becomes a decimal
    // with scale 0.
    if (!exponent && digits.size() <= 18) {
        bool ok = false;
        const qint64 units = digits.toLongLong(&ok);
        if (ok) {
            if (fractionDigits == 0 && units <= std::numeric_limits<std::int32_t>::max())
                return Value::fromLong(static_cast<std::int32_t>(units));
            return Value::fromDecimal(Decimal(units, fractionDigits));
        }
    }
    return Value::real(whole.toDouble());
}

class Lexer {
public:
    // Only a reference to the text is kept, so the string must outlive the lexer.
    explicit Lexer(const QString& text)
        : s_(text)
    {
    }

    // Returns one token and leaves i_ just after it. At the end of the text it returns End again
    // on each further call, so the parser may look ahead without a check of its own.
    Token next()
    {
        while (i_ < s_.size() && s_[i_].isSpace())
            ++i_;
        Token t;
        t.pos = static_cast<int>(i_);
        if (i_ >= s_.size())
            return t;
        const QChar c = s_[i_];
        if (isDigit(c) || (c == QLatin1Char('.') && i_ + 1 < s_.size() && isDigit(s_[i_ + 1])))
            return number(t);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            return text(t, c);
        if (isIdentStart(c))
            return identifier(t);
        // The # stays in the name, since ExprScope::indexOf expects column numbers in the form #3.
        // A # without a digit after it falls through to the Bad token below.
        if (c == QLatin1Char('#') && i_ + 1 < s_.size() && isDigit(s_[i_ + 1])) {
            qsizetype j = i_ + 1;
            while (j < s_.size() && isDigit(s_[j]))
                ++j;
            t.kind = Tok::Ident;
            t.text = s_.mid(i_, j - i_);
            i_ = j;
            return t;
        }
        ++i_;
        // The character after the current one, which is already consumed. At the end of the text
        // it is a null QChar and matches neither > nor =, so a final < is read as Lt.
        const QChar n = i_ < s_.size() ? s_[i_] : QChar();
        switch (c.unicode()) {
        case '(':
            t.kind = Tok::LParen;
            break;
        case ')':
            t.kind = Tok::RParen;
            break;
        case ',':
            t.kind = Tok::Comma;
            break;
        case '+':
            t.kind = Tok::Plus;
            break;
        case '-':
            t.kind = Tok::Minus;
            break;
        case '*':
            t.kind = Tok::Star;
            break;
        case '/':
            t.kind = Tok::Slash;
            break;
        case '^':
            t.kind = Tok::Caret;
            break;
        case '=':
            return compare(t, ExprOp::Eq, 0);
        case '<':
            if (n == QLatin1Char('>'))
                return compare(t, ExprOp::Ne, 1);
            return n == QLatin1Char('=') ? compare(t, ExprOp::Le, 1) : compare(t, ExprOp::Lt, 0);
        case '>':
            return n == QLatin1Char('=') ? compare(t, ExprOp::Ge, 1) : compare(t, ExprOp::Gt, 0);
        default:
            t.kind = Tok::Bad;
            t.text = QStringLiteral("unexpected character '%1' at %2").arg(c).arg(t.pos + 1);
            break;
        }
        return t;
    }

private:
    // The first character was consumed by next(), so extra counts only what follows it: 1 for <>,
    // <= and >=, otherwise 0.
    Token compare(Token& t, ExprOp op, int extra)
    {
        i_ += extra;
        t.kind = Tok::Compare;
        t.op = op;
        return t;
    }

    // Gathers the digits without the point and counts those after it, so that numberLiteral can
    // build an exact value. A point with nothing after it is accepted: 5. has no fraction digits
    // and becomes the long 5.
    Token number(Token& t)
    {
        const qsizetype start = i_;
        QString digits;
        int fraction = 0;
        while (i_ < s_.size() && isDigit(s_[i_]))
            digits += s_[i_++];
        if (i_ < s_.size() && s_[i_] == QLatin1Char('.')) {
            ++i_;
            while (i_ < s_.size() && isDigit(s_[i_])) {
                digits += s_[i_++];
                ++fraction;
            }
        }
        bool exponent = false;
        if (i_ < s_.size() && (s_[i_] == QLatin1Char('e') || s_[i_] == QLatin1Char('E'))) {
            qsizetype j = i_ + 1;
            if (j < s_.size() && (s_[j] == QLatin1Char('+') || s_[j] == QLatin1Char('-')))
                ++j;
            // The exponent is taken only if a digit follows the e and its optional sign. Otherwise
            // i_ still stands on the e, which then starts a name: 2e gives the number 2 and the
            // name e, and the parser refuses the pair.
            if (j < s_.size() && isDigit(s_[j])) {
                exponent = true;
                i_ = j;
                while (i_ < s_.size() && isDigit(s_[i_]))
                    ++i_;
            }
        }
        // Leading zeros do not count against the exact range.
        qsizetype firstSignificant = 0;
        // Drops leading zeros but keeps one digit before the fraction: 007 becomes 7, and 000.05,
        // gathered as 00005, becomes 005 with two fraction digits.
        while (firstSignificant + 1 < digits.size() && digits[firstSignificant] == QLatin1Char('0')
            && digits.size() - firstSignificant > fraction + 1)
            ++firstSignificant;
        t.kind = Tok::Literal;
        t.value = numberLiteral(digits.mid(firstSignificant), fraction, exponent, s_.mid(start, i_ - start));
        return t;
    }

    Token text(Token& t, QChar quote)
    {
        const qsizetype body = ++i_;
        while (i_ < s_.size()) {
            const QChar c = s_[i_];
            // Escaped pairs are stepped over whole so that ~' does not end the literal. The pairs
            // recognised here must be the same as in unescapeString, which decodes the raw slice
            // afterwards.
            if (c == QLatin1Char('~') && i_ + 1 < s_.size()) {
                const QChar e = s_[i_ + 1];
                if (e == QLatin1Char('\'') || e == QLatin1Char('"') || e == QLatin1Char('~')) {
                    i_ += 2;
                    continue;
                }
            }
            if (c == quote) {
                t.kind = Tok::Literal;
                t.value = Value::string(unescapeString(s_.mid(body, i_ - body)));
                ++i_;
                return t;
            }
            ++i_;
        }
        t.kind = Tok::Bad;
        t.text = QStringLiteral("unterminated text starting at %1").arg(t.pos + 1);
        return t;
    }

    Token identifier(Token& t)
    {
        const qsizetype start = i_;
        while (i_ < s_.size() && isIdentPart(s_[i_]))
            ++i_;
        t.text = s_.mid(start, i_ - start);
        // Only the comparison uses lower case; t.text keeps the spelling for column lookup and
        // messages. The words tested below are taken as keywords first, so a column with such a
        // name cannot be reached by it.
        const QString lower = t.text.toLower();
        t.kind = Tok::Ident;
        if (lower == QLatin1String("and"))
            t.kind = Tok::And;
        else if (lower == QLatin1String("or"))
            t.kind = Tok::Or;
        else if (lower == QLatin1String("not"))
            t.kind = Tok::Not;
        else if (lower == QLatin1String("like")) {
            t.kind = Tok::Compare;
            t.op = ExprOp::Like;
        } else if (lower == QLatin1String("true") || lower == QLatin1String("false")) {
            t.kind = Tok::Literal;
            t.value = Value::boolean(lower == QLatin1String("true"));
        }
        return t;
    }

    const QString& s_;
    qsizetype i_ = 0;
};

using NodePtr = std::unique_ptr<ExprNode>;

// Recursive descent with one token of lookahead: tok_ is the next unconsumed token, and each parse
// method leaves it on the first token it did not use. A null NodePtr means failure, with the
// reason in error.
class Parser {
public:
    Parser(const QString& text, const ExprScope& scope)
        : lex_(text)
        , scope_(scope)
    {
        advance();
    }

    NodePtr parseAll()
    {
        if (tok_.kind == Tok::End)
            return fail(QStringLiteral("empty expression"));
        NodePtr root = parseOr();
        if (!root)
            return nullptr;
        // A complete expression must use up the whole text, so a b fails at b. A surplus closing
        // parenthesis gets a message of its own.
        if (tok_.kind != Tok::End) {
            if (tok_.kind == Tok::RParen)
                return fail(QStringLiteral("unbalanced ')' at %1").arg(tok_.pos + 1));
            return fail(QStringLiteral("unexpected text at %1").arg(tok_.pos + 1));
        }
        return root;
    }

    QString error;
    QList<int> refs;

private:
    void advance()
    {
        tok_ = lex_.next();
        // The first error wins. A bad token read as lookahead sets the message here, and the
        // failures that follow from it do not overwrite it.
        if (tok_.kind == Tok::Bad && error.isEmpty())
            error = tok_.text;
    }

    NodePtr fail(const QString& message)
    {
        if (error.isEmpty())
            error = message;
        return nullptr;
    }

    NodePtr unexpected()
    {
        if (tok_.kind == Tok::End)
            return fail(QStringLiteral("unexpected end of expression"));
        return fail(QStringLiteral("unexpected text at %1").arg(tok_.pos + 1));
    }

    NodePtr make(ExprOp op, NodePtr a, NodePtr b = nullptr)
    {
        auto n = std::make_unique<ExprNode>();
        n->op = op;
        n->args.push_back(std::move(a));
        if (b)
            n->args.push_back(std::move(b));
        return finish(std::move(n));
    }

    // Every node with operands must pass through here, because its depth is taken from its
    // children. Literals and columns skip it and keep the default depth of 1.
    NodePtr finish(NodePtr n)
    {
        int d = 0;
        for (const auto& a : n->args)
            d = std::max(d, a->depth);
        n->depth = d + 1;
        if (n->depth > kMaxTreeDepth)
            return fail(QStringLiteral("expression too deeply nested"));
        return n;
    }

    // Guards every recursive descent so a deeply nested text fails instead of overflowing.
    struct Nest {
        explicit Nest(Parser& p)
            : p_(p)
        {
            ++p_.nest_;
        }
        // Leaving the scope lowers the count on every return path, including the early ones, so
        // nest_ measures open levels and not the total. Each user must keep its Nest alive during
        // the recursive call.
        ~Nest() { --p_.nest_; }
        bool tooDeep() const { return p_.nest_ > kMaxNesting; }
        Parser& p_;
    };

    // These three functions tell chain() whether a token belongs to its level. Literal can stand
    // for none because it is not an operator.
    static ExprOp compareOp(const Token& t) { return t.kind == Tok::Compare ? t.op : ExprOp::Literal; }
    static ExprOp addOp(const Token& t)
    {
        return t.kind == Tok::Plus ? ExprOp::Add : (t.kind == Tok::Minus ? ExprOp::Sub : ExprOp::Literal);
    }
    static ExprOp mulOp(const Token& t)
    {
        return t.kind == Tok::Star ? ExprOp::Mul : (t.kind == Tok::Slash ? ExprOp::Div : ExprOp::Literal);
    }

    // One left-associative precedence level: operands from `next`, joined by the
    // operators `opOf` recognises (Literal meaning none).
    NodePtr chain(NodePtr (Parser::*next)(), ExprOp (*opOf)(const Token&))
    {
        NodePtr left = (this->*next)();
        // Each new node becomes the left operand of the next, so 10 - 4 - 3 is (10 - 4) - 3. The
        // loop also ends when make() refuses a tree that is too deep and returns null.
        while (left) {
            const ExprOp op = opOf(tok_);
            // The token is left unconsumed, so the looser level that called this one can test it
            // against its own operators.
            if (op == ExprOp::Literal)
                break;
            advance();
            NodePtr right = (this->*next)();
            if (!right)
                return nullptr;
            left = make(op, std::move(left), std::move(right));
            if (left && (op == ExprOp::Eq || op == ExprOp::Ne))
                prepareStringEquality(*left);
        }
        return left;
    }

    // A run of one connective (a And b And c ...) is associative: its operands are joined
    // as a balanced tree, so a long flat filter stays shallow and is not refused as nested.
    NodePtr connectives(NodePtr (Parser::*next)(), Tok connective, ExprOp op)
    {
        std::vector<NodePtr> operands;
        operands.push_back((this->*next)());
        if (!operands.back())
            return nullptr;
        while (tok_.kind == connective) {
            advance();
            operands.push_back((this->*next)());
            if (!operands.back())
                return nullptr;
        }
        if (operands.size() == 1)
            return std::move(operands.front());
        // A thousand operands give a tree of 11 levels this way, where a left-leaning chain would
        // have 1000. Their order is kept, so evaluation still goes from left to right and stops at
        // the first decisive side.
        return balanced(op, operands, 0, operands.size());
    }

    // Operands [from, to) in their order, halves joined by op.
    NodePtr balanced(ExprOp op, std::vector<NodePtr>& operands, size_t from, size_t to)
    {
        if (to - from == 1)
            return std::move(operands[from]);
        // With at least two operands both halves hold at least one, so the recursion does not
        // reach an empty range. Five operands split into two and three.
        const size_t middle = from + (to - from) / 2;
        NodePtr left = balanced(op, operands, from, middle);
        NodePtr right = left ? balanced(op, operands, middle, to) : nullptr;
        if (!right)
            return nullptr;
        return make(op, std::move(left), std::move(right));
    }

    // Each level parses its operands with the next tighter one, which is how precedence arises.
    // This loosest level is also the entry for parentheses and call arguments, where a full
    // expression may stand.
    NodePtr parseOr() { return connectives(&Parser::parseAnd, Tok::Or, ExprOp::Or); }
    NodePtr parseAnd() { return connectives(&Parser::parseNot, Tok::And, ExprOp::And); }

    NodePtr parseNot()
    {
        if (tok_.kind != Tok::Not)
            return parseComparison();
        Nest nest(*this);
        if (nest.tooDeep())
            return fail(QStringLiteral("expression too deeply nested"));
        advance();
        // The operand may be a whole comparison, so Not a = b means Not (a = b). In the other
        // direction a = Not b is refused, because a comparison's operands do not lead back to this
        // level.
        NodePtr operand = parseNot();
        if (!operand)
            return nullptr;
        return make(ExprOp::Not, std::move(operand));
    }

    // Comparisons chain like other operators: a = b = c compares the truth of a = b with c.
    NodePtr parseComparison() { return chain(&Parser::parseAdditive, compareOp); }
    NodePtr parseAdditive() { return chain(&Parser::parseMultiplicative, addOp); }
    NodePtr parseMultiplicative() { return chain(&Parser::parsePower, mulOp); }

    // Power binds to the right: 2^3^2 is 2^(3^2).
    NodePtr parsePower()
    {
        // The base is parsed with its sign, so -2^2 is (-2)^2, which is 4. The exponent comes
        // through the same path and may have a sign too, as in 2^-1.
        NodePtr base = parseUnary();
        if (!base || tok_.kind != Tok::Caret)
            return base;
        Nest nest(*this);
        if (nest.tooDeep())
            return fail(QStringLiteral("expression too deeply nested"));
        advance();
        NodePtr exponent = parsePower();
        if (!exponent)
            return nullptr;
        return make(ExprOp::Pow, std::move(base), std::move(exponent));
    }

    NodePtr parseUnary()
    {
        if (tok_.kind != Tok::Minus && tok_.kind != Tok::Plus)
            return parsePrimary();
        const bool negate = tok_.kind == Tok::Minus;
        Nest nest(*this);
        if (nest.tooDeep())
            return fail(QStringLiteral("expression too deeply nested"));
        advance();
        NodePtr operand = parseUnary();
        // A unary plus leaves no node in the tree; its operand is returned as it is.
        if (!operand || !negate)
            return operand;
        return make(ExprOp::Neg, std::move(operand));
    }

    NodePtr parsePrimary()
    {
        if (!error.isEmpty())
            return nullptr;
        switch (tok_.kind) {
        case Tok::Literal: {
            auto n = std::make_unique<ExprNode>();
            n->op = ExprOp::Literal;
            n->literal = tok_.value;
            advance();
            return n;
        }
        case Tok::LParen: {
            Nest nest(*this);
            if (nest.tooDeep())
                return fail(QStringLiteral("expression too deeply nested"));
            // Remembers where the parenthesis opened, since by the time the closing one is found
            // missing tok_ has moved on.
            const int open = tok_.pos;
            advance();
            NodePtr inner = parseOr();
            if (!inner)
                return nullptr;
            if (tok_.kind != Tok::RParen)
                return fail(QStringLiteral("missing ')' for '(' at %1").arg(open + 1));
            advance();
            return inner;
        }
        case Tok::Ident: {
            // The name and position are copied because advance() overwrites tok_. The token after
            // the name decides its meaning: with ( it is a function, otherwise a column, so a
            // column may share a function's name.
            const QString name = tok_.text;
            const int at = tok_.pos;
            advance();
            if (tok_.kind == Tok::LParen)
                return parseCall(name, at);
            return column(name, at);
        }
        default:
            return unexpected();
        }
    }

    NodePtr column(const QString& name, int at)
    {
        const int index = scope_.indexOf(name);
        if (index < 0)
            return fail(QStringLiteral("unknown column '%1' at %2").arg(name).arg(at + 1));
        // Each index is listed once, in order of first appearance, however often the expression
        // uses it.
        if (!refs.contains(index))
            refs.append(index);
        auto n = std::make_unique<ExprNode>();
        n->op = ExprOp::Column;
        n->index = index;
        return n;
    }

    NodePtr parseCall(const QString& name, int at)
    {
        const ExprFunctionInfo* info = findExprFunction(name);
        if (!info)
            return fail(QStringLiteral("unknown function '%1' at %2").arg(name, QString::number(at + 1)));
        Nest nest(*this);
        if (nest.tooDeep())
            return fail(QStringLiteral("expression too deeply nested"));
        advance(); // '('
        auto n = std::make_unique<ExprNode>();
        n->op = ExprOp::Call;
        n->fn = info->fn;
        if (tok_.kind != Tok::RParen) {
            while (true) {
                NodePtr arg = parseOr();
                if (!arg)
                    return nullptr;
                n->args.push_back(std::move(arg));
                if (tok_.kind == Tok::Comma) {
                    // After a comma another argument must follow: a closing parenthesis there
                    // reaches parsePrimary and is reported as unexpected.
                    advance();
                    continue;
                }
                break;
            }
            if (tok_.kind != Tok::RParen)
                return fail(
                    QStringLiteral("missing ')' for the call of '%1' at %2").arg(name, QString::number(at + 1)));
        }
        advance();
        const int count = static_cast<int>(n->args.size());
        // The evaluator depends on this check, since callFunction and applyFunction read their
        // arguments by position without testing that they exist.
        if (count < info->minArgs || count > info->maxArgs) {
            const QString expected = info->minArgs == info->maxArgs
                ? QString::number(info->minArgs)
                : QStringLiteral("%1 to %2").arg(info->minArgs).arg(info->maxArgs);
            return fail(QStringLiteral("function '%1' takes %2 argument(s), not %3")
                            .arg(name, expected, QString::number(count)));
        }
        // callFunction takes the index straight from this argument without evaluating it, and in
        // any other kind of node index would still be -1.
        if (info->fn == ExprFn::LookupDisplay && n->args[0]->op != ExprOp::Column)
            return fail(QStringLiteral("lookupdisplay needs a column name at %1").arg(at + 1));
        return finish(std::move(n));
    }

    static bool isStringOfColumn(const ExprNode& n)
    {
        return n.op == ExprOp::Call && n.fn == ExprFn::String && n.args.size() == 1 && n.args[0]->op == ExprOp::Column;
    }

    // string(col) = 'text' is the form of every month filter; see ExprNode.
    static void prepareStringEquality(ExprNode& n)
    {
        // Puts the call on the left, where stringOfColumnEquality expects it. Swapping is allowed
        // because only = and <> get here, and neither depends on the order of its sides.
        if (isStringOfColumn(*n.args[1]) && n.args[0]->op == ExprOp::Literal)
            std::swap(n.args[0], n.args[1]);
        if (!isStringOfColumn(*n.args[0]) || n.args[1]->op != ExprOp::Literal || !n.args[1]->literal.isString())
            return;
        n.stringOfColumnEq = true;
        const QString& text = *n.args[1]->literal.get<QString>();
        bool ok = false;
        const qint64 v = text.toLongLong(&ok);
        // Converting back and comparing shows whether the text is exactly how the number is
        // written. '12' passes; '007' reads as 7 but is written back as 7, so it must not match a
        // column holding 7.
        n.literalIsCanonicalLong = ok && QString::number(v) == text;
        n.literalLong = v;
    }

    Lexer lex_;
    const ExprScope& scope_;
    Token tok_;
    int nest_ = 0;
};

} // namespace

ParseResult parseExpression(const QString& text, const ExprScope& scope)
{
    Parser p(text, scope);
    ParseResult r;
    NodePtr root = p.parseAll();
    // The result holds either a tree with its references or a message. The fallback text below
    // ensures that a failed parse does not come back with an empty error.
    if (root && p.error.isEmpty()) {
        r.root = std::move(root);
        r.refs = std::move(p.refs);
    } else {
        r.error = p.error.isEmpty() ? QStringLiteral("invalid expression") : p.error;
    }
    return r;
}

} // namespace kelo
