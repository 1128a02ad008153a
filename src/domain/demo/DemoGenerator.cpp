/*
 * Runs demo generation and turns its result into an account set. run() checks the options and that
 * the set is empty, and sets faster write settings when asked. It then builds master data,
 * documents, settlements and money documents in that order, stops at the first failure, and ends
 * by refreshing planner statistics. For SQLite the set is built in a hidden file under a per-name
 * lock, and it is published and listed only once complete. For PostgreSQL it is built in a
 * temporary database and renamed, unless a prepared database with tables is filled in place;
 * ensureSet creates the default set only when it is missing.
 */
#include "domain/demo/DemoGenerator.h"

#include "domain/demo/GeneratorState.h"

#include "core/pinyin/IMCode.h"
#include "data/AccountSetFiles.h"
#include "data/Connection.h"
#include "data/Tdm.h"
#include "data/Transaction.h"
#include "data/sql/SqlCache.h"
#include "data/sql/Statements.h"
#include "domain/demo/DemoData.h"
#include "domain/documents/DocumentMath.h"
#include "domain/documents/DocumentService.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace Demo {

// Check digit for the first twelve digits: even positions weigh 1 and odd positions weigh 3, and
// the outer % 10 turns a remainder of 0 into 0. For "123456789012" the sum is 92, so the digit is
// (10 − 2) % 10 = 8. The string must hold at least twelve characters.
int ean13CheckDigit(const QString &twelve)
{
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        const int d = twelve.at(i).digitValue();
        sum += (i % 2 == 0) ? d : 3 * d;
    }
    return (10 - sum % 10) % 10;
}

bool isValidEan13(const QString &code)
{
    if (code.size() != 13)
        return false;
    for (const QChar c : code)
        if (!c.isDigit() || c.unicode() > '9')
            return false;
    return ean13CheckDigit(code.left(12)) == code.at(12).digitValue();
}

