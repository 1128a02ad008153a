/*
 * Moves StockInfo rows as sets. lockRows reads the rows for sorted keys in chunked batches, and
 * locks them where the dialect allows. post groups effects by key, creates and locks missing rows,
 * and applies every effect in memory with StockMath::apply in list order. It refuses the whole
 * posting if any result leaves the money range, then writes all rows back with chunked UPDATE ...
 * FROM (VALUES ...) statements. Those writes either run at once or are queued on the caller's
 * batch.
 */
#include "domain/documents/StockLedger.h"

#include "data/sql/SqlCache.h"
#include "data/sql/StatementBatch.h"

namespace StockLedger {

namespace {

// SQL types for the VALUES placeholders, so each list column has a declared type instead of an
// untyped parameter.
const QString IntCast = QStringLiteral("INTEGER");
const QString TextCast = QStringLiteral("VARCHAR(255)");
const QString MoneyCast = QStringLiteral("NUMERIC(19,4)");

} // namespace

Result<QMap<Key, StockState>> lockRows(SqlCache &sql, const QList<Key> &keys, bool forUpdate)
{
    QMap<Key, StockState> rows;
    // No keys means no statement at all.
    if (keys.isEmpty())
        return rows;
    // One batch (one round trip on PostgreSQL), its chunks in key order so
    // the locks are taken in (warehouse, goods) order across them; the
    // texts are the connection's prepared statements, not this cache's.
    StatementBatch batch(sql);
    QList<int> queued;
    qsizetype from = 0;
    // rowChunks splits the key count into chunk sizes, and from is the index of each chunk's first
    // key. The SQLite text takes no FOR UPDATE, so forUpdate only affects the other dialect.
    for (const int n : Sql::rowChunks(keys.size())) {
        QVariantList values;
        values.reserve(n * 2);
        for (int i = 0; i < n; ++i)
            values << keys.at(from + i).first << keys.at(from + i).second;
        from += n;
        // SQLite answers the row-value IN with a scan of the whole table;
        // the join finds each row by the key.
        const QString text = sql.dialect().isSQLite()
            ? QStringLiteral("SELECT s.StockID, s.SpCode, s.SpCount, s.SpMoney FROM (VALUES %1) AS v JOIN StockInfo s"
                             " ON s.StockID = v.column1 AND s.SpCode = v.column2 ORDER BY s.StockID, s.SpCode")
                  .arg(Sql::rowsOfPlaceholders(n, {IntCast, TextCast}))
            : QStringLiteral("SELECT StockID, SpCode, SpCount, SpMoney FROM StockInfo WHERE (StockID, SpCode) IN (VALUES %1)"
                             " ORDER BY StockID, SpCode%2")
                  .arg(Sql::rowsOfPlaceholders(n, {IntCast, TextCast}),
                       forUpdate ? sql.dialect().forUpdate() : QString());
        queued.append(batch.add(text, values));
    }
    if (Status s = batch.run(); !s)
        return s;
    // Rows from every chunk are merged into one map, and keys without a row simply stay absent.
    for (const int statement : queued)
        for (const QVariantList &row : batch.outcome(statement).rows)
            rows.insert({row.value(0).toInt(), row.value(1).toString()},
                        {Money::fromVariant(row.value(2)), Money::fromVariant(row.value(3))});
    return rows;
}

Status post(SqlCache &sql, const QList<StockEffect> &effects, QMap<Key, QPair<StockState, StockState>> *moved,
            StatementBatch *writes)
{
    if (effects.isEmpty())
        return Status::success();

    // The last line of each goods gives the texts the row keeps.
    QMap<Key, const StockEffect *> lastLine;
    // A later effect overwrites an earlier one, so the last line of a goods wins. The QMap also
    // sorts and deduplicates the keys into lock order.
    for (const StockEffect &e : effects)
        lastLine.insert({e.warehouse, e.spCode}, &e);
    const QList<Key> keys = lastLine.keys(); // sorted by (warehouse, goods)

    auto locked = lockRows(sql, keys, true);
    if (!locked)
        return locked.status();
    QMap<Key, StockState> state = locked.value();

    // Rows met for the first time: create them empty, then lock them too.
    QList<Key> missing;
    for (const Key &k : keys)
        if (!state.contains(k))
            missing.append(k);
    if (!missing.isEmpty()) {
        StatementBatch create(sql);
        qsizetype from = 0;
        for (const int n : Sql::rowChunks(missing.size())) {
            QVariantList values;
            values.reserve(n * 6);
            for (int i = 0; i < n; ++i) {
                const StockEffect *e = lastLine.value(missing.at(from + i));
                values << e->warehouse << e->spCode << e->spName << e->spKg << e->spDw << e->spColor;
            }
            from += n;
            QString rows;
            for (int i = 0; i < n; ++i)
                rows += (i ? QStringLiteral(", ") : QString()) + QStringLiteral("(?, ?, ?, ?, ?, ?, 0, 0)");
            // ON CONFLICT DO NOTHING lets a row that another transaction created meanwhile stand;
            // it is then locked and read like the rest. Row creation runs at once even when writes
            // is given.
            create.add(QStringLiteral("INSERT INTO StockInfo (StockID, SpCode, SpName, SpKg, SpDW, SpColor, SpCount, SpMoney)"
                                      " VALUES %1 ON CONFLICT (StockID, SpCode) DO NOTHING").arg(rows),
                       values);
        }
        if (Status s = create.run(); !s)
            return s;
        auto created = lockRows(sql, missing, true);
        if (!created)
            return created.status();
        for (auto it = created.value().cbegin(); it != created.value().cend(); ++it)
            state.insert(it.key(), it.value());
        // A key still absent after the insert and the lock cannot be posted, so the whole posting
        // fails.
        for (const Key &k : missing)
            if (!state.contains(k))
                return Status::failure(QStringLiteral("stock row %1/%2 could not be created").arg(k.first).arg(k.second));
    }

    const QMap<Key, StockState> before = state;
    for (const StockEffect &e : effects) {
        // Effects apply in list order, so each sees the row as earlier lines left it. For example,
        // a receipt of 10 then an issue of 4 on a row of 2 ends at 8.
        StockState &s = state[{e.warehouse, e.spCode}];
        s = StockMath::apply(s, e);
    }
    // moved receives every key's before and after state, even when the range check below then
    // refuses the posting.
    if (moved)
        for (const Key &k : keys)
            moved->insert(k, {before.value(k), state.value(k)});
    // Stock beyond the money range would be stored inexactly (SQLite) or
    // not at all: the posting is refused as a whole.
    for (const Key &k : keys) {
        const StockState &s = state[k];
        if (!s.count.inRange() || !s.cost.inRange())
            return Status::failure(QStringLiteral("商品【%1】在仓库 %2 的库存数量或成本将超出范围（%3）。")
                                       .arg(k.second)
                                       .arg(k.first)
                                       .arg(Money::rangeText()));
    }

    const QStringList casts = {IntCast, TextCast, MoneyCast, MoneyCast, TextCast, TextCast, TextCast, TextCast};
    StatementBatch own(sql);
    // With writes given, the updates are only queued and success is returned; any failure appears
    // when the caller runs that batch.
    StatementBatch &batch = writes ? *writes : own;
    qsizetype from = 0;
    for (const int n : Sql::rowChunks(keys.size())) {
        QVariantList values;
        values.reserve(n * casts.size());
        for (int i = 0; i < n; ++i) {
            const Key &k = keys.at(from + i);
            const StockEffect *e = lastLine.value(k);
            const StockState &s = state[k];
            values << k.first << k.second << s.count.toVariant() << s.cost.toVariant() << e->spName << e->spKg
                   << e->spDw << e->spColor;
        }
        // Each chunk is queued expecting n changed rows, with the message used when fewer change.
        batch.addExpecting(
            QStringLiteral("UPDATE StockInfo SET SpCount = v.column3, SpMoney = v.column4, SpName = v.column5,"
                           " SpKg = v.column6, SpDW = v.column7, SpColor = v.column8 FROM (VALUES %1) AS v"
                           " WHERE StockInfo.StockID = v.column1 AND StockInfo.SpCode = v.column2")
                .arg(Sql::rowsOfPlaceholders(n, casts)),
            values, n, QStringLiteral("stock update did not change all %1 rows").arg(n));
        from += n;
    }
    return writes ? Status::success() : own.run();
}

} // namespace StockLedger
