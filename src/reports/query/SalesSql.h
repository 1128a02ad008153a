#pragma once

#include "data/Dialect.h"
#include "data/models/ListColumn.h"

#include <QString>

// Pieces of SQL the sales and profit reports share, written for each engine
// where SQLite and PostgreSQL differ.
namespace SalesSql {

// A quantity or amount as whole ten-thousandths (exact integers on SQLite,
// exact numerics on PostgreSQL), so that sums and products stay exact.
QString scaled(const Dialect &d, const QString &expr);
// The business date's day ("yyyy-MM-dd"), month ("yyyy-MM") or year
// ("yyyy") as text: the same text on both engines, so equal months of
// different years never meet.
enum class Period { Day, Month, Year };
QString periodText(const Dialect &d, const QString &dateExpr, Period period);
// qtyScaled × costScaled back to ten-thousandths, rounded half away from
// zero, exactly on both engines.
QString scaledProduct(const Dialect &d, const QString &qtyScaled, const QString &costScaled);
// A key of several texts: each never null, joined by '|'.
QString joinedKey(const QStringList &exprs);

// A column shown by the reports (expression, width, footer sum).
ListColumn column(QString field, QString caption, ColumnKind kind, QString expr, int width = 90, bool sum = false);

} // namespace SalesSql
