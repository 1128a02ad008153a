#pragma once

#include "core/Money.h"
#include "core/Status.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

// Expressions inside the square brackets of a template text:
//   主表."BillCode"   <从表."金额">   CompanyName   <CompanyName>   Date   Page#
//   SUM(<从表."金额">)   SmallToBig(SUM(<从表."金额">))   IIF(<主表."IsSH"> = 1, '已审', '')
// plus + - * / = <> < > <= >= and or not, numbers and 'text'. Numbers are
// Money values (four-decimal fixed point), so totals are exact.
namespace rpt {

// How deeply an expression may nest (brackets, calls, operators, a chain of
// terms): a deeper one is refused when it is read, so that neither reading
// nor evaluating it can run out of stack. Hand-written ones stay far below.
inline constexpr int MaxExpressionDepth = 256;

struct ExprNode
{
    enum class Kind { Literal, Field, Name, Special, Call, Unary, Binary };
    Kind kind = Kind::Literal;
    QVariant value;            // Literal
    QString name;              // Field: data set; Name/Special/Call: the name; Unary/Binary: operator
    QString field;             // Field: the field
    std::vector<ExprNode> args;
    int height = 1;            // levels from this node down (kept by the parser)
};

// What an expression can see while it is evaluated.
class ExprScope
{
public:
    virtual ~ExprScope() = default;
    virtual bool field(const QString &dataSet, const QString &field, QVariant *value) = 0;
    virtual bool variable(const QString &name, QVariant *value) = 0;
    // Page#, TotalPages#, Line#.
    virtual QVariant special(const QString &name) = 0;
    // SUM, COUNT, AVG, MIN, MAX over the rows in reach of the band being drawn.
    virtual QVariant aggregate(const QString &function, const ExprNode &call) = 0;
    // Functions the program registers (SmallToBig, GetCKName ...).
    virtual bool callFunction(const QString &name, const QVariantList &args, QVariant *result) = 0;
    virtual void warn(const QString &message) = 0;
};

class Expression
{
public:
    // `tooDeep`, when given, tells whether a failure is a nesting beyond
    // MaxExpressionDepth.
    static Result<Expression> parse(const QString &text, bool *tooDeep = nullptr);

    QVariant evaluate(ExprScope &scope) const { return evaluate(m_root, scope); }
    static QVariant evaluate(const ExprNode &node, ExprScope &scope);
    const ExprNode &root() const { return m_root; }
    const QString &text() const { return m_text; }

    // The first data set a node reads (the one an aggregate runs over).
    static QString firstDataSet(const ExprNode &node);

private:
    ExprNode m_root;
    QString m_text;
};

// A template text split once into literal parts and expressions.
class CompiledText
{
public:
    static CompiledText compile(const QString &text, QStringList *warnings = nullptr);
    // Evaluates every expression, applies the display format to its value
    // and joins the parts.
    QString evaluate(ExprScope &scope, const QString &formatKind, const QString &formatStr) const;
    bool isConstant() const;
    // The message for an expression in `text` nested beyond
    // MaxExpressionDepth; empty when there is none. Templates holding one
    // are refused when read.
    static QString nestingError(const QString &text);
    // The value of a text that is one expression and nothing else (for barcodes).
    QVariant singleValue(ExprScope &scope) const;

private:
    struct Part
    {
        QString literal;
        bool isExpression = false;
        Expression expression;
    };
    QList<Part> m_parts;
};

// Value helpers shared by the engine.
bool isNumber(const QVariant &v);
Money toMoney(const QVariant &v);
QString valueText(const QVariant &v);
// Conditions: booleans, non-zero numbers, texts other than "", "0" and "False".
bool truthy(const QVariant &v);
// Dates and date texts in the layouts templates and databases use.
QDateTime toDateTime(const QVariant &v);
QString formatValue(const QVariant &v, const QString &formatKind, const QString &formatStr);
// "yyyy-mm-dd hh:nn:ss" (the layout's date patterns) as a Qt date/time pattern.
QString qtDateTimePattern(const QString &pattern);

} // namespace rpt
