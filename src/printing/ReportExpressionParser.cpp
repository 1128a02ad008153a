// Reading an expression: tokens, then a tree of ExprNode by precedence.
#include "printing/ReportExpression.h"

namespace rpt {

namespace {

// ---------------------------------------------------------------- tokens

struct Token
{
    // Number is a run of digits and dots, String a single-quoted text, Quoted a double-quoted
    // text, Ident a name that may end in '#', and Op an operator or punctuation mark; End always
    // closes the list.
    enum Type { End, Number, String, Quoted, Ident, Op } type = End;
    QString text;
};

// Every character above 127 counts as a letter of a name, so data-set names such as 主表 are read as
// identifiers.
bool isIdentStart(QChar c) { return c.isLetter() || c == u'_' || c.unicode() > 127; }
bool isIdentPart(QChar c) { return c.isLetterOrNumber() || c == u'_' || c.unicode() > 127; }

class Lexer
{
public:
    explicit Lexer(const QString &s) : m_s(s) {}

    // Scans left to right and emits one token per lexeme, then a final End token; it fails on an
    // unclosed quote or on a character no branch accepts.
    Result<QList<Token>> run()
    {
        QList<Token> out;
        int i = 0;
        const int n = int(m_s.size());
        while (i < n) {
            const QChar c = m_s.at(i);
            if (c.isSpace()) {
                ++i;
            } else if (c.isDigit()) {
                // Digits and dots are taken greedily, so "1.2.3" becomes one token and is only
                // rejected later when Money::parse reads it.
                int j = i;
                while (j < n && (m_s.at(j).isDigit() || m_s.at(j) == u'.'))
                    ++j;
                out.append(Token{Token::Number, m_s.mid(i, j - i)});
                i = j;
            } else if (c == u'\'' || c == u'"') {
                QString text;
                int j = i + 1;
                bool closed = false;
                while (j < n) {
                    // A doubled quote of the opening kind stands for one quote character, so
                    // 'it''s' yields it's.
                    if (m_s.at(j) == c) {
                        if (j + 1 < n && m_s.at(j + 1) == c) {
                            text += c;
                            j += 2;
                            continue;
                        }
                        closed = true;
                        break;
                    }
                    text += m_s.at(j++);
                }
                if (!closed)
                    return Result<QList<Token>>::failure(QStringLiteral("引号没有结束：%1").arg(m_s));
                out.append({c == u'\'' ? Token::String : Token::Quoted, text});
                i = j + 1;
            } else if (isIdentStart(c)) {
                int j = i;
                while (j < n && isIdentPart(m_s.at(j)))
                    ++j;
                // A single trailing '#' is kept in the name, which is what later makes Page# a
                // Special node.
                if (j < n && m_s.at(j) == u'#')
                    ++j;
                out.append(Token{Token::Ident, m_s.mid(i, j - i)});
                i = j;
            } else {
                // Two-character operators are tried first so that "<=" is not split into "<" and
                // "=".
                const QString two = m_s.mid(i, 2);
                if (two == QLatin1String("<=") || two == QLatin1String(">=") || two == QLatin1String("<>")) {
                    out.append(Token{Token::Op, two});
                    i += 2;
                } else if (QStringLiteral("+-*/=<>(),.").contains(c)) {
                    out.append(Token{Token::Op, QString(c)});
                    ++i;
                } else {
                    return Result<QList<Token>>::failure(QStringLiteral("无法识别的字符“%1”：%2").arg(c).arg(m_s));
                }
            }
        }
        out.append(Token{Token::End, QString()});
        return out;
    }

private:
    // Only a reference is held, so the string must outlive the Lexer; parse uses it as a temporary
    // within one statement.
    const QString &m_s;
};

// ---------------------------------------------------------------- parser

class Parser
{
public:
    // Recursive descent with precedence from lowest to highest: or, and, one comparison, + and -,
    // * and /, unary, primary. Only the first error is kept; after it, the loops stop and the
    // parse functions return empty nodes so the descent unwinds.
    Parser(QList<Token> tokens, const QString &text) : m_t(std::move(tokens)), m_text(text) {}

    bool tooDeep() const { return m_tooDeep; }

