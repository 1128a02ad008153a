/*
 * Empties the administrator's chosen tables of the open account set and rebuilds what depends on
 * them, all in one transaction. clear() first checks the operator. It turns the chosen names into
 * the list's spelling, locks the tables on PostgreSQL and asks SystemInitUses whether data that
 * stays still uses them. It then reads the goods that the emptied documents moved and deletes
 * lines before headers. Finally it replays stock, reopens settled documents, rebuilds bank and
 * advance balances and writes the log row. Every failure returns before tx.commit(), so only a
 * full run reaches the commit.
 */
#include "domain/admin/SystemInit.h"

#include "domain/admin/SystemInitUses.h"

#include "data/Tdm.h"
#include "data/Transaction.h"
#include "data/schema/SchemaDef.h"
#include "data/sql/Statements.h"
#include "domain/documents/DocumentKind.h"
#include "domain/documents/SettlementRules.h"
#include "domain/money/BankBalances.h"
#include "domain/money/MoneySources.h"
#include "domain/oplog/OperLog.h"
#include "domain/stock/StockMaintenance.h"
#include "domain/stock/StockMovements.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace SystemInit {

const QList<Table> &tables()
{
    // Built once, on the first call, by the immediately invoked lambda. Later calls return the
    // same list, so references to it stay valid for the whole run. Table names are ASCII and go
    // through fromLatin1; descriptions are UTF-8.
    static const QList<Table> all = [] {
        // The order here is the order in which clear() empties tables and the log lists them.
        // ZlSpClass appears twice; description() and normalised() only ever reach its first row.
        const QList<std::pair<const char *, const char *>> rows = {
            {"ZlEmployeeClass", "清空职员分类表"}, {"ZlCustomClass", "清空往来单位分类表"},
            {"ZlSpClass", "清空商品分类表"},       {"ZlSpColor", "清空商品颜色表"},
            {"ZlSpKg", "清空商品规格表"},          {"ZlSpPinPai", "清空商品品牌表"},
            {"ZlCKInfo", "清空仓库信息表"},        {"ZlEmployee", "清空职员信息表"},
            {"ZlCustom", "清空往来单位表"},        {"ZlSpClass", "清空商品类别表"},
            {"ZlSpInfo", "清空商品资料表"},        {"ZlFeeClass", "清空费用项目类别表"},
            {"ZlBank", "清空银行帐户信息表"},      {"StockInfo", "清空库存表"},
            {"ZlInitMoney", "清空期初账款表"},     {"YSYFMoney", "清空预收预付款表"},
            {"CKJHD", "清空采购订货单表"},         {"SXCHD", "清空销售订货单表"},
            {"CKJH", "清空采购入库表"},            {"CKTH", "清空采购退货表"},
            {"SXCH", "清空销售出库表"},            {"SXTH", "清空销售退货表"},
            {"SPRK", "清空其它入库表"},            {"SPCK", "清空其它出库表"},
            {"KCPD", "清空库存盘点表"},            {"CKDB", "清空仓库调拨表"},
            {"SRDJ", "清空收入单据表"},            {"ZCDJ", "清空支出单据表"},
            {"SXSK", "清空销售收款表"},            {"JHFK", "清空采购付款表"},
        };
        QList<Table> out;
        for (const auto &[table, text] : rows)
            out.append({QString::fromLatin1(table), QString::fromUtf8(text)});
        return out;
    }();
    return all;
}

// A case-insensitive scan that stops at the first match, so "zlspclass" gives "清空商品分类表" and never
// the second ZlSpClass text. An empty result is how callers tell that a name is not on the list.
QString description(const QString &table)
{
    for (const Table &t : tables())
        if (t.table.compare(table, Qt::CaseInsensitive) == 0)
            return t.description;
    return {};
}

