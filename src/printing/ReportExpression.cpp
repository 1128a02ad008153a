#include "printing/ReportExpression.h"

#include "core/CommonText.h"

#include <QDateTime>
#include <QRegularExpression>

namespace rpt {

namespace {

// ---------------------------------------------------------------- tokens

struct Token
{
    enum Type { End, Number, String, Quoted, Ident, Op } type = End;
    QString text;
};

bool isIdentStart(QChar c) { return c.isLetter() || c == u'_' || c.unicode() > 127; }
bool isIdentPart(QChar c) { return c.isLetterOrNumber() || c == u'_' || c.unicode() > 127; }

class Lexer
{
public:
    explicit Lexer(const QString &s) : m_s(s) {}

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
                if (j < n && m_s.at(j) == u'#')
                    ++j;
                out.append(Token{Token::Ident, m_s.mid(i, j - i)});
                i = j;
            } else {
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
    const QString &m_s;
};

// ---------------------------------------------------------------- parser

class Parser
{
public:
    Parser(QList<Token> tokens, const QString &text) : m_t(std::move(tokens)), m_text(text) {}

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
    const Token &peek(int ahead = 0) const { return m_t.at(qMin(m_pos + ahead, int(m_t.size()) - 1)); }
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
    static ExprNode binary(const QString &op, ExprNode a, ExprNode b)
    {
        ExprNode n;
        n.kind = ExprNode::Kind::Binary;
        n.name = op;
        n.args.push_back(std::move(a));
        n.args.push_back(std::move(b));
        return n;
    }

    ExprNode parseOr()
    {
        ExprNode n = parseAnd();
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
        if (isOp("-") || isWord("not")) {
            ExprNode n;
            n.kind = ExprNode::Kind::Unary;
            n.name = take().text.toLower();
            n.args.push_back(parseUnary());
            return n;
        }
        return parsePrimary();
    }

    // name or name."field" / name.field
    ExprNode parseReference()
    {
        ExprNode n;
        const Token first = take();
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
        n.kind = first.text.endsWith(u'#') ? ExprNode::Kind::Special : ExprNode::Kind::Name;
        n.name = first.text;
        return n;
    }

    ExprNode parsePrimary()
    {
        ExprNode n;
        const Token &t = peek();
        switch (t.type) {
        case Token::Number: {
            const auto m = Money::parse(take().text);
            if (!m)
                error(QStringLiteral("数字格式错误"));
            n.value = QVariant::fromValue(m.value_or(Money()));
            return n;
        }
        case Token::String:
        case Token::Quoted:
            n.value = take().text;
            return n;
        case Token::Ident:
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
                return n;
            }
            return parseReference();
        case Token::Op:
            if (t.text == QLatin1String("(")) {
                take();
                n = parseOr();
                expect(")");
                return n;
            }
            if (t.text == QLatin1String("<")) {
                take();
                n = parseReference();
                expect(">");
                return n;
            }
            break;
        case Token::End:
            error(QStringLiteral("表达式不完整"));
            return n;
        }
        error(QStringLiteral("意外的“%1”").arg(t.text));
        take();
        return n;
    }

