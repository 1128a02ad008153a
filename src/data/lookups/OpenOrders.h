#pragma once

#include "data/models/ListQuery.h"

#include <QString>

#include <optional>

// Which orders are still open, said once for the order chooser
// (OrderLookups) and the data module's ShowDBill. Order flag 1 means
// purchase orders (CKJHD), 2 sales orders (SXCHD).
namespace OpenOrders {

// Quantities are REAL on SQLite: a sum of deliveries may miss the ordered
// quantity by a rounding error, which must not leave the order open. The
// condition "`ordered` still exceeds `delivered` by half a ten-thousandth".
QString stillOpen(const QString &ordered, const QString &delivered);

// The open orders: audited and not fully delivered, of one partner when
// `partnerCode` is not blank, keyed by number. Nullopt for a bad flag.
std::optional<ListSource> source(int billFlag, const QString &partnerCode);
// Their columns, captioned 订货单号, 业务日期, 交货日期, 经办人, 往来单位编码,
// 往来单位名称, 单据金额, 优惠金额, 应收应付, 审核人, 到货状态, 订货总数量, 到货总数量.
ListColumns columns();

} // namespace OpenOrders
