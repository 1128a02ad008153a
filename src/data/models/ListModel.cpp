/*
 * A Qt table model that shows a list query without reading it whole. Rows are held in a cache of
 * fixed-size windows keyed by window number. data() serves cached rows only; for a missing window
 * it queues a load that runs from the event loop and then emits dataChanged. The row count grows
 * by fetchMore until the count and the column sums arrive, either from a TotalsWorker or computed
 * on this connection, and then all remaining rows are inserted at once. A generation number,
 * bumped on each reset, makes delayed timers for an older query do nothing.
 */
#include "data/models/ListModel.h"

#include "data/Tdm.h"
#include "data/TotalsWorker.h"
#include "data/sql/ConnectionHandle.h"

#include <QSqlError>
#include <QSqlRecord>
#include <QTimer>

#include <algorithm>

namespace {

// Emits busy(true) now and busy(false) however the scope is left.
class BusyScope
{
public:
    explicit BusyScope(ListModel *m) : m_model(m) { emit m_model->busy(true); }
    ~BusyScope() { emit m_model->busy(false); }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    ListModel *m_model;
};
// Marks the emission of a structure change: a slot that asks for more rows
// meanwhile gets them from the event loop, after the change is complete.
struct SignalGuard
{
    explicit SignalGuard(int &depth) : d(depth) { ++d; }
    ~SignalGuard() { --d; }
    int &d;
};
} // namespace

// The display formats are read from the settings here and again on every reload().
ListModel::ListModel(Tdm &dm, QObject *parent) : QAbstractTableModel(parent), m_dm(dm), m_format(dm.settings()) {}

ListModel::~ListModel()
{
    // Withdraws any outstanding totals request from the worker before the model goes.
    dropTotalsRequest();
}

void ListModel::setColumns(ListColumns columns)
{
    { SignalGuard g(m_signalDepth); beginResetModel(); }
    // New columns change the shape of each row, so the cached rows and any totals request are
    // dropped. The model is left closed with no rows until the next reload().
    m_columns = std::move(columns);
    dropTotalsRequest();
    // Bumping the generation makes timers and queued loads scheduled for the old columns do
    // nothing.
    ++m_generation;
    m_cache.clear();
    m_rows = 0;
    m_open = false;
    // rebuildQuery() keeps the source, the filter and, where still valid, the sort.
    rebuildQuery();
    { SignalGuard g(m_signalDepth); endResetModel(); }
}

void ListModel::setSource(ListSource source)
{
    { SignalGuard g(m_signalDepth); beginResetModel(); }
    const SqlCondition filter = m_query.filter();
    // Only the filter is carried over to the new source; unlike in rebuildQuery(), the sort column
    // and order are not.
    m_query = ListQuery(std::move(source), m_columns, m_dm.dialect());
    m_query.setFilter(filter);
    dropTotalsRequest();
    ++m_generation;
    m_cache.clear();
    m_rows = 0;
    m_open = false;
    { SignalGuard g(m_signalDepth); endResetModel(); }
}

void ListModel::rebuildQuery()
{
    const int sortCol = m_query.sortColumn();
    const Qt::SortOrder order = m_query.sortOrder();
    const SqlCondition filter = m_query.filter();
    m_query = ListQuery(m_query.source(), m_columns, m_dm.dialect());
    m_query.setFilter(filter);
    // A sort column past the new column list becomes -1 rather than pointing at another field.
    m_query.setOrder(sortCol < m_columns.size() ? sortCol : -1, order);
}

// Field names match without regard to case; the result is -1 when none matches.
int ListModel::columnOf(const QString &field) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void ListModel::setFilter(SqlCondition filter)
{
    // The filter takes effect at the next reload(); the rows shown do not change here.
    m_query.setFilter(std::move(filter));
}

Status ListModel::reload()
{
    // Reading the settings again lets a changed display format show after the reload.
    m_format = ColumnFormat(m_dm.settings());
    { SignalGuard g(m_signalDepth); beginResetModel(); }
    const Status s = reset();
    { SignalGuard g(m_signalDepth); endResetModel(); }
    // A failure both emits loadFailed and is returned. totalsChanged is emitted either way, so the
    // footer drops the old sums.
    if (!s)
        emit loadFailed(s.error());
    emit totalsChanged();
    return s;
}

