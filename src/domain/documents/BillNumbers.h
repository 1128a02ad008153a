#pragma once

#include "core/Status.h"

#include <QDate>
#include <QString>

class SqlCache;

// Document numbers taken inside the saving transaction: prefix + yyyymmdd +
// "-" + a five-digit sequence per prefix and day. The caller inserts the
// header with the number in the same transaction and, when another
// workstation stored the same number first (a unique-key violation), takes
// the next one and tries again.
namespace BillNumbers {

// The stem "JH.20160315" of a kind's numbers on `day`.
QString stem(const QString &prefix, const QDate &day);
// The number after `maxNumber` (the day's highest so far, or empty).
Result<QString> after(const QString &stem, const QString &maxNumber);
// Reads the day's highest number of the table and returns the next.
Result<QString> next(SqlCache &sql, const QString &table, const QString &prefix, const QDate &day);

} // namespace BillNumbers
