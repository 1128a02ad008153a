/*
 * Runs the integrity check of an account set and opens SQLite files for it to read. run calls the
 * Checker's stages in a fixed order, optionally inside a read transaction of its own that is
 * always rolled back on leaving. It stops at the first stage that returns an error, otherwise
 * returning the collected report. check and replayedStock each build a Checker for one call.
 * ReadOnlyFile opens a file under a unique connection name and makes it unable to write. Before
 * accepting the file it verifies its pages with quick_check and requires a StockInfo table.
 */
#include "domain/integrity/IntegrityCheck.h"

#include "domain/integrity/CheckerState.h"

#include "data/Connection.h"
#include "data/schema/SchemaDef.h"
#include "data/sql/Statements.h"
#include "domain/documents/Document.h"
#include "domain/documents/PostingRule.h"
#include "domain/documents/StockEffect.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

#include <algorithm>

namespace Integrity {

QString Finding::line() const
{
    // For example, category "孤立明细", table "T", no key and text "x" give "[孤立明细] T: x".
    QString s = QStringLiteral("[%1] %2").arg(category, table);
    if (!key.isEmpty())
        s += u' ' + key;
    return s + QStringLiteral(": ") + text;
}

namespace detail {

Result<Report> Checker::run()
{
    if (!m_db.isOpen())
        return Result<Report>::failure(QStringLiteral("账套没有打开。"));
    // Everything below only reads, from one snapshot, so that a program
    // working on the account set meanwhile cannot make it look inconsistent.
    bool snapshot = false;
    // Only Snapshot::Own begins a transaction. If BEGIN fails, the check still runs, without one.
    if (m_snapshot) {
        snapshot = Sql::runFixed(m_db, m_dialect.isPostgres()
                                           ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")
                                           : QStringLiteral("BEGIN DEFERRED"))
                       .ok();
    }
    // Its destructor rolls back on every return below; nothing was written, so the rollback only
    // ends the snapshot.
    struct End
    {
        QSqlDatabase db;
        bool active;
        ~End()
        {
            if (active)
                Sql::runFixed(db, QStringLiteral("ROLLBACK"));
        }
    } end{m_db, snapshot};
    const auto &kinds = DocumentKinds::all();
    int step = 0;
    for (const DocumentKind &k : kinds) {
        progress(QStringLiteral("检查单据"), ++step, kinds.size());
        if (Status s = documents(k); !s)
            return s;
    }
    if (Status s = duplicateNumbers(); !s)
        return s;
    progress(QStringLiteral("检查资料引用"), 0, 0);
    if (Status s = references(); !s)
        return s;
    for (const DocumentKind &k : kinds)
        if (Status s = auditState(k); !s)
            return s;
    // The replay comes before compareStock, because the stock comparison is made against it.
    if (Status s = replay(); !s)
        return s;
    if (Status s = compareStock(); !s)
        return s;
    progress(QStringLiteral("检查结算与帐户"), 0, 0);
    if (Status s = settlements(); !s)
        return s;
    if (Status s = moneyBalances(); !s)
        return s;
    if (Status s = operationLog(); !s)
        return s;
    progress(QStringLiteral("检查订单到货"), 0, 0);
    // Only kinds whose lines carry SpDHQty get the order-progress stage.
    for (const DocumentKind &k : kinds)
        if (k.hasLineColumn(QStringLiteral("SpDHQty")))
            if (Status s = orderProgress(k); !s)
                return s;
    // Findings do not make the result a failure; only a stage's error Status does.
    return m_report;
}

} // namespace detail

using detail::Checker;

Result<Report> check(QSqlDatabase db, const Dialect &dialect, const Progress &progress, Snapshot snapshot)
{
    Checker c(std::move(db), dialect, progress, snapshot == Snapshot::Own);
    return c.run();
}

Result<QMap<StockKey, StockState>> replayedStock(QSqlDatabase db, const Dialect &dialect)
{
    // No progress and no own transaction: the caller's open transaction is read as it is.
    Checker c(std::move(db), dialect, {}, false);
    return c.replayedStock();
}

namespace {
// Qt connection names must be unique. fetchAndAddRelaxed returns the previous value, so each open
// gets its own "qinghe-check-N".
QAtomicInt readOnlyCounter;
} // namespace

// ---- read-only file -------------------------------------------------------------

ReadOnlyFile::~ReadOnlyFile()
{
    close();
}

void ReadOnlyFile::close()
{
    // An empty name means nothing is open, so a second close does nothing.
    if (m_name.isEmpty())
        return;
    m_db.close();
    // The handle is reset before removeDatabase so that no QSqlDatabase still refers to the named
    // connection.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
    m_name.clear();
}

Status ReadOnlyFile::open(const QString &path)
{
    // Any earlier connection is released first, so one object can be opened again.
    close();
    const QFileInfo info(path);
    if (!info.isFile())
        return Status::failure(QStringLiteral("文件不存在：%1").arg(path));
    if (!Connection::looksLikeSQLiteFile(path))
        return Status::failure(QStringLiteral("文件不是有效的账套数据库：%1").arg(path));
    m_name = QStringLiteral("qinghe-check-%1").arg(readOnlyCounter.fetchAndAddRelaxed(1));
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    QString readOnly;
    // Normal locking is used when a WAL file exists or the folder is writable. Otherwise the file
    // is opened immutable through a URI, with the path percent-encoded except for "/".
    if (QFileInfo::exists(path + QStringLiteral("-wal")) || QFileInfo(info.absolutePath()).isWritable()) {
        // With SQLite's normal locking: another workstation may be writing
        // this minute, and the check reads one consistent snapshot of the
        // log and the file (its read transaction). The connection may write
        // nothing (query_only), but is not opened read-only: as the last one
        // to close it removes the log's files it had to create, as every
        // workstation does.
        m_db.setDatabaseName(path);
        // A writer holding a lock is waited on for up to 10000 ms.
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        readOnly = QStringLiteral("PRAGMA query_only = ON");
    } else {
        // A folder we cannot write to holds no log, and nobody writes
        // through one without creating it there: read the file as it is.
        m_db.setDatabaseName(QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/"))
                             + QStringLiteral("?immutable=1"));
        m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
    }
    if (!m_db.open()) {
        const QString error = m_db.lastError().text();
        close();
        return Status::failure(QStringLiteral("文件不能打开：%1（%2）").arg(path, error));
    }
    QSqlQuery q(m_db);
    if (Status s = readOnly.isEmpty() ? Status::success() : Sql::runFixed(q, readOnly); !s) {
        close();
        return Status::failure(QStringLiteral("文件不能打开：%1（%2）").arg(path, s.error()));
    }
    if (Status s = Sql::runFixed(q, QStringLiteral("PRAGMA quick_check")); !s) {
        close();
        return Status::failure(QStringLiteral("文件已损坏：%1（%2）").arg(path, s.error()));
    }
    // quick_check returns a single "ok" row for a sound file. Every other row is a problem, and at
    // most the first 20 are reported.
    QStringList problems;
    while (q.next()) {
        const QString line = q.value(0).toString();
        if (line != QLatin1String("ok"))
            problems.append(line);
    }
    // The query is finished before it is reused for the next statement.
    q.finish();
    if (!problems.isEmpty()) {
        close();
        return Status::failure(QStringLiteral("文件已损坏：%1\n%2").arg(path, problems.mid(0, 20).join(u'\n')));
    }
    // A SQLite file without a StockInfo table is refused as not being an account set.
    if (!Sql::runFixed(q, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'StockInfo'")) || !q.next()
        || q.value(0).toInt() == 0) {
        close();
        return Status::failure(QStringLiteral("文件不是有效的账套数据库：%1").arg(path));
    }
    return Status::success();
}

} // namespace Integrity
