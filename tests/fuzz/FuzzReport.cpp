// Fuzz entries of report templates and their expressions.
#include "FuzzEntries.h"

#include "printing/Fr3Format.h"
#include "printing/ReportExpression.h"

namespace FuzzEntries {

namespace {

// Copies the fuzz input into a QByteArray of exactly size bytes.
QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A scope that answers every name, so evaluation reaches every operator.
class Scope : public rpt::ExprScope
{
public:
    // Field names of a length divisible by 3 give text, other lengths give their length as Money.
    // For example "abc" gives text and "ab" gives 2. An empty field name is reported as not found.
    bool field(const QString &, const QString &field, QVariant *value) override
    {
        *value = field.size() % 3 == 0 ? QVariant(QStringLiteral("文本")) : QVariant::fromValue(Money::fromInt(field.size()));
        return !field.isEmpty();
    }
    // Odd-length names give a date and even-length names give a numeric text. Only names starting
    // with V are found.
    bool variable(const QString &name, QVariant *value) override
    {
        *value = name.size() % 2 ? QVariant(QDate(2024, 3, 1)) : QVariant(QStringLiteral("12.5"));
        return name.startsWith(u'V');
    }
    QVariant special(const QString &) override { return 1; }
    // Evaluates each argument in turn and returns the last value, or a null QVariant when there
    // are no arguments.
    QVariant aggregate(const QString &, const rpt::ExprNode &call) override
    {
        QVariant v;
        for (const rpt::ExprNode &a : call.args)
            v = rpt::Expression::evaluate(a, *this);
        return v;
    }
    // No function is known, so calls take the path for unknown functions.
    bool callFunction(const QString &, const QVariantList &, QVariant *) override { return false; }
    void warn(const QString &) override {}
};

// Compiles the text once and runs it through evaluate, singleValue and the nesting check, so one
// input reaches all three.
void evaluateText(const QString &text, const QString &kind = {}, const QString &format = {})
{
    Scope scope;
    const rpt::CompiledText compiled = rpt::CompiledText::compile(text);
    (void)compiled.evaluate(scope, kind, format);
    (void)compiled.singleValue(scope);
    (void)rpt::CompiledText::nestingError(text);
}

} // namespace

int fr3(const uint8_t *data, size_t size)
{
    const auto read = rpt::Fr3Format::read(bytes(data, size));
    if (!read)
        return 0;
    for (const rpt::ReportPage &page : read->report.pages)
        for (const rpt::ReportBand &band : page.bands) {
            // Conditions and variable values are wrapped in brackets before being compiled as
            // text, as expression() does with its bracketed run.
            if (!band.condition.isEmpty())
                evaluateText(QLatin1Char('[') + band.condition + QLatin1Char(']'));
            for (const rpt::ReportObject &o : band.objects)
                evaluateText(o.text, o.formatKind, o.formatStr);
        }
    for (const rpt::ReportVariable &v : read->report.variables)
        evaluateText(QLatin1Char('[') + v.value + QLatin1Char(']'));
    (void)rpt::Fr3Format::read(rpt::Fr3Format::write(read->report));
    return 0;
}

int expression(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(bytes(data, size));
    if (const auto e = rpt::Expression::parse(text)) {
        Scope scope;
        (void)e->evaluate(scope);
        (void)rpt::Expression::firstDataSet(e->root());
    }
    evaluateText(text);
    // The bracketed run with a numeric format also fuzzes the formatting path of evaluate.
    evaluateText(QLatin1Char('[') + text + QLatin1Char(']'), QStringLiteral("fkNumeric"), QStringLiteral("#,##0.00"));
    return 0;
}

} // namespace FuzzEntries
