/*
 * Builds document numbers as prefix, yyyyMMdd, "-" and a five-digit sequence. next reads the day's
 * highest number in the table and after adds one: an empty day starts at 00001, and past 99999 it
 * fails.
 */
#include "domain/documents/BillNumbers.h"

#include "data/schema/SchemaDef.h"
#include "domain/documents/SqlCache.h"

namespace BillNumbers {

QString stem(const QString &prefix, const QDate &day)
{
    return prefix.trimmed() + day.toString(QStringLiteral("yyyyMMdd"));
}

Result<QString> after(const QString &stemText, const QString &maxNumber)
{
    const QString max = maxNumber.trimmed();
    if (max.isEmpty())
        return stemText + QStringLiteral("-00001");
    bool ok = false;
    // The five characters from position 12 follow an 11-character stem and the dash:
    // "JH.20160315-00042" gives 42, then "-00043".
    const int sequence = max.mid(12, 5).toInt(&ok);
    if (!ok)
        return Result<QString>::failure(QStringLiteral("单据编号格式错误：%1").arg(max));
    if (sequence >= 99999)
        return Result<QString>::failure(QStringLiteral("今日单据编号已用完（最多99999张）。"));
    return stemText + u'-' + QStringLiteral("%1").arg(sequence + 1, 5, 10, QLatin1Char('0'));
}

Result<QString> next(SqlCache &sql, const QString &table, const QString &prefix, const QDate &day)
{
    if (!Schema::isColumn(table, QStringLiteral("BillCode")) || prefix.trimmed().isEmpty())
        return Result<QString>::failure(QStringLiteral("unknown document table %1").arg(table));
    const QString s = stem(prefix, day);
    // MAX over text works because the zero-padded sequence has a fixed width.
    auto r = sql.exec(QStringLiteral("SELECT MAX(BillCode) AS MAXNO FROM %1 WHERE BillCode LIKE ?").arg(table),
                      {s + u'%'});
    if (!r)
        return r.status();
    QSqlQuery *q = r.value();
    // MAX over no rows yields one NULL row, which reads as empty and starts the day at 00001.
    const QString max = q->next() ? q->value(0).toString() : QString();
    q->finish();
    return after(s, max);
}

} // namespace BillNumbers
