/*
 * Finds the data band an aggregate call refers to and computes COUNT, SUM, AVG, MIN and MAX over
 * the rows that band reaches from the band being evaluated.
 */
#include "printing/engine/EngineScope.h"

namespace rpt {

// Tries in order: a band named among the arguments, the band of the data set the first argument
// reads (preferring the current data band), the current data band, then the first data band of the
// page. Returns null for a template page out of range or a page without data bands.
const ReportBand *EngineScope::targetBand(const ExprNode &call) const
{
    if (m_templatePage < 0 || m_templatePage >= m_e.m_report.pages.size())
        return nullptr;
    const ReportPage &page = m_e.m_report.pages.at(m_templatePage);
    // An explicit band name among the arguments.
    for (const ExprNode &a : call.args)
        if (a.kind == ExprNode::Kind::Name)
            for (const ReportBand &b : page.bands)
                if (b.isData() && b.name.compare(a.name, Qt::CaseInsensitive) == 0)
                    return &b;
    // The data band of the data set the argument reads.
    const QString set = call.args.empty() ? QString() : Expression::firstDataSet(call.args.front());
    if (!set.isEmpty()) {
        if (m_ctx.dataBand && m_ctx.dataBand->dataSet.compare(set, Qt::CaseInsensitive) == 0)
            return m_ctx.dataBand;
        for (const ReportBand &b : page.bands)
            if (b.isData() && b.dataSet.compare(set, Qt::CaseInsensitive) == 0)
                return &b;
    }
    if (m_ctx.dataBand)
        return m_ctx.dataBand;
    for (const ReportBand &b : page.bands)
        if (b.isData())
            return &b;
    return nullptr;
}

// The row range depends on where the call stands: page bands use the rows shown on their page,
// group bands of the same data band use the group, the data band's own context uses its iteration,
// and anything else uses all rows of the source.
QVariant EngineScope::aggregate(const QString &function, const ExprNode &call)
{
    const ReportBand *target = targetBand(call);
    if (!target) {
        warn(QStringLiteral("%1 没有可统计的数据区").arg(function));
        return {};
    }
    const DataSourcePtr src = m_e.dataSource(target->dataSet);
    const int total = src ? src->rowCount() : target->rowCount;
    RowRange range;
    const BandType here = m_band ? m_band->type : BandType::ReportSummary;
    if (here == BandType::PageFooter || here == BandType::PageHeader || here == BandType::ColumnHeader) {
        if (m_page)
            range = m_page->rowsOnPage.value(target);
    } else if ((here == BandType::GroupFooter || here == BandType::GroupHeader) && m_ctx.dataBand == target) {
        range = m_ctx.groupRows;
    } else if (m_ctx.dataBand == target && !m_ctx.dataRows.isEmpty()) {
        range = m_ctx.dataRows;
    } else if (total > 0) {
        range = {0, total - 1};
    }
    const bool isCount = function == QLatin1String("COUNT");
    // COUNT with no argument or a bare band name counts rows without evaluating anything.
    const bool countRowsOnly = isCount && (call.args.empty() || call.args.front().kind == ExprNode::Kind::Name);
    Money sum, best;
    int count = 0;
    if (!range.isEmpty()) {
        const QString key = target->dataSet.toLower();
        RowContext ctx = m_ctx;
        for (int r = range.first; r <= range.last; ++r) {
            if (countRowsOnly) {
                ++count;
                continue;
            }
            ctx.rows.insert(key, r);
            ctx.line = r + 1;
            EngineScope rowScope(m_e, ctx, m_band, m_page, m_pageIndex, m_pageTotal, m_templatePage);
            const QVariant v = Expression::evaluate(call.args.front(), rowScope);
            if (isCount) {
                if (!v.isNull())
                    ++count;
                continue;
            }
            // Nulls are skipped, so AVG divides by the number of non-null values.
            if (v.isNull())
                continue;
            const Money m = toMoney(v);
            // The first value seeds the best one; SUM and AVG compute it but never use it.
            if (count == 0 || (function == QLatin1String("MIN") && m < best)
                || (function == QLatin1String("MAX") && m > best))
                best = m;
            sum += m;
            ++count;
        }
    }
    if (isCount)
        return QVariant::fromValue(Money::fromInt(count));
    if (function == QLatin1String("SUM"))
        return QVariant::fromValue(sum);
    if (function == QLatin1String("AVG"))
        return QVariant::fromValue(count ? sum / Money::fromInt(count) : Money());
    // MIN, MAX and any other function name give null when no value was found.
    return count ? QVariant::fromValue(best) : QVariant();
}
} // namespace rpt