    QList<Token> m_t;
    int m_pos = 0;
    QString m_error;
    const QString &m_text;
};

// ---------------------------------------------------------------- evaluation

QVariant moneyValue(Money m) { return QVariant::fromValue(m); }

bool truthy(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (isNumber(v))
        return !toMoney(v).isZero();
    const QString s = v.toString();
    return !s.isEmpty() && s.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0 && s != QLatin1String("0");
}

int compareValues(const QVariant &a, const QVariant &b)
{
    const bool na = isNumber(a) || a.isNull(), nb = isNumber(b) || b.isNull();
    if (na && nb && (isNumber(a) || isNumber(b))) {
        const Money x = toMoney(a), y = toMoney(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(valueText(a), valueText(b));
}

QDateTime toDateTime(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    const QString s = v.toString().trimmed();
    for (const char *f : {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm:ss.zzz", "yyyy-MM-dd", "yyyy-MM-ddThh:mm:ss",
                          "yyyy/M/d H:mm:ss", "yyyy/M/d"}) {
        const QDateTime d = QDateTime::fromString(s, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    return QDateTime::fromString(s, Qt::ISODate);
}

QVariant builtinName(const QString &name, bool *ok)
{
    *ok = true;
    const QString n = name.toLower();
    if (n == QLatin1String("date"))
        return QDate::currentDate();
    if (n == QLatin1String("time"))
        return QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    if (n == QLatin1String("now"))
        return QDateTime::currentDateTime();
    if (n == QLatin1String("true"))
        return true;
    if (n == QLatin1String("false"))
        return false;
    *ok = false;
    return {};
}

bool builtinFunction(const QString &name, const QVariantList &a, QVariant *out)
{
    const QString n = name.toLower();
    auto arg = [&a](int i) { return i < a.size() ? a.at(i) : QVariant(); };
    if (n == QLatin1String("formatfloat")) {
        *out = formatValue(arg(1), QStringLiteral("fkNumeric"), arg(0).toString());
    } else if (n == QLatin1String("formatdatetime")) {
        *out = formatValue(arg(1), QStringLiteral("fkDateTime"), arg(0).toString());
    } else if (n == QLatin1String("datetostr")) {
        *out = formatValue(arg(0), QStringLiteral("fkDateTime"), QStringLiteral("yyyy-mm-dd"));
    } else if (n == QLatin1String("trim")) {
        *out = valueText(arg(0)).trimmed();
    } else if (n == QLatin1String("uppercase")) {
        *out = valueText(arg(0)).toUpper();
    } else if (n == QLatin1String("lowercase")) {
        *out = valueText(arg(0)).toLower();
    } else if (n == QLatin1String("length")) {
        *out = moneyValue(Money::fromInt(valueText(arg(0)).size()));
    } else if (n == QLatin1String("copy")) {
        *out = valueText(arg(0)).mid(int(toMoney(arg(1)).toDouble()) - 1, int(toMoney(arg(2)).toDouble()));
    } else if (n == QLatin1String("round")) {
        *out = moneyValue(toMoney(arg(0)).rounded(0, Money::Rounding::HalfAwayFromZero));
    } else if (n == QLatin1String("abs")) {
        *out = moneyValue(toMoney(arg(0)).abs());
    } else if (n == QLatin1String("moneyincapitals")) {
        *out = CommonText::MoneyInCapitals(toMoney(arg(0)));
    } else {
        return false;
    }
    return true;
}

} // namespace

Result<Expression> Expression::parse(const QString &text)
{
    auto tokens = Lexer(text).run();
    if (!tokens)
        return Result<Expression>::failure(QStringLiteral("表达式错误 [%1]：%2").arg(text, tokens.error()));
    auto root = Parser(tokens.value(), text).run();
    if (!root)
        return Result<Expression>::failure(root.error());
    Expression e;
    e.m_root = std::move(root.value());
    e.m_text = text;
    return e;
}

QVariant Expression::evaluate(const ExprNode &node, ExprScope &scope)
{
    switch (node.kind) {
    case ExprNode::Kind::Literal:
        return node.value;
    case ExprNode::Kind::Field: {
        QVariant v;
        if (!scope.field(node.name, node.field, &v)) {
            scope.warn(QStringLiteral("未知字段 %1.\"%2\"").arg(node.name, node.field));
            return {};
        }
        return v;
    }
    case ExprNode::Kind::Special:
        return scope.special(node.name);
    case ExprNode::Kind::Name: {
        QVariant v;
        if (scope.variable(node.name, &v))
            return v;
        bool ok = false;
        v = builtinName(node.name, &ok);
        if (ok)
            return v;
        const QString special = node.name + u'#';
        if (node.name.compare(QLatin1String("Page"), Qt::CaseInsensitive) == 0
            || node.name.compare(QLatin1String("TotalPages"), Qt::CaseInsensitive) == 0
            || node.name.compare(QLatin1String("Line"), Qt::CaseInsensitive) == 0)
            return scope.special(special);
        scope.warn(QStringLiteral("未知变量 %1").arg(node.name));
        return {};
    }
    case ExprNode::Kind::Call: {
        const QString upper = node.name.toUpper();
        if (upper == QLatin1String("SUM") || upper == QLatin1String("COUNT") || upper == QLatin1String("AVG")
            || upper == QLatin1String("MIN") || upper == QLatin1String("MAX"))
            return scope.aggregate(upper, node);
        if (upper == QLatin1String("IIF")) {
            if (node.args.size() != 3) {
                scope.warn(QStringLiteral("IIF 需要三个参数"));
                return {};
            }
            return evaluate(node.args[truthy(evaluate(node.args[0], scope)) ? 1 : 2], scope);
        }
        QVariantList args;
        for (const ExprNode &a : node.args)
            args << evaluate(a, scope);
        QVariant out;
        if (scope.callFunction(node.name, args, &out) || builtinFunction(node.name, args, &out))
            return out;
        scope.warn(QStringLiteral("未知函数 %1").arg(node.name));
        return {};
    }
    case ExprNode::Kind::Unary: {
        const QVariant v = evaluate(node.args[0], scope);
        if (node.name == QLatin1String("not"))
            return !truthy(v);
        return moneyValue(-toMoney(v));
    }
    case ExprNode::Kind::Binary: {
        const QString &op = node.name;
        if (op == QLatin1String("and"))
            return truthy(evaluate(node.args[0], scope)) && truthy(evaluate(node.args[1], scope));
        if (op == QLatin1String("or"))
            return truthy(evaluate(node.args[0], scope)) || truthy(evaluate(node.args[1], scope));
        const QVariant a = evaluate(node.args[0], scope);
        const QVariant b = evaluate(node.args[1], scope);
        if (op == QLatin1String("+")) {
            const bool textA = !a.isNull() && !isNumber(a), textB = !b.isNull() && !isNumber(b);
            if (textA || textB)
                return valueText(a) + valueText(b);
            return moneyValue(toMoney(a) + toMoney(b));
        }
        if (op == QLatin1String("-"))
            return moneyValue(toMoney(a) - toMoney(b));
        if (op == QLatin1String("*"))
            return moneyValue(toMoney(a) * toMoney(b));
        if (op == QLatin1String("/"))
            return moneyValue(toMoney(a) / toMoney(b));
        const int c = compareValues(a, b);
        if (op == QLatin1String("="))
            return c == 0;
        if (op == QLatin1String("<>"))
            return c != 0;
        if (op == QLatin1String("<"))
            return c < 0;
        if (op == QLatin1String(">"))
            return c > 0;
        if (op == QLatin1String("<="))
            return c <= 0;
        return c >= 0;
    }
    }
    return {};
}

QString Expression::firstDataSet(const ExprNode &node)
{
    if (node.kind == ExprNode::Kind::Field)
        return node.name;
    for (const ExprNode &a : node.args) {
        const QString s = firstDataSet(a);
        if (!s.isEmpty())
            return s;
    }
    return {};
}

// ---------------------------------------------------------------- texts

CompiledText CompiledText::compile(const QString &text, QStringList *warnings)
{
    CompiledText out;
    QString literal;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        const QChar c = text.at(i);
        if (c != u'[') {
            literal += c;
            ++i;
            continue;
        }
        // Find the matching ']' outside quotes.
        int depth = 0, j = i;
        QChar quote;
        for (; j < n; ++j) {
            const QChar d = text.at(j);
            if (!quote.isNull()) {
                if (d == quote)
                    quote = QChar();
            } else if (d == u'\'' || d == u'"') {
                quote = d;
            } else if (d == u'[') {
                ++depth;
            } else if (d == u']' && --depth == 0) {
                break;
            }
        }
        if (j >= n) {
            literal += text.mid(i);
            if (warnings)
                *warnings << QStringLiteral("方括号没有结束：%1").arg(text);
            break;
        }
        const QString inner = text.mid(i + 1, j - i - 1);
        auto e = Expression::parse(inner);
        if (!e) {
            if (warnings)
                *warnings << e.error();
            literal += text.mid(i, j - i + 1);
        } else {
            if (!literal.isEmpty())
                out.m_parts.append({literal, false, {}});
            literal.clear();
            out.m_parts.append({{}, true, e.value()});
        }
        i = j + 1;
    }
    if (!literal.isEmpty())
        out.m_parts.append({literal, false, {}});
    return out;
}

QString CompiledText::evaluate(ExprScope &scope, const QString &formatKind, const QString &formatStr) const
{
    QString out;
    for (const Part &p : m_parts)
        out += p.isExpression ? formatValue(p.expression.evaluate(scope), formatKind, formatStr) : p.literal;
    return out;
}

bool CompiledText::isConstant() const
{
    for (const Part &p : m_parts)
        if (p.isExpression)
            return false;
    return true;
}

QVariant CompiledText::singleValue(ExprScope &scope) const
{
    if (m_parts.size() == 1 && m_parts.first().isExpression)
        return m_parts.first().expression.evaluate(scope);
    return evaluate(scope, {}, {});
}

// ---------------------------------------------------------------- values

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return v.typeId() == qMetaTypeId<Money>();
    }
}

Money toMoney(const QVariant &v)
{
    if (v.typeId() == qMetaTypeId<Money>())
        return v.value<Money>();
    return Money::fromVariant(v);
}

QString valueText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (isNumber(v))
        return toMoney(v).toString(-1);
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QLatin1String(CommonText::DateFormat));
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        return d.time() == QTime(0, 0) ? d.toString(QLatin1String(CommonText::DateFormat))
                                       : d.toString(QLatin1String(CommonText::DateTimeFormat));
    }
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

