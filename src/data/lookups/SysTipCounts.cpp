// The reminder counts of the main window.
#include "data/Tdm.h"

#include "data/lookups/OpenMoney.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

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
    if (tip < 0 || tip >= SysTipCount)
        return {};
    const TipQuery &t = TipQueries[tip];
    if (!t.unsettled) // an index lookup on IsSH
        return QStringLiteral("SELECT count(*) AS Rec FROM %1 WHERE IsSH=:iSH").arg(QLatin1String(t.table));
    return QStringLiteral("SELECT count(*) AS Rec FROM %1 WHERE %2")
        .arg(QLatin1String(t.table), OpenMoney::unsettledCondition());
}

Status Tdm::GetSysTip()
{
    showProgress(QStringLiteral("正在载入系统提醒信息，请稍后..."));
    struct Hide
    {
        const Tdm *dm;
        ~Hide() { dm->hideProgress(); }
    } hide{this};

    std::array<int, SysTipCount> counts{};
    QSqlQuery q = query();
    q.setForwardOnly(true);
    for (int tip = 0; tip < SysTipCount; ++tip) {
        const QString sql = sysTipSql(tip);
        q.prepare(sql);
        if (sql.contains(QLatin1String(":iSH")))
            q.bindValue(QStringLiteral(":iSH"), 0);
        if (!q.exec() || !q.next())
            return Status::failure(q.lastError().text());
        counts[tip] = q.value(0).toInt();
    }
    SysTipCounts = counts;
    return Status::success();
}
