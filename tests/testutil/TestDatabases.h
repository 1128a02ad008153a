#pragma once

#include "data/ConnectionConfig.h"
#include "data/Tdm.h"

#include <QMetaType>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// Fixtures for tests that need an account set.
namespace TestDatabases {

// The engines a data test runs on; use as the rows of a _data() function.
enum class Engine { SQLite, PostgreSQL };

// A fresh, empty home folder with a first-run account set "默认账套".
class TempHome
{
public:
    TempHome();
    const QString &appPath() const { return m_appPath; }
    QString accountSetPath() const;

private:
    QTemporaryDir m_dir;
    QString m_appPath;
};

// The PostgreSQL server of the test run (QINGHE_TEST_PG), or empty. With
// CI=true an unreachable server is a failure, elsewhere the test skips.
QString postgresConnInfo();
bool ciRequiresPostgres();

// A fresh account set on the given engine, opened in a Tdm with the first
// run's settings. PostgreSQL account sets are databases named
// "qh_test_<random>", dropped when the fixture dies.
class AccountSet
{
public:
    explicit AccountSet(Engine engine);
    ~AccountSet();

    // False (with reason()) when the engine is not available here.
    bool isReady() const { return m_ready; }
    const QString &reason() const { return m_reason; }
    Tdm &dm() { return *m_dm; }
    Engine engine() const { return m_engine; }
    // A second, independent connection config to the same account set
    // (for tests of two workstations at once).
    ConnectionConfig config() const { return m_config; }

private:
    Engine m_engine;
    bool m_ready = false;
    QString m_reason;
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<Tdm> m_dm;
    ConnectionConfig m_config;
    QString m_pgDatabase;
};

} // namespace TestDatabases

Q_DECLARE_METATYPE(TestDatabases::Engine)

// Use at the top of a data-driven test: opens the account set of the row's
// engine, or skips/fails as the environment asks.
#define QH_OPEN_ACCOUNT_SET(var, engine)                                                \
    TestDatabases::AccountSet var(engine);                                              \
    if (!var.isReady()) {                                                               \
        if (TestDatabases::ciRequiresPostgres() || engine == TestDatabases::Engine::SQLite) \
            QFAIL(qPrintable(var.reason()));                                            \
        QSKIP(qPrintable(var.reason()));                                                \
    }