QString qtDateTimePattern(const QString &pattern)
{
    QString out;
    QString literal;
    auto flushLiteral = [&]() {
        if (!literal.isEmpty()) {
            out += u'\'' + QString(literal).replace(QLatin1String("'"), QLatin1String("''")) + u'\'';
            literal.clear();
        }
    };
    bool afterHour = false;
    int i = 0;
    const int n = int(pattern.size());
    auto run = [&](QChar c) {
        int j = i;
        while (j < n && pattern.at(j).toLower() == c)
            ++j;
        return j - i;
    };
    while (i < n) {
        const QChar c = pattern.at(i).toLower();
        int len = 0;
        if (c == u'y') {
            len = run(c);
            flushLiteral();
            out += len <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
        } else if (c == u'm') {
            len = run(c);
            flushLiteral();
            if (afterHour && len <= 2)
                out += len == 1 ? QStringLiteral("m") : QStringLiteral("mm");
            else
                out += QString(qMin(len, 4), u'M');
        } else if (c == u'd') {
            len = run(c);
            flushLiteral();
            out += QString(qMin(len, 4), u'd');
        } else if (c == u'h') {
            len = run(c);
            flushLiteral();
            out += len == 1 ? QStringLiteral("h") : QStringLiteral("hh");
            afterHour = true;
            i += len;
            continue;
        } else if (c == u'n') {
            len = run(c);
            flushLiteral();
            out += len == 1 ? QStringLiteral("m") : QStringLiteral("mm");
        } else if (c == u's') {
            len = run(c);
            flushLiteral();
            out += len == 1 ? QStringLiteral("s") : QStringLiteral("ss");
        } else {
            literal += pattern.at(i);
            ++i;
            continue;
        }
        afterHour = false;
        i += len;
    }
    flushLiteral();
    return out;
}

