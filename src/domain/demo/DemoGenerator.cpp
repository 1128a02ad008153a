#include "domain/demo/DemoGenerator.h"

#include "domain/demo/GeneratorState.h"

#include "core/pinyin/IMCode.h"
#include "data/AccountSetFiles.h"
#include "data/Connection.h"
#include "data/Tdm.h"
#include "data/Transaction.h"
#include "domain/demo/DemoData.h"
#include "domain/documents/DocumentMath.h"
#include "domain/documents/DocumentService.h"
#include "domain/documents/SqlCache.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace Demo {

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
    if (m_opt.documents < 0)
        return Result<Summary>::failure(QStringLiteral("单据数量不能为负数。"));
    if (!m_opt.endDate.isValid())
        m_opt.endDate = QDate::currentDate();
    if (m_dm.appState().OperatorName.isEmpty())
        m_dm.appState().OperatorName = Operator;
    if (Status s = checkEmpty(); !s)
        return s;
    const bool sqlite = m_dm.dialect().isSQLite();
    if (m_opt.fastWrites)
        m_sql.execFixed(sqlite ? QStringLiteral("PRAGMA synchronous=OFF") : QStringLiteral("SET synchronous_commit TO off"));
    if (sqlite)
        m_sql.execFixed(QStringLiteral("PRAGMA cache_size=-65536"));
    Status s = masterData();
    if (s)
        s = documents();
    if (m_opt.fastWrites)
        m_sql.execFixed(sqlite ? QStringLiteral("PRAGMA synchronous=FULL") : QStringLiteral("RESET synchronous_commit"));
    if (!s)
        return s;
    // Fresh statistics for the planner, and the log folded into the file.
    m_sql.execFixed(QStringLiteral("ANALYZE"));
    if (sqlite)
        m_sql.execFixed(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    m_sum.milliseconds = timer.elapsed();
    return m_sum;
}

} // namespace detail

namespace {

using detail::Generator;
using detail::Operator;

Status registerInList(const QString &appPath, const QString &name)
{
    const QString list = AccountSetFiles::listPath(appPath);
    if (!QFileInfo::exists(list))
        return Status::success();
    Connection con;
    if (Status s = con.open(ConnectionConfig::sqliteFile(list)); !s)
        return s;
    QSqlQuery q(con.database());
    q.prepare(QStringLiteral("SELECT DBName FROM MultiDBTable WHERE DBName = ?"));
    q.addBindValue(name);
    if (!q.exec())
        return Status::failure(q.lastError().text());
    if (q.next())
        return Status::success();
    q.prepare(QStringLiteral("INSERT INTO MultiDBTable (DBName, DBData, DBPwd, DBNote) VALUES (?, ?, '', ?)"));
    q.addBindValue(name);
    q.addBindValue(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    q.addBindValue(QStringLiteral("演示数据"));
    if (!q.exec())
        return Status::failure(q.lastError().text());
    return Status::success();
}

void removeSetFiles(const QString &path)
{
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QString::fromLatin1(suffix));
}

} // namespace

Result<Summary> generate(Tdm &dm, const Options &options, const Progress &progress)
{
    Generator g(dm, options, progress);
    return g.run();
}

Result<Summary> createSet(const StartOptions &start, const QString &setName, const Options &options,
                          const Progress &progress)
{
    StartOptions s = start;
    s.accountSet = setName.trimmed().isEmpty() ? SetName : setName.trimmed();
    QString createdFile;
    Result<Summary> result = Result<Summary>::failure(QString());
    {
        Tdm dm;
        if (Status st = StartUp::prepareHome(dm, s); !st)
            return st;
        if (s.pgConnInfo.isEmpty()) {
            const QString path = AccountSetFiles::accountSetPath(dm.appState().AppPath, s.accountSet);
            if (QFileInfo::exists(path))
                return Result<Summary>::failure(
                    QStringLiteral("账套“%1”已存在，不会覆盖：%2").arg(s.accountSet, path));
            if (Status st = AccountSetFiles::createFromTemplate(dm.appState().AppPath, s.accountSet); !st)
                return st;
            createdFile = path;
        } else if (Status st = AccountSetFiles::initPostgres(ConnectionConfig::fromConnInfo(s.pgConnInfo)); !st) {
            return st;
        }
        if (Status st = StartUp::openAccountSet(dm, s); !st) {
            result = st;
        } else {
            dm.appState().OperatorName = Operator;
            result = generate(dm, options, progress);
        }
        dm.close();
        if (result && !createdFile.isEmpty())
            if (Status st = registerInList(dm.appState().AppPath, s.accountSet); !st)
                result = st;
    }
    if (!result && !createdFile.isEmpty())
        removeSetFiles(createdFile);
    return result;
}

Status ensureSet(const StartOptions &start, qint64 documents)
{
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
