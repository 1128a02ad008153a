/*
 * Lists, as function-local statics, the audited documents that move a bank account's BankMoney, a
 * partner's YsMoney or a partner's YfMoney, each a Source with table, key column, amount column,
 * where clause and sign. usable() checks a Source against the schema, and totalsStatement() turns
 * it into one grouped SUM query. forEachNetTotal() walks a list in order, runs each usable
 * source's query and hands every non-null key's total to the caller's callback, negated when the
 * sign is -1. The callback may see one key several times, once per source, so adding them up is
 * the caller's job.
 */
#include "domain/money/MoneySources.h"

#include "data/schema/SchemaDef.h"
#include "data/sql/Statements.h"

namespace MoneySources {

const QList<Source> &bank()
{
    // Built once, on the first call, and returned by reference. SXSK and JHFK rows are split by
    // their ISYS/ISYF flag: a zero or null flag counts here and a nonzero flag counts in
    // received() or paid(). So each audited receipt or payment moves either the account or the
    // advance, never both. YSYFMoney appears twice, BillType 1 as money in and BillType 2 as money
    // out.
    static const QList<Source> sources = {
        {QStringLiteral("SRDJ"), QStringLiteral("BankID"), QStringLiteral("BillMoney"), QStringLiteral("IsSH <> 0"), +1,
         QStringLiteral("日常收入"), QStringLiteral("SRRemark")},
        {QStringLiteral("ZCDJ"), QStringLiteral("BankID"), QStringLiteral("BillMoney"), QStringLiteral("IsSH <> 0"), -1,
         QStringLiteral("日常支出"), QStringLiteral("ZCRemark")},
        // A receipt or payment settled from the advance balance moves no money
        // through the account.
        {QStringLiteral("SXSK"), QStringLiteral("BankID"), QStringLiteral("GetedMoney"),
         QStringLiteral("IsSH <> 0 AND COALESCE(ISYS, 0) = 0"), +1, QStringLiteral("销售收入"), QStringLiteral("SKNote")},
        {QStringLiteral("JHFK"), QStringLiteral("BankID"), QStringLiteral("GetedMoney"),
         QStringLiteral("IsSH <> 0 AND COALESCE(ISYF, 0) = 0"), -1, QStringLiteral("采购支出"), QStringLiteral("FKNote")},
        {QStringLiteral("YSYFMoney"), QStringLiteral("BankID"), QStringLiteral("yyMoney"),
         QStringLiteral("ISSH <> 0 AND BillType = 1"), +1, QStringLiteral("预收款项"), QStringLiteral("yyNote")},
        {QStringLiteral("YSYFMoney"), QStringLiteral("BankID"), QStringLiteral("yyMoney"),
         QStringLiteral("ISSH <> 0 AND BillType = 2"), -1, QStringLiteral("预付款项"), QStringLiteral("yyNote")},
    };
    return sources;
}

const QList<Source> &received()
{
    // Both rows key on one partner code under different column names. An audited advance of 500
    // and a receipt of 200 settled from it give the callback +500 and then -200 for that partner,
    // which sum to a YsMoney of 300.
    static const QList<Source> sources = {
        {QStringLiteral("YSYFMoney"), QStringLiteral("CusCode"), QStringLiteral("yyMoney"),
         QStringLiteral("ISSH <> 0 AND BillType = 1"), +1, {}, {}},
        {QStringLiteral("SXSK"), QStringLiteral("UnitCode"), QStringLiteral("GetedMoney"),
         QStringLiteral("IsSH <> 0 AND COALESCE(ISYS, 0) <> 0"), -1, {}, {}},
    };
    return sources;
}

const QList<Source> &paid()
{
    // The payable mirror of received(): advance payments raise YfMoney and audited JHFK rows
    // flagged ISYF lower it.
    static const QList<Source> sources = {
        {QStringLiteral("YSYFMoney"), QStringLiteral("CusCode"), QStringLiteral("yyMoney"),
         QStringLiteral("ISSH <> 0 AND BillType = 2"), +1, {}, {}},
        {QStringLiteral("JHFK"), QStringLiteral("UnitCode"), QStringLiteral("GetedMoney"),
         QStringLiteral("IsSH <> 0 AND COALESCE(ISYF, 0) <> 0"), -1, {}, {}},
    };
    return sources;
}

bool usable(const Source &source)
{
    // A table the schema does not define makes the source unusable, so forEachNetTotal skips it
    // instead of failing on the query.
    const TableDef *t = Schema::findTable(source.table);
    if (!t)
        return false;
    // Only a where clause that names the flag needs the column; SRDJ and ZCDJ never reach this
    // check.
    for (const QString &flag : {QStringLiteral("ISYS"), QStringLiteral("ISYF")})
        if (source.where.contains(flag) && !t->hasColumn(flag))
            return false;
    // Received and paid sources have no note column, so for them only the table and the flags
    // decide.
    return !source.note.isEmpty() ? t->hasColumn(source.note) : true;
}

QString totalsStatement(const Source &source, const Dialect &dialect)
{
    // %1 is both selected and grouped. The SRDJ source gives "SELECT BankID, <scaled sum of
    // BillMoney> FROM SRDJ WHERE IsSH <> 0 GROUP BY BankID", with the where clause pasted in as
    // program text rather than bound.
    return QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 GROUP BY %1")
        .arg(source.key, dialect.scaledSum(source.amount), source.table, source.where);
}

Status forEachNetTotal(const QSqlDatabase &db, const Dialect &dialect, const QList<Source> &sources,
                       const std::function<void(const QVariant &key, const Money &signedTotal)> &add)
{
    // Sources run in list order. The first failing query returns its status at once, and callbacks
    // already made for earlier sources are not undone.
    for (const Source &source : sources) {
        if (!usable(source))
            continue;
        Result<QSqlQuery> r = Sql::rows(db, totalsStatement(source, dialect));
        if (!r)
            return r.status();
        QSqlQuery q = std::move(r.value());
        while (q.next()) {
            // Documents with no account or partner group under a null key and are left out.
            if (q.value(0).isNull())
                continue;
            // The sum comes back in the dialect's scaled form, so it is read with the function
            // that pairs with scaledSum.
            const Money m = Dialect::moneyFromScaledSum(q.value(1));
            add(q.value(0), source.sign > 0 ? m : -m);
        }
    }
    return Status::success();
}

} // namespace MoneySources