namespace detail {

Result<Summary> Generator::run()
{
    QElapsedTimer timer;
    timer.start();
    // Negative counts fail; zero is allowed and plans no documents.
    if (m_opt.documents < 0)
        return Result<Summary>::failure(QStringLiteral("单据数量不能为负数。"));
    // An invalid end date makes the history end today.
    if (!m_opt.endDate.isValid())
        m_opt.endDate = QDate::currentDate();
    if (m_dm.appState().OperatorName.isEmpty())
        m_dm.appState().OperatorName = Operator;
    // A failure from checkEmpty ends generation before anything is written.
    if (Status s = checkEmpty(); !s)
        return s;
    const bool sqlite = m_dm.dialect().isSQLite();
    // fastWrites turns off synchronous commits for the run, and the setting is restored below
    // before any failure is returned.
    if (m_opt.fastWrites)
        m_sql.execFixed(sqlite ? QStringLiteral("PRAGMA synchronous=OFF") : QStringLiteral("SET synchronous_commit TO off"));
    // A negative cache_size is in KiB, so this asks for about 64 MiB of page cache.
    if (sqlite)
        m_sql.execFixed(QStringLiteral("PRAGMA cache_size=-65536"));
    // Each step runs only when all the steps before it succeeded.
    Status s = masterData();
    if (s)
        s = documents();
    if (s)
        s = settlements();
    if (s)
        s = moneyDocuments();
    if (m_opt.fastWrites)
        m_sql.execFixed(sqlite ? QStringLiteral("PRAGMA synchronous=FULL") : QStringLiteral("RESET synchronous_commit"));
    if (!s)
        return s;
    // Fresh statistics for the planner, and the log folded into the file.
    m_sql.execFixed(QStringLiteral("ANALYZE"));
    // TRUNCATE copies the write-ahead log into the database file and empties the log.
    if (sqlite)
        m_sql.execFixed(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    m_sum.milliseconds = timer.elapsed();
    return m_sum;
}

} // namespace detail

namespace {

using detail::Generator;
using detail::Operator;

// Adds the set's name to the account-set list if the list file exists and does not list it yet; a
// missing list file counts as success.
Status registerInList(const QString &appPath, const QString &name)
{
    const QString list = AccountSetFiles::listPath(appPath);
    if (!QFileInfo::exists(list))
        return Status::success();
    Connection con;
    if (Status s = con.open(ConnectionConfig::sqliteFile(list)); !s)
        return s;
    const Result<Sql::Row> listed =
        Sql::firstRow(con.database(), QStringLiteral("SELECT DBName FROM MultiDBTable WHERE DBName = ?"), {name});
    if (!listed)
        return listed.status();
    if (listed->found)
        return Status::success();
    // The set is listed with the current time and an empty password.
    return Sql::run(con.database(), QStringLiteral("INSERT INTO MultiDBTable (DBName, DBData, DBPwd, DBNote) VALUES (?, ?, '', ?)"),
                    {name, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                     QStringLiteral("演示数据")});
}

// PostgreSQL: a statement on the server's maintenance database.
Result<bool> serverQuery(const ConnectionConfig &config, const QString &sql, const QVariantList &values = {})
{
    // Each call opens its own connection to the server's maintenance database.
    Connection server;
    if (Status s = server.open(config.withDatabase(QStringLiteral("postgres"))); !s)
        return Result<bool>::failure(QStringLiteral("连接到服务器失败：") + s.error());
    QSqlQuery q = Sql::query(server.database());
    // Statements on databases cannot be prepared: those come without values.
    if (Status s = values.isEmpty() ? Sql::runFixed(q, sql) : Sql::run(q, sql, values); !s)
        return s;
    // Returns the first column of the first row as a bool, or false when there is no row.
    return q.next() ? q.value(0).toBool() : false;
}

// CREATE/ALTER/DROP DATABASE take no parameters: names are quoted as identifiers.
QString quoted(const QString &name)
{
    // Embedded double quotes are doubled, so my"db becomes "my""db".
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

bool databaseExists(const ConnectionConfig &config, const QString &name)
{
    auto r = serverQuery(config, QStringLiteral("SELECT true FROM pg_database WHERE datname = ?"), {name});
    // A failed query counts as absent.
    return r && r.value();
}

bool databaseHasTables(const ConnectionConfig &config)
{
    Connection con;
    if (!con.open(config))
        return true; // unknown: treat as the user's, never dropped
    // Anything but a confirmed count of zero counts as having tables, so only an empty database is
    // dropped and replaced by the rename.
    const Result<QVariant> tables = Sql::value(
        con.database(), QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema = current_schema()"));
    return !tables || tables->isNull() || tables->toInt() > 0;
}

// Generates into the open `dm` and closes it.
Result<Summary> fill(Tdm &dm, const Options &options, const Progress &progress)
{
    Result<Summary> result = Result<Summary>::failure(QString());
    if (Status st = dm.InitVar(); !st)
        result = st;
    else {
        dm.appState().OperatorName = Operator;
        result = generate(dm, options, progress);
    }
    // dm is closed on both paths.
    dm.close();
    return result;
}

// SQLite: the set is generated in a hidden file beside data/<name>.db and
// renamed to it, then registered, only when complete. A lock per name keeps
// two generators apart; the leftovers of a killed one are removed first.
Result<Summary> createSQLiteSet(const StartOptions &start, const Options &options, const Progress &progress)
{
    Tdm dm;
    if (Status st = StartUp::prepareHome(dm, start); !st)
        return st;
    const QString appPath = dm.appState().AppPath;
    const QString name = start.accountSet;
    const QString path = AccountSetFiles::accountSetPath(appPath, name);
    QLockFile lock(appPath + QStringLiteral("data/.") + name + QStringLiteral(".demo.lock"));
    lock.setStaleLockTime(0); // a dead generator's lock is taken over
    // tryLock(0) does not wait, so a lock held by a running generator fails at once.
    if (!lock.tryLock(0))
        return Result<Summary>::failure(QStringLiteral("账套“%1”正在由另一个程序生成。").arg(name));
    // Leftovers of a killed build are removed under the lock, before the existence check.
    AccountSetFiles::removeUnfinishedBuilds(path);
    if (QFileInfo::exists(path))
        return Result<Summary>::failure(QStringLiteral("账套“%1”已存在，不会覆盖：%2").arg(name, path));
    const QString built = AccountSetFiles::buildingPath(path);
    if (Status st = AccountSetFiles::copyTemplate(appPath, built); !st)
        return st;
    Result<Summary> result = Result<Summary>::failure(QString());
    if (Status st = dm.ConnToAccount(ConnectionConfig::sqliteFile(built)); !st)
        result = st;
    else
        result = fill(dm, options, progress);
    // The build is published only after generation has completed.
    if (result)
        if (Status st = AccountSetFiles::publish(built, path); !st)
            return st;
    // On failure the hidden build is removed, so the set's own path never appears.
    if (!result) {
        AccountSetFiles::removeDatabaseFiles(built);
        return result;
    }
    // If listing fails the published files are removed again, so no unlisted set stays behind.
    if (Status st = registerInList(appPath, name); !st) {
        AccountSetFiles::removeDatabaseFiles(path);
        return st;
    }
    return result;
}

// PostgreSQL: a new database (or one without tables) is generated under a
// temporary name and renamed to its own when complete; the leftover of a
// killed run is dropped first. A database the user prepared (with tables
// but no data) is filled in place, as before.
Result<Summary> createPostgresSet(const StartOptions &start, const Options &options, const Progress &progress)
{
    Tdm dm;
    if (Status st = StartUp::prepareHome(dm, start); !st)
        return st;
    const ConnectionConfig config = ConnectionConfig::fromConnInfo(start.pgConnInfo);
    const QString name = config.database.trimmed();
    if (name.isEmpty())
        return Result<Summary>::failure(QStringLiteral("请指定 PostgreSQL 数据库名 (dbname=...)。"));
    const bool exists = databaseExists(config, name);
    // A database that exists and has tables, or cannot be checked, is filled in place, and the
    // generator's own empty check decides whether that may proceed.
    if (exists && databaseHasTables(config)) {
        if (Status st = AccountSetFiles::initPostgres(config); !st)
            return st;
        if (Status st = dm.ConnToAccount(config); !st)
            return st;
        return fill(dm, options, progress);
    }
    const QString building = name + QStringLiteral("__demo_part");
    // PostgreSQL truncates identifiers longer than 63 bytes, so a name that would be cut is
    // refused.
    if (building.toUtf8().size() > 63)
        return Result<Summary>::failure(QStringLiteral("数据库名太长：%1").arg(name));
    // The leftover of a killed run; a live generator's is in use and stays.
    if (auto r = serverQuery(config, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quoted(building))); !r)
        return Result<Summary>::failure(QStringLiteral("账套“%1”可能正在由另一个程序生成：%2").arg(name, r.error()));
    if (Status st = AccountSetFiles::initPostgres(config.withDatabase(building)); !st)
        return st;
    Result<Summary> result = Result<Summary>::failure(QString());
    if (Status st = dm.ConnToAccount(config.withDatabase(building)); !st)
        result = st;
    else
        result = fill(dm, options, progress);
    dm.appState().AccountSetName = name;
    // An existing database reaches this point only when it has no tables, so dropping it to make
    // room for the rename loses nothing.
    if (result && exists) // without tables: it holds nothing
        if (auto r = serverQuery(config, QStringLiteral("DROP DATABASE %1").arg(quoted(name))); !r)
            result = r.status();
    if (result)
        if (auto r = serverQuery(config, QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quoted(building), quoted(name))); !r)
            result = r.status();
    // On any failure the temporary database is dropped, and the result of the drop is ignored.
    if (!result)
        serverQuery(config, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quoted(building)));
    return result;
}

} // namespace

