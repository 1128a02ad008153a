#pragma once

#include "core/Status.h"
#include "data/Dialect.h"
#include "data/models/ListColumn.h"
#include "data/search/SqlCondition.h"

#include <QSqlQuery>

#include <functional>
#include <optional>

// What a list shows: the tables after FROM, the page's standing condition,
// and a unique, never-null key that makes every order total (so that rows
// can be paged by key). All of it is program text; values are bound.
struct ListSource
{
    QString from;       // e.g. "ZlCKInfo" or "SXCH a LEFT JOIN ZlCustom b ON a.UnitCode=b.CusCode"
    SqlCondition where; // the page's standing condition (may be empty)
    QString keyExpr;    // e.g. "ID", "a.BillCode"
    // Values of "?" placeholders inside `from` (a list over a statement
    // with values), bound before those of the condition.
    QList<QVariant> fromBinds;
    // The same rows computed all at once (optional). A list whose `from`
    // computes each row on its own (quick to its first window in key order,
    // slow over every row) names here the statement that counts and sums
    // them, reads them all, and serves any order other than the key's.
    QString aggregateFrom;
    QList<QVariant> aggregateFromBinds;
    // The list's first rows, quick to reach where `from` must compute every
    // row before its first (grouped over a long range): `headFrom` gives
    // exactly the rows of `from` whose `headExpr` lies below some bound,
    // every other row of `from` lies at or above it. Ordered ascending by
    // headExpr, a full window of them is the list's first window.
    QString headFrom;
    QList<QVariant> headFromBinds;
    QString headExpr;
    // The rows come from objects only the list's own connection sees
    // (TEMP tables): they are counted there, never on another connection.
    bool connectionLocal = false;
};

// One SQL statement and its positional values.
struct SqlStatement
{
    QString sql;
    QList<QVariant> binds;

    // Prepares, binds and runs `sql` on `q` (forward only), through Sql::run.
    Status exec(QSqlQuery &q) const;
};

// Builds every statement a list runs: its windows of rows (by offset or by
// the key of a neighbouring row), and its row count with the footer sums
// over the same WHERE.
class ListQuery
{
public:
    ListQuery() = default;
    ListQuery(ListSource source, ListColumns columns, Dialect dialect);

    const ListSource &source() const { return m_source; }
    const ListColumns &columns() const { return m_columns; }
    const Dialect &dialect() const { return m_dialect; }

    void setFilter(SqlCondition filter) { m_filter = std::move(filter); }
    const SqlCondition &filter() const { return m_filter; }
    // The standing condition AND the filter: the rows the list shows.
    SqlCondition effectiveWhere() const { return m_source.where.andWith(m_filter); }

    // Sort column (an index into columns(), or -1 for the key alone).
    void setOrder(int column, Qt::SortOrder order);
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_order; }

    // Result layout of window statements: the columns in order, then the key.
    int keyIndex() const { return int(m_columns.size()); }
    int sortValueIndex() const { return m_sortColumn < 0 ? keyIndex() : m_sortColumn; }

    // Rows [offset, offset+limit) in the list's order, or, reversed, the
    // rows counted from the end (the caller reverses them back).
    SqlStatement window(qint64 offset, int limit, bool reversed = false) const;
    // The `limit` rows following the row (sortValue, key) in the list's
    // order (reversed: preceding it, nearest first). Nullopt when the sort
    // value is null (the caller falls back to an offset). The result may
    // miss rows whose sort value is null; callers check the row count.
    std::optional<SqlStatement> after(const QVariant &sortValue, const QVariant &key, int limit,
                                      bool reversed = false) const;
    // Rows [offset, offset+limit) read from the source's headFrom, when the
    // list is ordered ascending by its headExpr (or by the key, when that
    // is the headExpr). They are the list's rows there when `limit` of
    // them come back; fewer say nothing, and window() decides.
    std::optional<SqlStatement> headWindow(qint64 offset, int limit) const;
    // Only the sort value and the key of the row at `offset` (reversed:
    // counted from the end). Skipping many rows this way carries two values
    // per row instead of every column, and walks an index on (column, key)
    // without reading the table; after() then reads the window itself.
    SqlStatement anchor(qint64 offset, bool reversed = false) const;
    // COUNT(*) followed by one sum per column with `sum` set.
    SqlStatement totals() const;
    // Sum value of totals() result column `i` (1-based after COUNT) as money.
    QList<int> sumColumns() const;
    // All rows in order with no limit (small lists, tests).
    SqlStatement all() const;
    // The 1-based position in the list's order of the nearest row, after
    // position `fromPosition` (forward) or before it, whose shown text in
    // one of `columns` contains `text` in any letter case; past the end
    // (or the start) the search goes on from the other end, so the row at
    // `fromPosition` itself comes last. `decimals` gives the places of the
    // numeric kinds as the list shows them. One row, or none; no statement
    // when none of the columns can show the text (letters in a number).
    std::optional<SqlStatement> find(const QList<int> &columns, const QString &text, qint64 fromPosition,
                                     bool forward, const std::function<int(ColumnKind)> &decimals) const;

private:
    // `from` and its values for a statement reading rows in the list's
    // order (`rowWise`: only a window of them) or counting them.
    QString fromClause(bool rowWise) const;
    QList<QVariant> fromBinds(bool rowWise) const;
    bool rowWise() const { return m_sortColumn < 0; }
    QString selectList() const;
    QList<QVariant> selectBinds() const; // the columns' exprBinds, in the select list's order
    QString orderBy(bool reversed) const;
    QString sumExpr(const ListColumn &c) const;
    // The text the list shows for a value of column `c` held in `value`.
    QString shownText(const ListColumn &c, const QString &value, int decimals) const;

    ListSource m_source;
    ListColumns m_columns;
    Dialect m_dialect;
    SqlCondition m_filter;
    int m_sortColumn = -1;
    Qt::SortOrder m_order = Qt::AscendingOrder;
};