// Clears every cached row, pending load and total, reads the first window, and schedules the
// totals. If the first read fails, the model stays closed with zero rows and m_status holds the
// error.
Status ListModel::reset()
{
    dropTotalsRequest();
    ++m_generation;
    m_cache.clear();
    m_pending.clear();
    m_rows = 0;
    m_total = 0;
    m_sums.clear();
    m_totalsKnown = false;
    m_moreAvailable = false;
    m_open = false;
    QVector<Row> first;
    if (!runWindow(0, first))
        return m_status;
    m_open = true;
    m_status = Status::success();
    m_rows = int(first.size());
    // A full first window means more rows may follow, which fetchMore then reads. Example: with a
    // window size of 100, reading 100 rows sets the flag and reading 37 clears it.
    m_moreAvailable = first.size() == m_windowSize;
    storeWindow(0, std::move(first));
    // The count and the sums come next, once the first rows are painted.
    const quint64 gen = m_generation;
    // The timer rechecks the generation, the known totals and the ticket, since a reload() or
    // ensureTotals() may have come first.
    QTimer::singleShot(TotalsDelayMs, this, [this, gen] {
        if (gen == m_generation && !m_totalsKnown && m_totalsTicket == 0)
            requestTotals();
    });
    return m_status;
}

void ListModel::fail(const QString &message)
{
    m_status = Status::failure(message);
}

bool ListModel::runWindow(qint64 offset, QVector<Row> &out)
{
    // The source's head first: a full window of it holds the list's rows
    // there; short of one, they may lie beyond it.
    if (const auto head = m_query.headWindow(offset, m_windowSize)) {
        if (!runRows(*head, out))
            return false;
        if (out.size() == m_windowSize)
            return true;
        out.clear();
    }
    // This window runs over the whole query; out holds only the rows of the statement that
    // produced the answer.
    return runRows(m_query.window(offset, m_windowSize), out);
}

bool ListModel::runRows(const SqlStatement &st, QVector<Row> &out)
{
    QSqlQuery q = m_dm.query();
    // m_statements counts every statement the model runs.
    ++m_statements;
    if (Status s = st.exec(q); !s) {
        fail(s.error());
        return false;
    }
    const int n = q.record().count();
    while (q.next()) {
        Row r(n);
        for (int i = 0; i < n; ++i)
            r[i] = q.value(i);
        out.append(std::move(r));
    }
    return true;
}

// Makes the totals known now, blocking until they are. A request already at the worker is waited
// for; if there is none, or the worker failed, they are computed on this connection. Does nothing
// before the first read or once the totals are known.
void ListModel::ensureTotals()
{
    if (!m_open || m_totalsKnown)
        return;
    const BusyScope busyNow(this);
    const quint64 ticket = m_totalsTicket;
    // The ticket is cleared first, so an answered signal for it that arrives later is ignored by
    // onTotalsAnswered.
    m_totalsTicket = 0;
    if (ticket != 0 && m_worker) {
        const std::optional<TotalsWorker::Answer> answer = m_worker->wait(ticket);
        if (answer && answer->status) {
            applyTotals(answer->values);
            return;
        }
    }
    // Not started yet, or failed there: counted here.
    computeTotals();
}

bool ListModel::totalsPending() const
{
    // True while a request is at a worker and the worker pointer is still set.
    return m_totalsTicket != 0 && !m_worker.isNull();
}

TotalsWorker *ListModel::workerForTotals() const
{
    // Rows only this connection sees are counted on it: its TEMP tables,
    // and what it wrote in a transaction still open.
    if (m_query.source().connectionLocal || ConnectionHandle::inTransaction(m_dm.ADOCon()))
        return nullptr;
    TotalsWorker *worker = TotalsWorker::forConnection(m_dm.ADOCon(), m_dm.connectionConfig());
    // A worker that cannot be used also means the totals are counted on this connection.
    return worker && worker->isUsable() ? worker : nullptr;
}

// Sends the totals statement to the worker for this connection, or computes it here, busy, when no
// worker may be used.
void ListModel::requestTotals()
{
    TotalsWorker *worker = workerForTotals();
    if (!worker) {
        const BusyScope busyNow(this);
        computeTotals();
        return;
    }
    // The model listens to one worker at a time; on a change of worker, the old worker's signals
    // to this model are disconnected.
    if (m_worker != worker) {
        if (m_worker)
            disconnect(m_worker, nullptr, this, nullptr);
        m_worker = worker;
        connect(worker, &TotalsWorker::answered, this, &ListModel::onTotalsAnswered);
    }
    ++m_statements;
    // The nonzero ticket identifies this request; each answered signal is matched against it.
    m_totalsTicket = worker->submit(this, m_query.totals());
    if (m_totalsTicket == 0) { // stopping: the set is being closed
        const BusyScope busyNow(this);
        computeTotals();
        return;
    }
    emit totalsChanged(); // the footer says they are being counted
}

