#include "domain/operators/ReminderCounts.h"

#include "data/Tdm.h"

#include <QSqlError>
#include <QSqlQuery>

namespace ReminderCounts {

Result<Counts> count(Tdm &dm)
{
    // Table names are fixed here; nothing comes from input.
    static const char *const notAudited[] = {"SXCH", "SXTH", "CKDB", "CKJH", "CKTH", "SPRK", "SPCK",
                                             "KCPD", "SXSK", "JHFK", nullptr, "SXCHD", "CKJHD"};
    static const char *const notSettled[] = {"SXCH", "SXTH", "CKJH", "CKTH"};
    static const int settledIndex[] = {SXCHNotSettled, SXTHNotSettled, CKJHNotSettled, CKTHNotSettled};

    Counts counts{};
    dm.showProgress(QStringLiteral("正在载入系统提醒信息，请稍后..."));
    QSqlQuery q = dm.query();
    auto run = [&](const QString &sql, bool bindSh) -> Result<int> {
        q.prepare(sql);
        if (bindSh)
            q.bindValue(QStringLiteral(":iSH"), 0);
        if (!q.exec() || !q.next())
            return Result<int>::failure(q.lastError().text());
        return q.value(0).toInt();
    };
    for (int i = 0; i < int(std::size(notAudited)); ++i) {
        if (!notAudited[i])
            continue;
        Result<int> n = run(QStringLiteral("SELECT count(*) AS Rec FROM %1 WHERE IsSH=:iSH")
                                .arg(QString::fromLatin1(notAudited[i])), true);
        if (!n) {
            dm.hideProgress();
            return n.status();
        }
        counts[i] = *n;
    }
    for (int i = 0; i < 4; ++i) {
        Result<int> n = run(QStringLiteral("SELECT count(*) AS Rec FROM %1 WHERE COALESCE(GetedMoney,0)<>"
                                           "(COALESCE(BillMoney,0)-COALESCE(NotGetMoney,0))")
                                .arg(QString::fromLatin1(notSettled[i])), false);
        if (!n) {
            dm.hideProgress();
            return n.status();
        }
        counts[settledIndex[i]] = *n;
    }
    dm.hideProgress();
    return counts;
}

} // namespace ReminderCounts