// Generates into an already connected dm, with one Generator per call.
Result<Summary> generate(Tdm &dm, const Options &options, const Progress &progress)
{
    Generator g(dm, options, progress);
    return g.run();
}

Result<Summary> createSet(const StartOptions &start, const QString &setName, const Options &options,
                          const Progress &progress)
{
    StartOptions s = start;
    // A blank or whitespace-only name falls back to SetName.
    s.accountSet = setName.trimmed().isEmpty() ? SetName : setName.trimmed();
    // An empty connection string selects SQLite.
    return s.pgConnInfo.isEmpty() ? createSQLiteSet(s, options, progress) : createPostgresSet(s, options, progress);
}

Status ensureSet(const StartOptions &start, qint64 documents)
{
    // For SQLite an existing default set is kept, and nothing is generated.
    if (start.pgConnInfo.isEmpty()) {
        Tdm dm;
        StartOptions s = start;
        s.accountSet = SetName;
        if (Status st = StartUp::prepareHome(dm, s); !st)
            return st;
        if (QFileInfo::exists(AccountSetFiles::accountSetPath(dm.appState().AppPath, SetName)))
            return Status::success();
    }
    Options options;
    options.documents = documents;
    auto r = createSet(start, SetName, options);
    // A PostgreSQL database that already holds the demo data is used as it is.
    if (!r && !start.pgConnInfo.isEmpty() && r.error().contains(QStringLiteral("账套中已有数据")))
        return Status::success();
    return r.status();
}

} // namespace Demo