namespace {

QString groupThousands(const QString &digits)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += digits.at(i);
    }
    return out;
}

// Fixed decimals, optional thousands separators.
QString numberText(Money m, int decimals, bool thousands)
{
    return m.toString(decimals, thousands);
}

QString formatNumber(Money m, const QString &fmt)
{
    if (fmt.isEmpty())
        return m.toString(-1);
    if (fmt.startsWith(u'%')) {
        static const QRegularExpression re(QStringLiteral("^%-?\\d*(?:\\.(\\d+))?([fFnNgGdDmMeE])$"));
        const auto match = re.match(fmt);
        if (!match.hasMatch())
            return m.toString(-1);
        const QChar type = match.captured(2).at(0).toLower();
        const int decimals = match.captured(1).isEmpty() ? 2 : qBound(0, match.captured(1).toInt(), 4);
        if (type == u'g')
            return m.toString(-1);
        if (type == u'd')
            return numberText(m, 0, false);
        if (type == u'n')
            return numberText(m, decimals, true);
        if (type == u'm')
            return QStringLiteral("￥") + numberText(m, decimals, true);
        return numberText(m, decimals, false);
    }
    // A picture such as "#,##0.00", "0.00", "0.##", "￥#,##0.00元".
    static const QRegularExpression pic(QStringLiteral("[#0,]+(\\.[#0]+)?"));
    const auto match = pic.match(fmt);
    if (!match.hasMatch())
        return m.toString(-1);
    const QString body = match.captured(0);
    const QString frac = match.captured(1).mid(1);
    const int required = int(frac.count(u'0'));
    const int optional = int(frac.count(u'#'));
    const bool thousands = body.contains(u',');
    QString text = m.toString(qMin(4, required + optional), false);
    if (optional > 0 && text.contains(u'.')) {
        const int point = int(text.indexOf(u'.'));
        int keep = int(text.size());
        while (keep > point + 1 + required && text.at(keep - 1) == u'0')
            --keep;
        text.truncate(keep);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    if (thousands) {
        const bool negative = text.startsWith(u'-');
        QString digits = negative ? text.mid(1) : text;
        const int point = int(digits.indexOf(u'.'));
        const QString intPart = point < 0 ? digits : digits.left(point);
        digits = groupThousands(intPart) + (point < 0 ? QString() : digits.mid(point));
        text = negative ? u'-' + digits : digits;
    }
    return fmt.left(match.capturedStart(0)) + text + fmt.mid(match.capturedEnd(0));
}

} // namespace

QString formatValue(const QVariant &v, const QString &formatKind, const QString &formatStr)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (formatKind == QLatin1String("fkNumeric")) {
        if (isNumber(v))
            return formatNumber(toMoney(v), formatStr);
        const auto m = Money::parse(v.toString());
        return m ? formatNumber(*m, formatStr) : valueText(v);
    }
    if (formatKind == QLatin1String("fkDateTime")) {
        const QDateTime d = toDateTime(v);
        if (!d.isValid())
            return valueText(v);
        return d.toString(qtDateTimePattern(formatStr.isEmpty() ? QStringLiteral("yyyy-mm-dd") : formatStr));
    }
    if (formatKind == QLatin1String("fkBoolean")) {
        const QStringList names = formatStr.split(u',');
        const bool b = truthy(v);
        if (names.size() == 2)
            return names.at(b ? 1 : 0);
        return valueText(v);
    }
    return valueText(v);
}

} // namespace rpt