void ListModel::onTotalsAnswered(quint64 ticket, bool ok, const QString &error, const QVariantList &values)
{
    Q_UNUSED(error)
    if (ticket == 0 || ticket != m_totalsTicket)
        return; // for a list since reloaded, or already waited for
    // Clearing the ticket first keeps a second answer for the same ticket from being applied.
    m_totalsTicket = 0;
    if (ok) {
        applyTotals(values);
        return;
    }
    if (!m_dm.isOpen())
        return; // stopped by closing the account set
    // Counted here again: a failure is then reported as this connection
    // sees it, and rows the other connection could not read are counted.
    const BusyScope busyNow(this);
    computeTotals();
}

void ListModel::dropTotalsRequest()
{
    // Clearing the ticket makes any answer already queued for it be ignored.
    if (m_totalsTicket != 0 && m_worker)
        m_worker->withdraw(this);
    m_totalsTicket = 0;
}

// Runs the count and sums synchronously on this connection. A failure sets m_status, emits
// loadFailed and leaves the totals unknown.
void ListModel::computeTotals()
{
    QSqlQuery q = m_dm.query();
    ++m_statements;
    const SqlStatement st = m_query.totals();
    const Status run = st.exec(q);
    if (!run || !q.next()) {
        // If the statement ran but returned no row, the error comes from the query.
        fail(run ? q.lastError().text() : run.error());
        emit loadFailed(m_status.error());
        return;
    }
    QVariantList row;
    for (int i = 0, n = q.record().count(); i < n; ++i)
        row.append(q.value(i));
    applyTotals(row);
}

// Column 0 of the row is the row count, and columns 1 onward are the sums in the order of
// sumColumns(). Integer sums are taken with Money::fromVariant, the others through
// Dialect::moneyFromScaledSum.
void ListModel::applyTotals(const QVariantList &row)
{
    const qint64 count = row.value(0).toLongLong();
    const QList<int> sumCols = m_query.sumColumns();
    m_sums.clear();
    for (int i = 0; i < sumCols.size(); ++i) {
        const QVariant v = row.value(i + 1);
        const ListColumn &c = m_columns.at(sumCols.at(i));
        m_sums.insert(sumCols.at(i), c.kind == ColumnKind::Integer ? Money::fromVariant(v)
                                                                   : Dialect::moneyFromScaledSum(v));
    }
    // Qt views hold row numbers as int.
    const int target = int(qMin<qint64>(count, std::numeric_limits<int>::max() - 1));
    // Example: a count of 3,000,000,000 is cut to INT_MAX - 1.
    m_total = target;
    m_totalsKnown = true;
    m_moreAvailable = false;
    // When the count exceeds the rows fetched so far, the missing rows are inserted at once; their
    // values load by window as they are shown.
    if (target > m_rows) {
        { SignalGuard g(m_signalDepth); beginInsertRows({}, m_rows, target - 1); }
        m_rows = target;
        { SignalGuard g(m_signalDepth); endInsertRows(); }
    } else if (target < m_rows) {
        // Rows went away since the first window was read.
        { SignalGuard g(m_signalDepth); beginRemoveRows({}, target, m_rows - 1); }
        m_rows = target;
        // Example: with 100-row windows and a target of 250, lastWindow is 2, so windows 2 and up
        // are dropped because window 2 now ends early. A target of 0 gives -1 and drops every
        // window.
        const int lastWindow = target == 0 ? -1 : (target - 1) / m_windowSize;
        for (auto it = m_cache.begin(); it != m_cache.end();) {
            if (it.key() >= lastWindow)
                it = m_cache.erase(it);
            else
                ++it;
        }
        { SignalGuard g(m_signalDepth); endRemoveRows(); }
    }
    emit totalsChanged();
}

bool ListModel::isSumColumn(int column) const
{
    return column >= 0 && column < m_columns.size() && m_columns.at(column).sum;
}

