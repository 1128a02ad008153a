/*
 * Evaluates parsed report expressions and splits template texts into literal parts and bracketed
 * expression parts. Expression::evaluate walks an ExprNode tree recursively. It asks the ExprScope
 * for fields, variables, specials, aggregates and user functions before it falls back to built-in
 * names and functions, and does its arithmetic in Money. CompiledText::compile finds each [...]
 * span and parses it once; evaluate then joins the literal parts with the formatted expression
 * values. A per-thread counter limits nesting across all recursion, including the recursion that
 * goes through the scope.
 */
#include "printing/ReportExpression.h"

#include "core/CommonText.h"

#include <QDateTime>

namespace rpt {

namespace {

// ---------------------------------------------------------------- evaluation

QVariant moneyValue(Money m) { return QVariant::fromValue(m); }

int compareValues(const QVariant &a, const QVariant &b)
{
    // Values are compared as Money when each is a number or null and at least one is a number;
    // otherwise both are compared as text with a case-sensitive QString::compare, so two nulls
    // compare as text.
    const bool na = isNumber(a) || a.isNull(), nb = isNumber(b) || b.isNull();
    if (na && nb && (isNumber(a) || isNumber(b))) {
        const Money x = toMoney(a), y = toMoney(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(valueText(a), valueText(b));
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
    // A missing argument reads as null, so a call with too few arguments never indexes past the
    // list.
    auto arg = [&a](int i) { return i < a.size() ? a.at(i) : QVariant(); };
    // formatfloat and formatdatetime take the format first and the value second.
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
        // false tells the caller that no built-in has this name.
        return false;
    }
    return true;
}

// Evaluation goes through the program's scope (aggregates evaluate their
// argument again), so its nesting is counted per thread, not per call.
thread_local int evaluationDepth = 0;

} // namespace

QVariant Expression::evaluate(const ExprNode &node, ExprScope &scope)
{
    // The counter goes up on entry and down on every return path, including the early ones.
    struct Level
    {
        Level() { ++evaluationDepth; }
        ~Level() { --evaluationDepth; }
    } level;
    // The check comes after the increment, so only the subtree past the limit yields null with a
    // warning; the outer levels keep evaluating.
    if (evaluationDepth > MaxExpressionDepth) {
        scope.warn(QStringLiteral("表达式嵌套超过%1层").arg(MaxExpressionDepth));
        return {};
    }
    switch (node.kind) {
    case ExprNode::Kind::Literal:
        return node.value;
    case ExprNode::Kind::Field: {
        QVariant v;
        // An unknown field warns and reads as null, so the surrounding text still renders.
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
        // Lookup order is scope variables, then built-in names, then Page, TotalPages and Line,
        // which map to the special of the same name plus '#', keeping the name's case as written:
        // Page becomes "Page#".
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
        // Aggregate names match in any case and go to the scope with the whole node, so the scope
        // can evaluate the argument for each row itself.
        const QString upper = node.name.toUpper();
        if (upper == QLatin1String("SUM") || upper == QLatin1String("COUNT") || upper == QLatin1String("AVG")
            || upper == QLatin1String("MIN") || upper == QLatin1String("MAX"))
            return scope.aggregate(upper, node);
        if (upper == QLatin1String("IIF")) {
            if (node.args.size() != 3) {
                scope.warn(QStringLiteral("IIF 需要三个参数"));
                return {};
            }
            // Only the chosen branch is evaluated, so the other branch can neither warn nor fail.
            return evaluate(node.args[truthy(evaluate(node.args[0], scope)) ? 1 : 2], scope);
        }
        QVariantList args;
        for (const ExprNode &a : node.args)
            args << evaluate(a, scope);
        QVariant out;
        // A function from the scope takes precedence over a built-in of the same name.
        if (scope.callFunction(node.name, args, &out) || builtinFunction(node.name, args, &out))
            return out;
        scope.warn(QStringLiteral("未知函数 %1").arg(node.name));
        return {};
    }
    case ExprNode::Kind::Unary: {
        const QVariant v = evaluate(node.args[0], scope);
        if (node.name == QLatin1String("not"))
            return !truthy(v);
        // Any unary operator other than not negates its operand as Money.
        return moneyValue(-toMoney(v));
    }
    case ExprNode::Kind::Binary: {
        const QString &op = node.name;
        // and and or short-circuit: the right side is not evaluated once the left side decides.
        if (op == QLatin1String("and"))
            return truthy(evaluate(node.args[0], scope)) && truthy(evaluate(node.args[1], scope));
        if (op == QLatin1String("or"))
            return truthy(evaluate(node.args[0], scope)) || truthy(evaluate(node.args[1], scope));
        const QVariant a = evaluate(node.args[0], scope);
        const QVariant b = evaluate(node.args[1], scope);
        if (op == QLatin1String("+")) {
            // + joins text when either side is non-null and not a number: "No." + 5 gives "No.5".
            // Nulls and numbers are added as Money.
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
        // The remaining operators are comparisons, and the final return covers >=.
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

// Searches depth-first from the left: SUM(a + Items."Qty") gives "Items". An expression with no
// field gives an empty string.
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

namespace {

// The bracketed expressions of a template text: the index of each '[' and
// of its matching ']' (brackets inside quotes do not count). `unclosed` is
// the index of a '[' that is never closed, -1 when there is none.
struct Span
{
    int open, close;
};

// Quotes hide brackets until the same quote character closes them, and depth pairs nested
// brackets, so "[Sum('a]b')]" is a single span.
QList<Span> expressionSpans(const QString &text, int *unclosed)
{
    QList<Span> spans;
    *unclosed = -1;
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        if (text.at(i) != u'[')
            continue;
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
        // An unclosed '[' stops the scan, and everything from it onward is left to the caller as
        // literal text.
        if (j >= n) {
            *unclosed = i;
            break;
        }
        spans.append({i, j});
        // The scan resumes after the closing bracket, so brackets nested inside a span never start
        // spans of their own.
        i = j;
    }
    return spans;
}

} // namespace

CompiledText CompiledText::compile(const QString &text, QStringList *warnings)
{
    CompiledText out;
    QString literal;
    int unclosed = -1;
    int at = 0; // the first character not yet taken
    for (const Span &s : expressionSpans(text, &unclosed)) {
        // literal gathers the text between spans and the text of spans that fail to parse, so
        // neighbouring literal pieces merge into one part.
        literal += text.mid(at, s.open - at);
        at = s.close + 1;
        auto e = Expression::parse(text.mid(s.open + 1, s.close - s.open - 1));
        if (!e) {
            if (warnings)
                *warnings << e.error();
            // An expression that does not parse is kept word for word, brackets included, as
            // literal text.
            literal += text.mid(s.open, s.close - s.open + 1);
            continue;
        }
        // The pending literal goes in before the expression to keep the order of the text; an
        // empty literal adds no part.
        if (!literal.isEmpty())
            out.m_parts.append({literal, false, {}});
        literal.clear();
        out.m_parts.append({{}, true, e.value()});
    }
    // The tail after the last span, including any unclosed '[' and what follows it, stays literal.
    literal += text.mid(at);
    if (unclosed >= 0 && warnings)
        *warnings << QStringLiteral("方括号没有结束：%1").arg(text);
    if (!literal.isEmpty())
        out.m_parts.append({literal, false, {}});
    return out;
}

QString CompiledText::nestingError(const QString &text)
{
    int unclosed = -1;
    for (const Span &s : expressionSpans(text, &unclosed)) {
        bool tooDeep = false;
        const QString inner = text.mid(s.open + 1, s.close - s.open - 1);
        // Only depth errors are reported here; other parse errors are ignored. The message shows
        // the first 40 characters of the first span that nests too deeply.
        if (!Expression::parse(inner, &tooDeep) && tooDeep)
            return QStringLiteral("表达式嵌套超过%1层：[%2…]").arg(MaxExpressionDepth).arg(inner.left(40));
    }
    return {};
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
    // A text that is exactly one expression gives its raw value, such as a number or a date,
    // unformatted; "No. [Qty]" instead gives the joined string with no format applied.
    if (m_parts.size() == 1 && m_parts.first().isExpression)
        return m_parts.first().expression.evaluate(scope);
    return evaluate(scope, {}, {});
}

} // namespace rpt
