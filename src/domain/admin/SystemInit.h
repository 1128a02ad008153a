#pragma once

#include "core/Status.h"

#include <QList>
#include <QString>
#include <QStringList>

class Tdm;

// "系统初始化": empties chosen tables of the open account set, so that a
// company can start over or remove test data. Only admin may (checked here,
// whoever calls). Everything chosen goes in one transaction, together with
// what has to follow so that the account set stays consistent:
//  - a document table goes with its lines and its audit journal, so that a
//    number used again later never picks up old lines;
//  - stock is replayed from the audited documents that remain (quantities
//    and moving averages), bank and advance balances are rebuilt, and the
//    documents a removed receipt or payment settled are open again;
//  - a table whose rows are still used by data that stays (goods named by
//    remaining lines, a delivery settled by a remaining receipt, stock that
//    remaining audited documents posted, ...) is refused before anything is
//    removed, with the tables to tick too;
//  - the operation log's 初始化 row names the emptied tables.
namespace SystemInit {

struct Table
{
    QString table;
    QString description; // "清空商品资料表"
};

// The dialog's list, in its order (the goods classes appear twice).
const QList<Table> &tables();
// The first description of a table of the list; empty when it is not one.
QString description(const QString &table);

struct Outcome
{
    QStringList tables;   // emptied, each once, in list order
    QStringList followed; // what was rebuilt afterwards, as the log says it
};

// Empties `chosen` (names from tables(); duplicates are harmless). Any
// failure leaves the account set exactly as it was.
Result<Outcome> clear(Tdm &dm, const QStringList &chosen);

inline const QString AdminOnly = QStringLiteral("只有系统管理员(admin)可以执行系统初始化。");
inline const QString Question = QStringLiteral(
    "是否真的要执行系统初始化\\清除所有系统数据操作，系统初始化后，数据将不能再恢复，继续吗？");
inline const QString NothingChosen = QStringLiteral("至少要选中列表中的一个项目。");
inline const QString Cleared = QStringLiteral("已清除");
inline const QString Failed = QStringLiteral("已失败");

} // namespace SystemInit
