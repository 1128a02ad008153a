#pragma once

// One account set per engine for a whole test class, for table-driven cases
// that each empty the tables they use first (a PostgreSQL account set takes
// seconds to create). Keep one as a member; clear() it in cleanupTestCase().

#include "TestDatabases.h"

#include <map>
#include <memory>

namespace TestDatabases {

class SharedAccountSets
{
public:
    AccountSet &get(Engine engine)
    {
        auto &set = m_sets[engine];
        if (!set)
            set = std::make_unique<AccountSet>(engine);
        return *set;
    }
    void clear() { m_sets.clear(); }

private:
    std::map<Engine, std::unique_ptr<AccountSet>> m_sets;
};

} // namespace TestDatabases

// As QH_OPEN_ACCOUNT_SET, with the engine's set taken from `sets`.
#define QH_SHARED_ACCOUNT_SET(var, sets, engine)                                                \
    TestDatabases::AccountSet &var = (sets).get(engine);                                        \
    if (!var.isReady()) {                                                                       \
        if (TestDatabases::ciRequiresPostgres() || engine == TestDatabases::Engine::SQLite)     \
            QFAIL(qPrintable(var.reason()));                                                    \
        QSKIP(qPrintable(var.reason()));                                                        \
    }
