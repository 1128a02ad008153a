/*
 * Seeds the same three documents into the header and line tables of every detail report's document
 * kind, so the report tests can check audit, date-range and removed-goods handling on each kind.
 * members() pairs each report with its header table, person column, line shape and footer fields,
 * and docs() holds the shared documents. seedMember writes them under one kind, adding only the
 * header columns that kind has. seed first inserts the second warehouse and two goods, then seeds
 * every member, keeping on after a failed insert and returning false if any insert failed.
 */
#pragma once

// Documents of every detail report's kind for the report tests: in March
// 2026 an audited document on the last day in the afternoon whose second
// line names goods S00009 that were removed since, an unaudited one, and an
// audited one at midnight after the range.

#include "TestSql.h"

#include "domain/documents/DocumentKind.h"

#include <QDateTime>

#include <tuple>

namespace DetailFixture {

// Chooses which columns seedMember writes into the kind's "_2" line table: goods lines with
// quantity and amount, stock-take lines with quantity only, settlement lines naming a business
// document with an amount, and fee lines with a fee name and amount.
enum class LineKind { Goods, Take, Settlement, Fee };

// The table name is also the key for DocumentKinds::find and the base of the line table name, so
// "SXCH" writes its lines to "SXCH_2".
struct Member
{
    const char *report, *table, *person;
    LineKind lines;
    const char *qtyField, *moneyField; // footer sums checked ("" none)
};

inline const QList<Member> &members()
{
    // Built once on first call. Settlement and fee kinds have no quantity field and stock take has
    // no money field, matching the columns their LineKind writes.
    static const QList<Member> m = {
        {"sales-delivery-detail", "SXCH", "SXMan", LineKind::Goods, "SpQty", "SpMoney"},
        {"sales-return-detail", "SXTH", "SXMan", LineKind::Goods, "SpQty", "SpMoney"},
        {"purchase-receipt-detail", "CKJH", "JHMan", LineKind::Goods, "SpQty", "SpMoney"},
        {"purchase-return-detail", "CKTH", "THMan", LineKind::Goods, "SpQty", "SpMoney"},
        {"purchase-order-detail", "CKJHD", "JHMan", LineKind::Goods, "SpQty", "SpMoney"},
        {"sales-order-detail", "SXCHD", "SXMan", LineKind::Goods, "SpQty", "SpMoney"},
        {"other-receipt-detail", "SPRK", "RKMan", LineKind::Goods, "SpQty", "SpMoney"},
        {"other-issue-detail", "SPCK", "CKMan", LineKind::Goods, "SpQty", "SpMoney"},
        {"stock-take-detail", "KCPD", "PDMan", LineKind::Take, "SpQty", ""},
        {"transfer-detail", "CKDB", "DBMan", LineKind::Goods, "SpQty", "SpMoney"},
        {"sales-receipt-detail", "SXSK", "SKMan", LineKind::Settlement, "", "ThisGet"},
        {"purchase-payment-detail", "JHFK", "FKMan", LineKind::Settlement, "", "ThisGet"},
        {"income-detail", "SRDJ", "SRMan", LineKind::Fee, "", "FeeMoney"},
        {"expense-detail", "ZCDJ", "ZCMan", LineKind::Fee, "", "FeeMoney"},
    };
    return m;
}

// One document: its day, audit state, person, partner, warehouse, order
// state and lines (goods code, quantity, amount).
struct Doc
{
    // Appended to the kind's prefix to form BillCode, so every kind gets the same three suffixes
    // under its own prefix.
    const char *suffix;
    QDateTime when;
    // Written to IsSH: 1 for audited, 0 for not.
    int audited;
    const char *person, *partner;
    // Written to CKid only where the kind has that column; warehouse 2 is the one seed inserts.
    int warehouse;
    const char *orderState;
    // Each line is (goods code, quantity, amount); settlement kinds store the code as BusBillCode,
    // and fee kinds use only the line's position and amount.
    QList<std::tuple<const char *, int, int>> lines;
};

// In March 2026: an audited document on the last day in the afternoon with
// a line of goods S00009 that were removed since, and an unaudited one; an
// audited one at midnight after the range.
inline const QList<Doc> &docs()
{
    // The first document's afternoon time tests that the range end covers the whole last day, and
    // the third's midnight start tests that the day after stays out.
    static const QList<Doc> d = {
        {"20260331-00001", QDateTime(QDate(2026, 3, 31), QTime(15, 30)), 1, "张三", "K00001", 1, "全部到货",
         {{"S00001", 2, 20}, {"S00009", 3, 30}}},
        {"20260310-00001", QDateTime(QDate(2026, 3, 10), QTime(9, 0)), 0, "李四", "K00002", 2, "未到货", {{"S00002", 5, 50}}},
        {"20260401-00001", QDateTime(QDate(2026, 4, 1), QTime(0, 0)), 1, "张三", "K00001", 1, "全部到货", {{"S00001", 7, 70}}},
    };
    return d;
}

inline bool seedMember(Tdm &dm, const Member &m)
{
    // An unknown table makes the member fail before anything is inserted, which seed reports as
    // false.
    const DocumentKind *kind = DocumentKinds::find(QString::fromLatin1(m.table));
    if (!kind)
        return false;
    const QString table = QString::fromLatin1(m.table);
    bool ok = true;
    for (const Doc &doc : docs()) {
        const QString code = kind->prefix + QString::fromLatin1(doc.suffix);
        // Columns every header table has; only the person column's name varies by member.
        QStringList cols = {QStringLiteral("BillCode"), QStringLiteral("dDate"), QStringLiteral("IsSH"), QString::fromLatin1(m.person)};
        // Values stay in the same order as cols; the dialect formats the timestamp for the engine
        // in use.
        QVariantList values = {code, dm.dialect().dateTimeValue(doc.when), doc.audited, QString::fromUtf8(doc.person)};
        // Optional columns are added only when the kind declares them, always as column and value
        // together so both lists stay aligned.
        if (kind->hasColumn(QStringLiteral("UnitCode"))) {
            cols << QStringLiteral("UnitCode") << QStringLiteral("TheUnit");
            values << QString::fromLatin1(doc.partner) << QStringLiteral("某单位");
        }
        if (kind->hasColumn(QStringLiteral("CKid"))) {
            cols << QStringLiteral("CKid");
            values << doc.warehouse;
        }
        if (kind->hasColumn(QStringLiteral("DHState"))) {
            cols << QStringLiteral("DHState");
            values << QString::fromUtf8(doc.orderState);
        }
        // Only the transfer kind is matched here; it gets fixed source warehouse 1 and target
        // warehouse 2 instead of the document's warehouse.
        if (kind->hasColumn(QStringLiteral("InCKName"))) {
            cols << QStringLiteral("OutCK") << QStringLiteral("InCK") << QStringLiteral("OutCKName") << QStringLiteral("InCKName");
            values << 1 << 2 << QStringLiteral("主仓库") << QStringLiteral("分仓库");
        }
        QStringList marks;
        // One placeholder per column, e.g. a kind with UnitCode, CKid and DHState gets 4 + 2 + 1 +
        // 1 = 8.
        for (int i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        // Failures are folded into ok rather than returned, so the remaining inserts still run.
        ok &= TestSql::exec(dm, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(u','), marks.join(u',')), values);
        // SH numbers lines from 1 within each document, so the first document's lines get 1 and 2.
        int sh = 0;
        for (const auto &[goods, qty, money] : doc.lines) {
            ++sh;
            const QString g = QString::fromLatin1(goods);
            switch (m.lines) {
            case LineKind::Goods:
                ok &= TestSql::exec(dm, QStringLiteral("INSERT INTO %1_2 (BillCode, SH, SpCode, SpName, SpQty, SpMoney) VALUES (?, ?, ?, ?, ?, ?)").arg(table),
                                    {code, sh, g, QStringLiteral("名称") + g, qty, money});
                break;
            case LineKind::Take:
                ok &= TestSql::exec(dm, QStringLiteral("INSERT INTO %1_2 (BillCode, SH, SpCode, SpName, SpQty) VALUES (?, ?, ?, ?, ?)").arg(table),
                                    {code, sh, g, QStringLiteral("名称") + g, qty});
                break;
            // The goods code stands as the settled document's code, and the amount goes to ThisGet
            // under a fixed document type.
            case LineKind::Settlement:
                ok &= TestSql::exec(dm, QStringLiteral("INSERT INTO %1_2 (BillCode, SH, BusBillCode, BillType, ThisGet) VALUES (?, ?, ?, ?, ?)").arg(table),
                                    {code, sh, g, QStringLiteral("销售出货单"), money});
                break;
            case LineKind::Fee:
                ok &= TestSql::exec(dm, QStringLiteral("INSERT INTO %1_2 (BillCode, SH, FeeName, FeeMoney) VALUES (?, ?, ?, ?)").arg(table),
                                    {code, sh, sh == 1 ? QStringLiteral("房租") : QStringLiteral("水电费"), money});
                break;
            }
        }
    }
    return ok;
}

// The goods, the second warehouse and the documents of every kind.
inline bool seed(Tdm &dm)
{
    // Warehouse ID 2 matches the second document's warehouse and the transfer's target warehouse.
    bool ok = TestSql::exec(dm, QStringLiteral("INSERT INTO ZlCKInfo (ID, CKName) VALUES (2, '分仓库')"));
    // Only S00001 and S00002 are inserted, so S00009 on the first document's second line has no
    // goods record.
    ok &= TestSql::exec(dm, QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, SpKg, SpDw, ClassID, SpState) VALUES"
                                           " ('S00001', '螺丝', 'M3', '个', 1, '启用'), ('S00002', '螺母', 'M4', '个', 2, '启用')"));
    for (const Member &m : members())
        ok &= seedMember(dm, m);
    return ok;
}

} // namespace DetailFixture
