/*
 * Builds the columns and the SQL source of the lines grid under receipts and payments. Each stored
 * line of the kind's _2 table is joined to the settled document it names, so its bill, discount,
 * settled and open figures are the ones stored now, not those of the moment it was saved. The side
 * picks the captions, the settled tables and the opening-balance type.
 */
#include "domain/documents/SettlementLists.h"

#include "domain/documents/SettlementRules.h"

namespace SettlementLists {

ListColumns lineColumns(const SettlementSide &side)
{
    // The received-advance side is the receipt; this choice changes only the captions.
    const bool receipt = side.advance == MoneyLedger::Advance::Received;
    auto money = [](const char *field, const QString &caption) {
        return col(QString::fromLatin1(field), caption, ColumnKind::Money, 85);
    };
    ListColumns out = {col(QStringLiteral("SH"), QStringLiteral("序号"), ColumnKind::Integer, 50),
                       col(QStringLiteral("BusBillCode"), QStringLiteral("业务单据号"), ColumnKind::Text, 130),
                       col(QStringLiteral("BillType"), QStringLiteral("单据类型"), ColumnKind::Text, 80),
                       money("BillMoney", QStringLiteral("单据金额")),
                       money("NotGetMoney", QStringLiteral("优惠金额")),
                       money("GetPay", receipt ? QStringLiteral("本单应收") : QStringLiteral("本单应付")),
                       money("GetedMoney", receipt ? QStringLiteral("已收金额") : QStringLiteral("已付金额")),
                       money("NoPay", receipt ? QStringLiteral("未收金额") : QStringLiteral("未付金额")),
                       money("ThisGet", receipt ? QStringLiteral("本次收款") : QStringLiteral("本次付款")),
                       col(QStringLiteral("GetNote"), QStringLiteral("备注"), ColumnKind::Text, 150)};
    // Index 8 is ThisGet, the only summed column, so reordering the list must move this index with
    // it.
    out[8].sum = true;
    return out;
}

ListSource lineSource(const SettlementSide &side)
{
    // settles must hold at least three kinds, in this order: document, return, opening balance, as
    // receiptSide and paymentSide build it.
    const SettledKind &doc = side.settles.at(0);
    const SettledKind &ret = side.settles.at(1);
    const SettledKind &init = side.settles.at(2);
    // COALESCE takes the first join that matched: the document, else the return negated, else the
    // opening balance; a return of 50 shows -50, and a line that matches none gets null figures.
    const QString bill = QStringLiteral("COALESCE(b.BillMoney,0-t.BillMoney,z.BillMoney)");
    // An opening balance has no discount, so the last fallback is 0.
    const QString discount = QStringLiteral("COALESCE(b.NotGetMoney,0-t.NotGetMoney,0)");
    const QString settled = QStringLiteral("COALESCE(b.GetedMoney,0-t.GetedMoney,z.GetedMoney)");
    ListSource s;
    // GetPay and NoPay repeat the same expressions, so they follow the same fallback: bill 100,
    // discount 5 and settled 30 show 95 due and 65 open.
    s.from = QStringLiteral("(SELECT a.BillCode, a.SH, a.BusBillCode, a.BillType, %1 AS BillMoney, %2 AS NotGetMoney,"
                            " %1-%2 AS GetPay, %3 AS GetedMoney, %1-%2-%3 AS NoPay, a.ThisGet, a.GetNote"
                            " FROM %4 a LEFT JOIN %5 b ON b.BillCode = a.BusBillCode"
                            " LEFT JOIN %6 t ON t.BillCode = a.BusBillCode"
                            " LEFT JOIN ZlInitMoney z ON z.BillCode = a.BusBillCode AND z.BillType = %7) l")
                 .arg(bill, discount, settled, side.kindCode + QStringLiteral("_2"), doc.table, ret.table)
                 .arg(init.initType);
    // Lines are keyed by SH.
    s.keyExpr = QStringLiteral("SH");
    return s;
}

} // namespace SettlementLists