    Result<ExprNode> run()
    {
        ExprNode n = parseOr();
        if (m_error.isEmpty() && peek().type != Token::End)
            error(QStringLiteral("多余的“%1”").arg(peek().text));
        if (!m_error.isEmpty())
            return Result<ExprNode>::failure(QStringLiteral("表达式错误 [%1]：%2").arg(m_text, m_error));
        return n;
    }

private:
    // Past the end this returns the last token, which is always End, so lookahead never indexes
    // out of range.
    const Token &peek(int ahead = 0) const { return m_t.at(qMin(m_pos + ahead, int(m_t.size()) - 1)); }
    // The position never moves past End, so repeated takes at the end keep returning End.
    Token take() { Token t = peek(); if (m_pos < m_t.size() - 1) ++m_pos; return t; }
    bool isOp(const char *op, int ahead = 0) const
    {
        return peek(ahead).type == Token::Op && peek(ahead).text == QLatin1String(op);
    }
    bool isWord(const char *w) const
    {
        return peek().type == Token::Ident && peek().text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    void error(const QString &e) { if (m_error.isEmpty()) m_error = e; }
    void expect(const char *op)
    {
        if (!isOp(op))
            error(QStringLiteral("缺少“%1”").arg(QLatin1String(op)));
        else
            take();
    }
    // Nesting is bounded twice: the parser's own recursion (brackets, calls,
    // signs) and the height of the tree it builds (a long chain of terms
    // recurses only when evaluated).
    bool deeper()
    {
        // The caller's Level has already counted the current level, so with a limit of 256 at most
        // 255 levels can be active and the 256th fails.
        if (m_nesting < MaxExpressionDepth)
            return true;
        tooDeepError();
        return false;
    }
    void tooDeepError()
    {
        m_tooDeep = true;
        error(QStringLiteral("嵌套超过%1层").arg(MaxExpressionDepth));
    }
    void setHeight(ExprNode &n)
    {
        // A node is one level taller than its tallest argument, and leaves keep 1. For example,
        // a+b+c builds Binary(Binary(a,b),c) with heights 2 and 3, so a chain of 300 terms is
        // refused even though the parser itself recursed only a little.
        int h = 0;
        for (const ExprNode &a : n.args)
            h = qMax(h, a.height);
        n.height = h + 1;
        if (n.height > MaxExpressionDepth)
            tooDeepError();
    }
    struct Level
    {
        // The constructor raises the shared counter and the destructor lowers it, so every return
        // path, including the early ones, restores the depth.
        explicit Level(int &counter) : depth(++counter) {}
        ~Level() { --depth; }
        int &depth;
    };

    ExprNode binary(const QString &op, ExprNode a, ExprNode b)
    {
        ExprNode n;
        n.kind = ExprNode::Kind::Binary;
        n.name = op;
        n.args.push_back(std::move(a));
        n.args.push_back(std::move(b));
        setHeight(n);
        return n;
    }

    ExprNode parseOr()
    {
        // Brackets and call arguments re-enter through parseOr, so this guard, together with the
        // one in parseUnary, bounds the parser's recursion.
        const Level level(m_nesting);
        if (!deeper())
            return {};
        ExprNode n = parseAnd();
        // The loop builds left-associated trees: a or b or c becomes (a or b) or c.
        while (m_error.isEmpty() && isWord("or")) {
            take();
            n = binary(QStringLiteral("or"), std::move(n), parseAnd());
        }
        return n;
    }
    ExprNode parseAnd()
    {
        ExprNode n = parseCompare();
        while (m_error.isEmpty() && isWord("and")) {
            take();
            n = binary(QStringLiteral("and"), std::move(n), parseCompare());
        }
        return n;
    }
    ExprNode parseCompare()
    {
        ExprNode n = parseAdd();
        // At most one comparison is taken. In a = b = c, only a = b is parsed, and run then
        // reports the second "=" as extra.
        for (const char *op : {"<=", ">=", "<>", "=", "<", ">"}) {
            if (m_error.isEmpty() && isOp(op)) {
                take();
                return binary(QLatin1String(op), std::move(n), parseAdd());
            }
        }
        return n;
    }
    ExprNode parseAdd()
    {
        ExprNode n = parseMul();
        while (m_error.isEmpty() && (isOp("+") || isOp("-"))) {
            const QString op = take().text;
            n = binary(op, std::move(n), parseMul());
        }
        return n;
    }
    ExprNode parseMul()
    {
        ExprNode n = parseUnary();
        while (m_error.isEmpty() && (isOp("*") || isOp("/"))) {
            const QString op = take().text;
            n = binary(op, std::move(n), parseUnary());
        }
        return n;
    }
    ExprNode parseUnary()
    {
        // Signs and not nest to the right and bind tighter than * and /, so -a*b is (-a)*b. The
        // operator is lower-cased, so NOT is stored as "not".
        if (isOp("-") || isWord("not")) {
            const Level level(m_nesting);
            if (!deeper())
                return {};
            ExprNode n;
            n.kind = ExprNode::Kind::Unary;
            n.name = take().text.toLower();
            n.args.push_back(parseUnary());
            setHeight(n);
            return n;
        }
        return parsePrimary();
    }

    // name or name."field" / name.field
    ExprNode parseReference()
    {
        ExprNode n;
        const Token first = take();
        // A double-quoted name is accepted here, so <"主表"."金额"> reads the same as <主表."金额">.
        if (first.type != Token::Ident && first.type != Token::Quoted) {
            error(QStringLiteral("此处应为名称"));
            return n;
        }
        if (isOp(".")) {
            take();
            const Token f = take();
            if (f.type != Token::Quoted && f.type != Token::Ident) {
                error(QStringLiteral("“.”后应为字段名"));
                return n;
            }
            n.kind = ExprNode::Kind::Field;
            n.name = first.text;
            n.field = f.text;
            return n;
        }
        // A name ending in '#' becomes Special and any other name becomes Name; a dot after the
        // first token makes a Field node instead.
        n.kind = first.text.endsWith(u'#') ? ExprNode::Kind::Special : ExprNode::Kind::Name;
        n.name = first.text;
        return n;
    }

    ExprNode parsePrimary()
    {
        ExprNode n;
        // This reference stays valid because take only moves the position and never changes the
        // token list.
        const Token &t = peek();
        switch (t.type) {
        case Token::Number: {
            const auto m = Money::parse(take().text);
            // A malformed number records an error but still leaves a zero Money literal, so the
            // descent can finish and report the error.
            if (!m)
                error(QStringLiteral("数字格式错误"));
            n.value = QVariant::fromValue(m.value_or(Money()));
            return n;
        }
        // Where a value starts, both quote kinds are text literals; double quotes are names only
        // after a dot or inside <...>.
        case Token::String:
        case Token::Quoted:
            n.value = take().text;
            return n;
        case Token::Ident:
            // An identifier directly followed by "(" is a call. Its arguments are full expressions
            // separated by commas, and F() gives a call with no arguments.
            if (isOp("(", 1)) {
                n.kind = ExprNode::Kind::Call;
                n.name = take().text;
                take();
                if (!isOp(")")) {
                    n.args.push_back(parseOr());
                    while (m_error.isEmpty() && isOp(",")) {
                        take();
                        n.args.push_back(parseOr());
                    }
                }
                expect(")");
                setHeight(n);
                return n;
            }
            return parseReference();
        case Token::Op:
            if (t.text == QLatin1String("(")) {
                take();
                // A bracketed expression returns its inner node unwrapped, so brackets add nothing
                // to the tree's height.
                n = parseOr();
                expect(")");
                return n;
            }
            // Inside <...> only a reference is read, never a comparison, so the closing ">" is not
            // mistaken for an operator; <主表."IsSH"> = 1 therefore compares the field with 1.
            if (t.text == QLatin1String("<")) {
                take();
                n = parseReference();
                expect(">");
                return n;
            }
            // Any other operator at the start of a value, such as ")" or "*", falls through to the
            // unexpected-token error below.
            break;
        case Token::End:
            error(QStringLiteral("表达式不完整"));
            return n;
        }
        error(QStringLiteral("意外的“%1”").arg(t.text));
        // The offending token is consumed so the position still advances.
        take();
        return n;
    }

    QList<Token> m_t;
    int m_pos = 0;
    int m_nesting = 0;
    bool m_tooDeep = false;
    QString m_error;
    // Only a reference is held; it is used only for error messages and must outlive the parser.
    const QString &m_text;
};


} // namespace

Result<Expression> Expression::parse(const QString &text, bool *tooDeep)
{
    // The flag is cleared first and set only when parsing fails. A lexing failure leaves it false.
    if (tooDeep)
        *tooDeep = false;
    // Lexing and parsing failures are both returned with the expression text in the message.
    auto tokens = Lexer(text).run();
    if (!tokens)
        return Result<Expression>::failure(QStringLiteral("表达式错误 [%1]：%2").arg(text, tokens.error()));
    Parser parser(tokens.value(), text);
    auto root = parser.run();
    if (!root) {
        if (tooDeep)
            *tooDeep = parser.tooDeep();
        return Result<Expression>::failure(root.error());
    }
    Expression e;
    e.m_root = std::move(root.value());
    e.m_text = text;
    return e;
}

} // namespace rpt
