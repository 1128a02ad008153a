#pragma once

#include "core/Money.h"
#include "core/Status.h"
#include "data/models/ListQuery.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class Tdm;

// The documents of a partner that are still open for settlement, as the
// document chooser of receipts and payments lists them: audited documents
// whose amount after discount differs from the settled amount, returns with
// their amounts negated, and opening balances not settled in full.
//
// "OUT" (sales side): deliveries SXCH, returns SXTH, opening receivables
// (ZlInitMoney, BillType 1). "IN" (purchase side): receipts CKJH, returns
// CKTH, opening payables (BillType 2). Any other type lists nothing.
//
// The partner code and the dates are bound; empty amounts count as 0, and
// amounts are compared to half a ten-thousandth (SQLite keeps them as REAL).
namespace OpenBalance {

struct Request
{
    QString type;        // "OUT" / "IN"
    QString partnerCode; // UnitCode, matched exactly
    // The "过滤" date range, both days included; no range when unset.
    std::optional<QDate> from, to;
};

// Columns: 单据编号, 业务日期, 往来单位简码, 往来单位, 经手人, 单据金额, 优惠金额,
// 应收应付, 已结金额, 未结金额, 备注.
ListColumns columns();
// Whether the type names a side ("OUT", "IN").
bool knownType(const QString &type);
// The list for the chooser's grid; for an unknown type a list of no rows.
ListSource source(const Request &request, const Dialect &dialect);

struct OpenDocument
{
    QString billCode;
    QDate dDate;
    QString unitCode, theUnit, person;
    Money billMoney;   // 单据金额
    Money notGetMoney; // 优惠金额
    Money getPay;      // 应收应付
    Money getedMoney;  // 已结金额
    Money noPay;       // 未结金额
    QString note;
};

// One row of the list as read from columns() order.
OpenDocument fromValues(const QList<QVariant> &values);

// The whole list, in number order.
Result<QList<OpenDocument>> list(Tdm &dm, const Request &request);

// The first `limit` rows of the list in number order, as the chooser's grid
// reads one window; with `fromCode`/`untilCode` only numbers from the first
// up to before the second. Read without the rest of a long list.
Result<QList<OpenDocument>> window(Tdm &dm, const Request &request, int limit, const QString &fromCode = {},
                                   const QString &untilCode = {});

} // namespace OpenBalance
