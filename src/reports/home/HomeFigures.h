#pragma once

#include "core/Money.h"
#include "core/Status.h"
#include "data/ConnectionConfig.h"
#include "data/Dialect.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// The figures of the home page's "经营概况": sales of the last 30 days, the
// ten best customers of the month and the stock value of each warehouse.
// Sales are audited deliveries less audited returns, at the amount due
// after the document's discount. One small statement per figure, dates
// bound; nothing here knows of widgets or threads.
namespace HomeFigures {

struct DayAmount
{
    QDate day;
    Money amount;
};

struct NamedAmount
{
    QString name;
    Money amount;
};

struct Figures
{
    QDate today;
    QList<DayAmount> dailySales;      // one entry per day, oldest first, days without sales as 0
    QList<NamedAmount> topCustomers;  // best first
    QList<NamedAmount> stockValue;    // by warehouse id
};

inline constexpr int SalesDays = 30;
inline constexpr int TopCustomers = 10;

// Sales of the `days` days up to `today`, one entry per day.
Result<QList<DayAmount>> dailySales(const QSqlDatabase &db, const Dialect &dialect, const QDate &today, int days = SalesDays);
// The customers with the highest sales in the month of `today`.
Result<QList<NamedAmount>> topCustomers(const QSqlDatabase &db, const Dialect &dialect, const QDate &today,
                                        int count = TopCustomers);
// Stock on hand at the average cost, per warehouse.
Result<QList<NamedAmount>> stockValue(const QSqlDatabase &db);

// All three on `db`.
Result<Figures> compute(const QSqlDatabase &db, const Dialect &dialect, const QDate &today);
// All three on a connection of its own to the account set `config` names,
// opened and closed by the call: what a worker thread runs.
Result<Figures> computeOwnConnection(const ConnectionConfig &config, const QDate &today);

} // namespace HomeFigures