namespace {

// The chosen names as the list spells them, each once, in list order; an
// unknown name is refused (no outside text ever becomes a table name).
Result<QStringList> normalised(const QStringList &chosen)
{
    // First pass: every unknown name is collected, so the refusal lists all of them at once,
    // joined by "、", and nothing is emptied.
    QStringList unknown;
    for (const QString &c : chosen)
        if (description(c.trimmed()).isEmpty())
            unknown.append(c.trimmed());
    if (!unknown.isEmpty())
        return Result<QStringList>::failure(QStringLiteral("不能清除的表：%1").arg(unknown.join(QStringLiteral("、"))));
    // The second pass walks the list, not the input, so the result follows list order and list
    // spelling. out.contains() drops the second ZlSpClass row and repeated choices. Example: {"
    // zlspinfo", "ZlCustom", "ZLSPINFO"} gives {"ZlCustom", "ZlSpInfo"}. An empty input gives an
    // empty list.
    QStringList out;
    for (const Table &t : tables())
        if (!out.contains(t.table))
            for (const QString &c : chosen)
                if (t.table.compare(c.trimmed(), Qt::CaseInsensitive) == 0) {
                    out.append(t.table);
                    break;
                }
    return out;
}

// Emptied with a table: its lines when it has them.
QStringList withLines(const QString &table)
{
    // "SXCH" gives {"SXCH", "SXCH_2"} when the schema has SXCH_2; a table without such a table
    // gives just itself. The header is always first, which the backward delete loop in clear()
    // relies on.
    QStringList out{table};
    const QString lines = table + QStringLiteral("_2");
    if (Schema::findTable(lines))
        out.append(lines);
    return out;
}

// Documents a removed receipt or payment settled: nothing settles them now.
Status unsettle(Tdm &dm, const QStringList &emptied)
{
    for (const SettlementSide *side : {&SettlementSides::receipt(), &SettlementSides::payment()}) {
        if (!emptied.contains(side->kindCode))
            continue;
        for (const SettledKind &k : side->settles) {
            if (emptied.contains(k.table))
                continue;
            // Every row of the settled table is reset, not only the rows the removed documents
            // settled: with all of that side's documents gone, nothing settles any of them. An
            // opening kind shares its table with other bill types, so only the rows of its
            // initType are reset.
            const Status s = k.isOpening()
                ? Sql::run(dm.ADOCon(), QStringLiteral("UPDATE %1 SET GetedMoney = 0 WHERE BillType = ?").arg(k.table),
                           {k.initType})
                : Sql::runFixed(dm.ADOCon(), QStringLiteral("UPDATE %1 SET GetedMoney = 0").arg(k.table));
            if (!s)
                return s;
        }
    }
    return Status::success();
}

// Compares case-insensitively because the money source lists spell table names on their own. One
// matching source is enough.
bool touchesAny(const QStringList &emptied, const QList<MoneySources::Source> &sources)
{
    for (const MoneySources::Source &s : sources)
        if (emptied.contains(s.table, Qt::CaseInsensitive))
            return true;
    return false;
}

bool touchesStock(const QStringList &emptied)
{
    if (emptied.contains(QStringLiteral("StockInfo")))
        return true;
    for (const StockMovements::Kind &k : StockMovements::kinds())
        if (emptied.contains(k.header))
            return true;
    return false;
}

// The goods the emptied documents moved, read before they go: only their
// stock rows are replayed, so that a cost set by hand on other goods stays.
Result<QSet<QString>> movedGoods(Tdm &dm, const QStringList &emptied)
{
    QSet<QString> goods;
    for (const StockMovements::Kind &k : StockMovements::kinds()) {
        if (!emptied.contains(k.header))
            continue;
        // This must run before the deletes in clear(), because it reads the lines tables that are
        // about to be emptied. Codes are trimmed, so padded values collapse into one entry.
        auto r = Sql::rows(dm.ADOCon(), QStringLiteral("SELECT DISTINCT SpCode FROM %1").arg(k.lines));
        if (!r)
            return r.status();
        while (r.value().next())
            goods.insert(r.value().value(0).toString().trimmed());
    }
    return goods;
}

// The log row's detail: each emptied table by its description with the
// number of rows it had, what was rebuilt, and the tables by name (the
// integrity check reads those).
QString logDetail(const Outcome &outcome, const QList<int> &rows)
{
    // rows must line up index by index with outcome.tables. Example: emptying SXCH with 12 header
    // rows, with the stock replay following, gives header {"清空销售出库表": ["12 行", "已清除"], "库存数量与成本":
    // [null, "已重算"]} and tables ["SXCH"].
    QJsonObject header;
    for (int i = 0; i < outcome.tables.size(); ++i)
        header.insert(description(outcome.tables.at(i)),
                      QJsonArray{QStringLiteral("%1 行").arg(rows.at(i)), Cleared});
    for (const QString &f : outcome.followed)
        header.insert(f, QJsonArray{QJsonValue(), QStringLiteral("已重算")});
    QJsonObject o;
    o.insert(QStringLiteral("header"), header);
    o.insert(QStringLiteral("tables"), QJsonArray::fromStringList(outcome.tables));
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

} // namespace

Result<Outcome> clear(Tdm &dm, const QStringList &chosen)
{
    // This check comes before anything touches the database. The operator code is trimmed and
    // compared case-insensitively, so " Admin" passes.
    if (dm.appState().OperatorCode.trimmed().compare(QLatin1String("admin"), Qt::CaseInsensitive) != 0)
        return Result<Outcome>::failure(AdminOnly);
    Result<QStringList> names = normalised(chosen);
    if (!names)
        return names.status();
    if (names.value().isEmpty())
        return Result<Outcome>::failure(NothingChosen);
    const QStringList emptied = names.value();

    Transaction tx(dm.ADOCon(), dm.dialect());
    if (!tx.isActive())
        return Result<Outcome>::failure(tx.error());
    // The lock list includes the lines tables, since withLines() empties them together with their
    // headers.
    QStringList all;
    for (const QString &t : emptied)
        all += withLines(t);
    if (dm.dialect().isPostgres()) {
        // Nobody writes to them, nor takes a row of them for a document he
        // saves, until this is done: what the uses below find stays true.
        if (Status s = Sql::runFixed(dm.ADOCon(), QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE")
                                                      .arg(all.join(QStringLiteral(", "))));
            !s)
            return s;
    }
    // Runs after the lock, so what it finds cannot change before the deletes. A non-empty message
    // refuses the whole request before any row goes.
    Result<QString> refusal = SystemInitUses::refusal(dm, emptied);
    if (!refusal)
        return refusal.status();
    if (!refusal.value().isEmpty())
        return Result<Outcome>::failure(refusal.value());

    // Left without a value when StockInfo itself is emptied. Otherwise it holds the goods of the
    // documents about to go, which is why it is filled here, before the deletes.
    std::optional<QSet<QString>> replayed;
    if (!emptied.contains(QStringLiteral("StockInfo"))) {
        Result<QSet<QString>> moved = movedGoods(dm, emptied);
        if (!moved)
            return moved.status();
        replayed = moved.value();
    }

    Outcome outcome;
    outcome.tables = emptied;
    QList<int> rows;
    for (const QString &table : emptied) {
        const QStringList parts = withLines(table);
        int headerRows = 0;
        // Walks withLines() backwards, so the _2 table is deleted before its header. Only the
        // count at index 0, the header itself, is kept for the log.
        for (int i = parts.size() - 1; i >= 0; --i) { // lines first
            auto removed = Sql::rowsAffected(dm.ADOCon(), QStringLiteral("DELETE FROM %1").arg(parts.at(i)));
            if (!removed)
                return removed.status();
            if (i == 0)
                headerRows = removed.value();
        }
        rows.append(headerRows);
        // Their audits and the costs returns remembered for their cancel.
        for (const char *memo : {"AuditJournal", "AuditCost"})
            if (Schema::findTable(QLatin1String(memo)))
                if (Status s = Sql::run(dm.ADOCon(), QStringLiteral("DELETE FROM %1 WHERE TableName = ?").arg(QLatin1String(memo)),
                                        {table});
                    !s)
                    return s;
    }

    // After the deletes the order is: stock replay, reopening settled documents, bank balances,
    // advances, then the log row. All of it stays in the same transaction, so the log row commits
    // only together with the data.
    if (touchesStock(emptied)) {
        if (auto r = StockMaintenance::replayIn(dm, replayed); !r)
            return r.status();
        outcome.followed.append(QStringLiteral("库存数量与成本"));
    }
    if (Status s = unsettle(dm, emptied); !s)
        return s;
    if (touchesAny(emptied, MoneySources::bank())) {
        if (auto r = BankBalances::recomputeIn(dm); !r)
            return r.status();
        outcome.followed.append(QStringLiteral("帐户余额"));
    }
    // Advances are also rebuilt when receipts or payments themselves are emptied, since those
    // tables hold the advance columns that SystemInitUses checks.
    if (touchesAny(emptied, MoneySources::received()) || touchesAny(emptied, MoneySources::paid())
        || emptied.contains(SettlementSides::receipt().kindCode) || emptied.contains(SettlementSides::payment().kindCode)) {
        if (Status s = BankBalances::recomputeAdvancesIn(dm); !s)
            return s;
        outcome.followed.append(QStringLiteral("预收预付余额"));
    }
    if (Status s = OperLog::append(dm.ADOCon(), dm.dialect(),
                                   OperLog::entry(dm.appState(), OperLog::Action::Initialize, OperLog::AccountSetKind,
                                                  dm.appState().AccountSetName, logDetail(outcome, rows)));
        !s)
        return s;
    // Only here do the deletes and rebuilds become permanent. The returned outcome is the one the
    // log row describes.
    if (Status s = tx.commit(); !s)
        return s;
    return outcome;
}

} // namespace SystemInit