// A column that is not summed gets no footer. Before the totals arrive, the footer shows
// countingText while a worker request is pending and is blank otherwise. Integer sums are the raw
// value divided by Money::Scale, and sums of non-numeric columns are formatted as money.
QString ListModel::footerText(int column) const
{
    if (!isSumColumn(column))
        return {};
    if (!m_totalsKnown)
        return totalsPending() ? countingText() : QString();
    const ListColumn &c = m_columns.at(column);
    const Money sum = m_sums.value(column);
    if (c.kind == ColumnKind::Integer)
        return QString::number(sum.raw() / Money::Scale);
    const ColumnKind kind = isNumericKind(c.kind) ? c.kind : ColumnKind::Money;
    return m_format.text(kind, sum.toVariant());
}

int ListModel::rowsInWindow(int w) const
{
    // Example: 250 rows with a window size of 100 give window 2 50 rows and window 3 none.
    const qint64 start = qint64(w) * m_windowSize;
    return int(qBound<qint64>(0, qint64(m_rows) - start, qint64(m_windowSize)));
}

// Stores the window as the most recently used, then evicts the least recently used others until at
// most m_maxWindows remain. The window just stored is never evicted.
void ListModel::storeWindow(int w, QVector<Row> rows)
{
    Window win;
    win.rows = std::move(rows);
    win.lastUse = ++m_useCounter;
    m_cache.insert(w, std::move(win));
    while (m_cache.size() > m_maxWindows) {
        auto oldest = m_cache.end();
        for (auto it = m_cache.begin(); it != m_cache.end(); ++it)
            if (it.key() != w && (oldest == m_cache.end() || it->lastUse < oldest->lastUse))
                oldest = it;
        if (oldest == m_cache.end())
            break;
        m_cache.erase(oldest);
    }
}

// Tries, in order, a keyset read from a cached neighbouring window, an anchor row read by offset,
// and then a plain offset read from the nearer end. The keyset reads need the totals known, so
// that the expected size is final. Returns false for an empty window or when the last read fails.
bool ListModel::loadWindow(int w)
{
    const int expected = rowsInWindow(w);
    if (expected <= 0)
        return false;
    const qint64 offset = qint64(w) * m_windowSize;
    const int sortIdx = m_query.sortValueIndex();
    const int keyIdx = m_query.keyIndex();
    QVector<Row> rows;
    bool done = false;

    // By the key of the row before this window, or after it (read backwards).
    if (m_totalsKnown) {
        auto prev = m_cache.constFind(w - 1);
        // Only a full previous window is used, so that its last row is the row just before this
        // window.
        if (prev != m_cache.constEnd() && prev->rows.size() == m_windowSize) {
            const Row &last = prev->rows.constLast();
            if (auto st = m_query.after(last.value(sortIdx), last.value(keyIdx), expected)) {
                done = runRows(*st, rows) && rows.size() == expected;
                if (!done)
                    rows.clear();
            }
        }
        auto next = m_cache.constFind(w + 1);
        // Reading backwards from the next window needs this window to be full; a short window is
        // the last one and has no next.
        if (!done && next != m_cache.constEnd() && !next->rows.isEmpty() && expected == m_windowSize) {
            const Row &first = next->rows.constFirst();
            if (auto st = m_query.after(first.value(sortIdx), first.value(keyIdx), expected, true)) {
                done = runRows(*st, rows) && rows.size() == expected;
                if (done)
                    std::reverse(rows.begin(), rows.end());
                else
                    rows.clear();
            }
        }
    }
    // From the fifth window on (an offset of at least four windows), the anchor path is tried
    // before a plain offset read.
    if (!done && offset >= 4 * qint64(m_windowSize))
        done = loadByAnchor(offset, expected, rows);
    if (!done) {
        rows.clear();
        // By offset, from whichever end of the list is nearer.
        if (m_totalsKnown && offset > m_total / 2) {
            const qint64 fromEnd = m_total - (offset + expected);
            if (!runRows(m_query.window(qMax<qint64>(0, fromEnd), expected, true), rows))
                return false;
            std::reverse(rows.begin(), rows.end());
        } else if (!runWindow(offset, rows)) {
            return false;
        }
    }
    // A read that returns extra rows is cut, so the window never holds rows past m_rows.
    if (rows.size() > expected)
        rows.resize(expected);
    storeWindow(w, std::move(rows));
    return true;
}

