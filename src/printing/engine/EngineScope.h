/*
 * Evaluates report expressions in the context of one placed band. Fields are read from data
 * sources at the row each source stands on in the RowContext, variables come from the engine's
 * values first and then from the report's variable expressions, and page#, totalpages# and line#
 * come from the band's page position. Numbers read from sources are turned into Money so that
 * expressions see one numeric type.
 */
#pragma once

// The expression scope of one placed band: data fields at the band's rows,
// variables, page numbers and the aggregate functions over the band's reach.

#include "printing/engine/EngineState.h"

namespace rpt {

class EngineScope : public ExprScope
{
public:
    EngineScope(const ReportEngine &e, const RowContext &ctx, const ReportBand *band, const RenderedPage *page,
                int pageIndex, int pageTotal, int templatePage)
        : m_e(e), m_ctx(ctx), m_band(band), m_page(page), m_pageIndex(pageIndex), m_pageTotal(pageTotal),
          m_templatePage(templatePage)
    {
    }

    // Returns false for an unknown source or column, leaving the caller to handle the unknown
    // name; a source with no row in the context is read at row 0.
    bool field(const QString &dataSet, const QString &field, QVariant *value) override
    {
        const DataSourcePtr src = m_e.dataSource(dataSet);
        if (!src)
            return false;
        const int col = src->columnIndex(field);
        if (col < 0)
            return false;
        *value = normalise(src->value(m_ctx.rows.value(dataSet.toLower(), 0), col));
        return true;
    }

    // Engine variables, keyed in lower case, win over report variables; a report variable is used
    // only if it has a category or a value.
    bool variable(const QString &name, QVariant *value) override
    {
        const QString key = name.toLower();
        auto it = m_e.m_variables.constFind(key);
        if (it != m_e.m_variables.constEnd()) {
            *value = *it;
            return true;
        }
        for (const ReportVariable &v : m_e.m_report.variables) {
            if (!v.category.isEmpty() || !v.value.isEmpty()) {
                // Past a nesting depth of 8 the variable is skipped, so a self-referring variable
                // ends as unknown instead of recursing without end.
                if (v.name.compare(name, Qt::CaseInsensitive) != 0 || m_depth > 8)
                    continue;
                auto ex = Expression::parse(v.value);
                // A variable that fails to parse warns and gives null but still counts as found.
                if (!ex) {
                    warn(ex.error());
                    *value = QVariant();
                    return true;
                }
                ++m_depth;
                *value = ex->evaluate(*this);
                --m_depth;
                return true;
            }
        }
        return false;
    }

    QVariant special(const QString &name) override
    {
        const QString n = name.toLower();
        // Page numbers are shown 1-based; unknown system variables warn and give null.
        if (n == QLatin1String("page#"))
            return QVariant::fromValue(Money::fromInt(m_pageIndex + 1));
        if (n == QLatin1String("totalpages#"))
            return QVariant::fromValue(Money::fromInt(m_pageTotal));
        if (n == QLatin1String("line#"))
            return QVariant::fromValue(Money::fromInt(m_ctx.line));
        warn(QStringLiteral("未知的系统变量 %1").arg(name));
        return {};
    }

    QVariant aggregate(const QString &function, const ExprNode &call) override;

    bool callFunction(const QString &name, const QVariantList &args, QVariant *result) override
    {
        // Functions are looked up by lower-case name; false means no such function.
        auto it = m_e.m_functions.constFind(name.toLower());
        if (it == m_e.m_functions.constEnd())
            return false;
        *result = (*it)(args);
        return true;
    }

    void warn(const QString &message) override { m_e.warn(message); }

    // Every integer and floating type becomes Money; null becomes an invalid QVariant and other
    // types pass unchanged.
    static QVariant normalise(const QVariant &v)
    {
        if (v.isNull())
            return {};
        switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return QVariant::fromValue(toMoney(v));
        default:
            return v;
        }
    }

private:
    const ReportBand *targetBand(const ExprNode &call) const;

    const ReportEngine &m_e;
    RowContext m_ctx;
    const ReportBand *m_band;
    const RenderedPage *m_page;
    int m_pageIndex;
    int m_pageTotal;
    int m_templatePage;
    // Nesting depth of variable evaluation, guarding against variables that refer to themselves.
    int m_depth = 0;
};

} // namespace rpt
