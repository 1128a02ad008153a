#pragma once

#include "core/Money.h"
#include "core/Status.h"
#include "data/models/ColumnFormat.h"
#include "data/models/ListQuery.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QVector>

class Tdm;
class TotalsWorker;

// The one model of every list, query and chooser page: a table over a SQL
// query whose rows are loaded in windows as the view reaches them.
//
// - Opening runs only the first window; the row count and the footer sums
//   (COUNT and SUM over the same WHERE, in the database) are asked for once
//   the first rows are painted, and counted on the account set's counting
//   thread (TotalsWorker) while the view stays usable and rows go on
//   loading here; when they come, the model has all rows. They are counted
//   on this connection instead when another would not see the same rows
//   (an open transaction, TEMP tables, a database in memory).
// - A window not in the cache is loaded when the view asks for one of its
//   rows: by the key of a neighbouring cached row when there is one,
//   otherwise by offset (counted from the nearer end of the list).
// - At most maxCachedWindows() windows are kept; the least recently used
//   go first, so memory does not grow with the rows scrolled past.
// - Every reset bumps a generation; loads queued before it are dropped.
// - Sorting re-queries with ORDER BY.
class ListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int RawRole = Qt::UserRole + 1; // the database value (cached rows only)
    // The row count and sums run this long after the first rows, so that
    // the view paints them first.
    static constexpr int TotalsDelayMs = 30;

    explicit ListModel(Tdm &dm, QObject *parent = nullptr);
    ~ListModel() override;

    // Declaration by the page.
    void setColumns(ListColumns columns);
    const ListColumns &columns() const { return m_columns; }
    void setSource(ListSource source);
    const ListSource &source() const { return m_query.source(); }
    int columnOf(const QString &field) const;

    // The page's current search / class condition (AND the standing one).
    void setFilter(SqlCondition filter);
    const SqlCondition &filter() const { return m_query.filter(); }
    SqlCondition effectiveWhere() const { return m_query.effectiveWhere(); }
    // The statements this list runs, with its current filter and order.
    const ListQuery &query() const { return m_query; }

    // (Re)runs the query. A failure leaves an empty list and the message.
    Status reload();
    bool isOpen() const { return m_open; }
    const Status &lastStatus() const { return m_status; }

    // Row count and footer sums.
    bool totalsKnown() const { return m_totalsKnown; }
    // Being counted on the counting thread.
    bool totalsPending() const;
    // Waits for them (or computes them here) when not known yet: for
    // callers that need the figures now (export, print, find, the last row).
    void ensureTotals();
    qint64 totalRows() const { return m_totalsKnown ? m_total : m_rows; }
    Money columnSum(int column) const { return m_sums.value(column); }
    bool isSumColumn(int column) const;
    // The formatted sum, "统计中…" while it is being counted, empty for
    // other columns.
    QString footerText(int column) const;
    static QString countingText() { return QStringLiteral("统计中…"); }

    // Values of any row; loads its window now when needed.
    QVariant value(int row, int column);
    QVariant value(int row, const QString &field);
    QString text(int row, int column);
    const ColumnFormat &format() const { return m_format; }
    QString formatValue(int column, const QVariant &raw) const;

    // The grid's find: the nearest row after `fromRow` (forward) or before
    // it whose text in one of `columns`, as the list shows it, contains
    // `text` in any letter case, searched by the database in the list's
    // order; past the last (first) row it goes on from the other end, so
    // `fromRow` itself is found last. -1 when no row matches or the search
    // failed (then `error` says why). The rows are counted first when the
    // row found lies beyond the rows loaded so far.
    int findRow(const QList<int> &columns, const QString &text, int fromRow, bool forward, Status *error = nullptr);

    // Windowing parameters and state (tests, benchmarks).
    void setWindowSize(int rows) { m_windowSize = qMax(16, rows); }
    int windowSize() const { return m_windowSize; }
    void setMaxCachedWindows(int n) { m_maxWindows = qMax(2, n); }
    int maxCachedWindows() const { return m_maxWindows; }
    int cachedWindows() const { return int(m_cache.size()); }
    quint64 generation() const { return m_generation; }
    // Loads the windows requested by data() now instead of from the event loop.
    void processPendingLoads();
    int statementsRun() const { return m_statements; }

    // QAbstractItemModel
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return m_query.sortColumn(); }
    Qt::SortOrder sortOrder() const { return m_query.sortOrder(); }

signals:
    void totalsChanged();
    void loadFailed(const QString &message);
    // Around work the database does for the list while the user waits
    // (windows a view asked for, the row count and sums): views show a
    // busy cursor meanwhile.
    void busy(bool on);

private:
    using Row = QVector<QVariant>;
    struct Window
    {
        QVector<Row> rows;
        quint64 lastUse = 0;
    };

    void rebuildQuery();
    Status reset();
    int rowsInWindow(int w) const;
    bool loadWindow(int w);
    // A window more than a few windows from both ends: see ListQuery::anchor().
    bool loadByAnchor(qint64 offset, int expected, QVector<Row> &rows);
    bool runRows(const SqlStatement &st, QVector<Row> &out);
    // The window at `offset` in the list's order, through the source's head
    // where it has one.
    bool runWindow(qint64 offset, QVector<Row> &out);
    void storeWindow(int w, QVector<Row> rows);
    const Row *cachedRow(int row) const;
    void requestWindow(int w) const;
    // The count and sums: on the counting thread where it sees the same
    // rows, otherwise here.
    void requestTotals();
    TotalsWorker *workerForTotals() const;
    void onTotalsAnswered(quint64 ticket, bool ok, const QString &error, const QVariantList &values);
    void dropTotalsRequest();
    void computeTotals(); // on this connection, now
    void applyTotals(const QVariantList &row);
    void fail(const QString &message);

    Tdm &m_dm;
    ListColumns m_columns;
    ListQuery m_query;
    ColumnFormat m_format;

    bool m_open = false;
    Status m_status;
    int m_rows = 0;            // rows the model reports
    bool m_moreAvailable = false;
    bool m_totalsKnown = false;
    qint64 m_total = 0;
    QHash<int, Money> m_sums;
    QPointer<TotalsWorker> m_worker;
    quint64 m_totalsTicket = 0; // the request whose answer is awaited

    int m_windowSize = 256;
    int m_maxWindows = 48;
    mutable QHash<int, Window> m_cache;
    mutable quint64 m_useCounter = 0;
    mutable QSet<int> m_pending;
    mutable bool m_loadScheduled = false;
    quint64 m_generation = 0;
    int m_statements = 0;
    int m_signalDepth = 0;
    bool m_fetchMoreScheduled = false;
};