// Reads one row by offset just outside the window, then reads the window's rows by key from it.
// Example from the start: offset 400 gives skip 399, and the rows after the anchor are rows 400
// onward. From the end: a total of 1000, offset 800 and 100 expected give skip 99 counted from the
// end, the anchor being row 900.
bool ListModel::loadByAnchor(qint64 offset, int expected, QVector<Row> &rows)
{
    // The row just outside the window, on the side of the nearer end: its
    // sort value and key, then the window's rows next to it by key.
    const bool fromEnd = m_totalsKnown && offset > m_total / 2;
    const qint64 skip = fromEnd ? m_total - (offset + expected) - 1 : offset - 1;
    // A negative skip means the window touches an end of the list, where no row lies outside it.
    if (skip < 0)
        return false;
    QSqlQuery q = m_dm.query();
    ++m_statements;
    const SqlStatement anchor = m_query.anchor(skip, fromEnd);
    if (!anchor.exec(q) || !q.next())
        return false;
    const auto st = m_query.after(q.value(0), q.value(1), expected, fromEnd);
    // Any shortfall rejects the rows, so the caller falls back to an offset read.
    if (!st || !runRows(*st, rows) || rows.size() != expected) {
        rows.clear();
        return false;
    }
    if (fromEnd)
        std::reverse(rows.begin(), rows.end());
    return true;
}

// Returns null when the window is not loaded or holds fewer rows than the index needs. A hit
// refreshes the window's use stamp, which storeWindow's eviction relies on.
const ListModel::Row *ListModel::cachedRow(int row) const
{
    const int w = row / m_windowSize;
    auto it = m_cache.find(w);
    if (it == m_cache.end())
        return nullptr;
    const int i = row - w * m_windowSize;
    if (i >= it->rows.size())
        return nullptr;
    it->lastUse = ++m_useCounter;
    return &it->rows.at(i);
}

// Collects the windows asked for during painting and loads them in one zero-delay timer; requests
// made before it fires only add to the set.
void ListModel::requestWindow(int w) const
{
    m_pending.insert(w);
    if (m_loadScheduled)
        return;
    m_loadScheduled = true;
    auto *self = const_cast<ListModel *>(this);
    const quint64 gen = m_generation;
    // The load runs from the event loop, so data() itself never runs SQL or changes the model's
    // rows.
    QTimer::singleShot(0, self, [self, gen] {
        self->m_loadScheduled = false;
        if (gen != self->m_generation) { // requested before a reset
            self->m_pending.clear();
            return;
        }
        self->processPendingLoads();
    });
}

// Loads the pending windows in ascending order, emitting dataChanged for each window's rows. A
// failed load emits loadFailed and drops the rest of the batch.
void ListModel::processPendingLoads()
{
    QList<int> windows(m_pending.begin(), m_pending.end());
    m_pending.clear();
    std::sort(windows.begin(), windows.end());
    // A fast drag can ask for many windows; the last ones asked for are on
    // screen, the cache holds at most maxCachedWindows().
    if (windows.size() > m_maxWindows / 2)
        windows = windows.mid(windows.size() - m_maxWindows / 2);
    const BusyScope busyNow(this);
    for (int w : windows) {
        // Windows loaded in the meantime, or beyond the row count, are skipped.
        if (m_cache.contains(w) || rowsInWindow(w) <= 0)
            continue;
        if (!loadWindow(w)) {
            emit loadFailed(m_status.error());
            return;
        }
        const int first = w * m_windowSize;
        emit dataChanged(index(first, 0), index(first + rowsInWindow(w) - 1, columnCount() - 1));
    }
}

// Unlike data(), this reads synchronously: a missing window is loaded at once. A row out of range
// or a failed load gives a null QVariant.
QVariant ListModel::value(int row, int column)
{
    if (row < 0 || row >= m_rows || column < 0 || column > m_columns.size())
        return {};
    const Row *r = cachedRow(row);
    if (!r) {
        if (!loadWindow(row / m_windowSize))
            return {};
        r = cachedRow(row);
    }
    return r ? r->value(column) : QVariant();
}

