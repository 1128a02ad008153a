#pragma once

#include "core/Money.h"
#include "core/Status.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class Tdm;

// What the stock page does to StockInfo besides the postings: set a row's
// average cost, delete a row no document uses, and recompute quantities from
// the audited documents. Each operation is one transaction; failures come
// back as the message to show.
namespace StockMaintenance {

struct RowKey
{
    int warehouse = 0; // ZlCKInfo.ID
    QString spCode;
};

// A typed cost: a number, not negative, in range.
Result<Money> parseCost(const QString &typed);
// "自定义设置成本": the typed text as the row's cost. Not a number:
// "请输入合法数字。"; a negative cost is refused.
Status setCost(Tdm &dm, const RowKey &row, const QString &typedCost);
// "设为商品预设进价": the goods' SpPrice as the cost of the given rows (each
// only in its own warehouse).
Status setCostToPurchasePrice(Tdm &dm, const QList<RowKey> &rows);
// "设为最后一次采购价": the discounted price of the goods' line on the most
// recently entered audited purchase receipt into the row's warehouse. Rows
// without one are left as they are; returns how many rows were changed.
Result<int> setCostToLastPurchase(Tdm &dm, const QList<RowKey> &rows);
// The last purchase price of one row, when there is one.
Result<std::optional<Money>> lastPurchasePrice(Tdm &dm, const RowKey &row);

// Why a row may not be deleted (the text to show), or empty when it may:
// its quantity is not 0, or a document line of that warehouse names the
// goods (either side of a transfer, orders too, audited or not).
Result<QString> deleteBlocker(Tdm &dm, const RowKey &row);
// Checks and deletes in one transaction; a blocker comes back as failure.
Status deleteRow(Tdm &dm, const RowKey &row);

struct RecomputeOutcome
{
    int rows = 0;        // stock rows looked at
    int changed = 0;     // rows whose quantity (or cost) was set
};
// Every stock row's quantity set to the net movement of the audited
// documents; a row no audited document moves gets quantity and cost 0 (what
// the documents say of it). No row is created. One transaction: other
// workstations' audits wait until it is done.
Result<RecomputeOutcome> recompute(Tdm &dm);

// Every stock row's quantity and average cost set to what the replay of the
// audited documents gives (the figures the integrity check expects), inside
// the caller's open transaction: after whole kinds of documents were
// removed, the moving averages are those of the documents that remain. A
// row the replay does not reach gets 0 and 0; a row the replay needs and
// StockInfo lacks is added with the goods' names. With `goods`, only the
// rows of those goods (in every warehouse: a transfer carries a cost from
// one to the other) are written; others keep what they hold.
Result<RecomputeOutcome> replayIn(Tdm &dm, const std::optional<QSet<QString>> &goods = std::nullopt);

} // namespace StockMaintenance
