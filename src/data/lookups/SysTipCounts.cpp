// The reminder counts of the main window.
#include "data/Tdm.h"

#include "data/lookups/OpenMoney.h"

#include "data/sql/Statements.h"

namespace {

// One reminder: the table it counts, and which test picks the rows.
struct TipQuery
{
    const char *table;
    bool unsettled; // false: not audited
};

// In the order of Tdm::SysTip.
constexpr TipQuery TipQueries[Tdm::SysTipCount] = {
    {"SXCH", false}, {"SXTH", false}, {"CKDB", false}, {"CKJH", false}, {"CKTH", false},
    {"SPRK", false}, {"SPCK", false}, {"KCPD", false}, {"SXSK", false}, {"JHFK", false},
    {"SXCH", true},  {"SXCHD", false}, {"CKJHD", false}, {"SXTH", true}, {"CKJH", true},
    {"CKTH", true},
};

} // namespace

QString Tdm::sysTipSql(int tip)
{
    // An index outside the reminder table yields an empty statement.
    if (tip < 0 || tip >= SysTipCount)
        return {};
    const TipQuery &t = TipQueries[tip];
    if (!t.unsettled) // an index lookup on IsSH
        return QStringLiteral("SELECT count(*) AS Rec FROM %1 WHERE IsSH=?").arg(QLatin1String(t.table));
    // Unsettled counts use the exact shared condition text, so a partial index declared with that
    // text matches the query.
    return QStringLiteral("SELECT count(*) AS Rec FROM %1 WHERE %2")
        .arg(QLatin1String(t.table), OpenMoney::unsettledCondition());
}

Status Tdm::GetSysTip()
{
    showProgress(QStringLiteral("正在载入系统提醒信息，请稍后..."));
    // Hide's destructor hides the progress again on every return, including the early failure
    // return inside the loop.
    struct Hide
    {
        const Tdm *dm;
        ~Hide() { dm->hideProgress(); }
    } hide{this};

    std::array<int, SysTipCount> counts{};
    for (int tip = 0; tip < SysTipCount; ++tip) {
        const QString sql = sysTipSql(tip);
        // Only the IsSH statements contain a "?", so they alone get the bound 0, which counts the
        // rows not audited.
        const Result<QVariant> count = Sql::value(ADOCon(), sql, sql.contains(u'?') ? QVariantList{0} : QVariantList{});
        if (!count)
            return count.status();
        counts[tip] = count->toInt();
    }
    // The counts are stored only when every statement succeeded; a failure leaves the previous
    // SysTipCounts as they were.
    SysTipCounts = counts;
    return Status::success();
}