// Searches in SQL. The statement returns the 1-based position of the next matching row after
// fromRow in the current order, in the given direction, with decimals passed so numbers match as
// shown. Returns -1 when nothing is found or the statement fails (the failure goes to error when
// given). It also returns -1 when the match lies beyond the known rows.
int ListModel::findRow(const QList<int> &columns, const QString &text, int fromRow, bool forward, Status *error)
{
    if (error)
        *error = Status::success();
    if (!m_open || text.isEmpty() || columns.isEmpty())
        return -1;
    const std::optional<SqlStatement> st = m_query.find(columns, text, qint64(fromRow) + 1, forward,
                                                        [this](ColumnKind kind) { return m_format.decimals(kind); });
    if (!st)
        return -1;
    const BusyScope busyNow(this);
    QSqlQuery q = m_dm.query();
    ++m_statements;
    if (const Status s = st->exec(q); !s || !q.next()) {
        if (error && !s)
            *error = s;
        return -1;
    }
    const qint64 row = q.value(0).toLongLong() - 1;
    // A match past the fetched rows makes the totals known first, so the row exists in the model
    // before it is returned.
    if (row >= m_rows)
        ensureTotals();
    return row >= 0 && row < m_rows ? int(row) : -1;
}

QVariant ListModel::value(int row, const QString &field)
{
    return value(row, columnOf(field));
}

QString ListModel::formatValue(int column, const QVariant &raw) const
{
    // A column out of range falls back to the value's plain string.
    if (column < 0 || column >= m_columns.size())
        return raw.toString();
    return m_format.text(m_columns.at(column).kind, raw);
}

QString ListModel::text(int row, int column)
{
    return formatValue(column, value(row, column));
}

int ListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int ListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ListColumn &c = m_columns.at(index.column());
    if (role == Qt::TextAlignmentRole)
        return int((isNumericKind(c.kind) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    // Only the display, tooltip and RawRole roles carry values; RawRole returns the database value
    // unformatted.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != RawRole)
        return {};
    const Row *r = cachedRow(index.row());
    if (!r) {
        // A row not yet cached shows empty until its window loads and dataChanged repaints it.
        requestWindow(index.row() / m_windowSize);
        return {};
    }
    const QVariant &v = r->at(index.column());
    if (role == RawRole)
        return v;
    return m_format.text(c.kind, v);
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < m_columns.size()) {
        if (role == Qt::DisplayRole)
            return m_columns.at(section).caption;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
    }
    // Row headers are numbered from 1.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return {};
}

Qt::ItemFlags ListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

bool ListModel::canFetchMore(const QModelIndex &parent) const
{
    // Rows can be fetched only until the totals are known, since applyTotals inserts all remaining
    // rows.
    return !parent.isValid() && m_open && !m_totalsKnown && m_moreAvailable;
}

void ListModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // When called during a begin/end emission, the fetch is deferred to the event loop, scheduled
    // once, and dropped if the list is reset meanwhile.
    if (m_signalDepth > 0) {
        if (!m_fetchMoreScheduled) {
            m_fetchMoreScheduled = true;
            const quint64 gen = m_generation;
            QTimer::singleShot(0, this, [this, gen] {
                m_fetchMoreScheduled = false;
                if (gen == m_generation)
                    fetchMore({});
            });
        }
        return;
    }
    // The next window starts at m_rows, which stays a multiple of the window size while
    // m_moreAvailable holds, since only a full window sets it. Example: 200 rows with a window
    // size of 100 read window 2 at offset 200.
    const int w = m_rows / m_windowSize;
    QVector<Row> rows;
    if (!runWindow(qint64(w) * m_windowSize, rows)) {
        m_moreAvailable = false;
        emit loadFailed(m_status.error());
        return;
    }
    m_moreAvailable = rows.size() == m_windowSize;
    if (rows.isEmpty())
        return;
    const int n = int(rows.size());
    { SignalGuard g(m_signalDepth); beginInsertRows({}, m_rows, m_rows + n - 1); }
    storeWindow(w, std::move(rows));
    m_rows += n;
    { SignalGuard g(m_signalDepth); endInsertRows(); }
}

void ListModel::sort(int column, Qt::SortOrder order)
{
    // A column past the list, or one that is not sortable, leaves the order unchanged; a negative
    // column is passed on as it is.
    if (column >= m_columns.size() || (column >= 0 && !m_columns.at(column).sortable)) {
        emit layoutChanged(); // views put their sort marker back
        return;
    }
    m_query.setOrder(column, order);
    // A closed model keeps the new order for its next reload().
    if (m_open)
        reload();
}
