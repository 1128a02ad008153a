/*
 * Sets up throwaway homes and account sets for tests. AccountSet's constructor works in a fixed
 * order: temporary home, then connection config (for PostgreSQL, a freshly created database), then
 * ConnToAccount, then InitVar. The first failing step leaves its message in m_reason with m_ready
 * false, and QH_OPEN_ACCOUNT_SET turns that into a skip or a failure. The destructor closes the
 * Tdm before dropping the PostgreSQL database, which it reaches through a separate connection to
 * the server's postgres database.
 */
#include "TestDatabases.h"

#include "core/SettingsFile.h"
#include "data/AccountSetFiles.h"
#include "data/Connection.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTest>

namespace TestDatabases {

TempHome::TempHome()
{
    // The trailing slash matters: the home path is joined directly with file names such as
    // SysSet.ini.
    m_appPath = m_dir.path() + QStringLiteral("/");
    const Status s = AccountSetFiles::ensureHome(m_appPath, {});
    if (!s)
        qFatal("cannot create test home: %s", qPrintable(s.error()));
    SettingsFile(m_appPath + QStringLiteral("SysSet.ini")).createIfMissing(m_appPath);
}

QString TempHome::accountSetPath() const
{
    return AccountSetFiles::accountSetPath(m_appPath, AccountSetFiles::DefaultSetName);
}

QString postgresConnInfo()
{
    return qEnvironmentVariable("QINGHE_TEST_PG");
}

bool ciRequiresPostgres()
{
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

AccountSet::AccountSet(Engine engine) : m_engine(engine), m_home(std::make_unique<TempHome>()), m_dm(std::make_unique<Tdm>())
{
    m_dm->appState().AppPath = m_home->appPath();
    if (engine == Engine::SQLite) {
        m_config = ConnectionConfig::sqliteFile(m_home->accountSetPath());
    } else {
        const QString info = postgresConnInfo();
        if (info.isEmpty()) {
            m_reason = QStringLiteral("QINGHE_TEST_PG is not set: no PostgreSQL server for this test");
            return;
        }
        // A random 64-bit number written in base 36 keeps runs that share one server apart.
        m_pgDatabase = QStringLiteral("qh_test_%1").arg(QRandomGenerator::global()->generate64(), 0, 36);
        m_config = ConnectionConfig::fromConnInfo(info).withDatabase(m_pgDatabase);
        if (Status s = AccountSetFiles::initPostgres(m_config); !s) {
            m_reason = QStringLiteral("PostgreSQL not reachable (%1): %2").arg(info, s.error());
            // Cleared so the destructor does not try to drop a database this fixture never set up.
            m_pgDatabase.clear();
            return;
        }
    }
    if (Status s = m_dm->ConnToAccount(m_config); !s) {
        m_reason = s.error();
        return;
    }
    if (Status s = m_dm->InitVar(); !s) {
        m_reason = s.error();
        return;
    }
    m_ready = true;
}

AccountSet::~AccountSet()
{
    m_dm->close();
    if (m_pgDatabase.isEmpty())
        return;
    // Left for a look with psql (plans, data) when asked; named on stderr.
    if (qEnvironmentVariableIsSet("QINGHE_TEST_KEEP_PG")) {
        qInfo("kept PostgreSQL database %s", qPrintable(m_pgDatabase));
        return;
    }
    // A database cannot be dropped over a connection to itself, hence the connection to postgres;
    // if that connection fails, the database is left behind without a message.
    Connection server;
    if (server.open(ConnectionConfig::fromConnInfo(postgresConnInfo()).withDatabase(QStringLiteral("postgres"))))
        QSqlQuery(server.database()).exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(m_pgDatabase));
}

} // namespace TestDatabases
