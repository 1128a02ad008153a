#pragma once

// The engines a data test runs on, as the rows of its _data() function:
//     void saves_data() { TestDatabases::engineRows(); }
// The test reads them with QFETCH(TestDatabases::Engine, engine).

#include "TestDatabases.h"

#include <QList>
#include <QTest>

namespace TestDatabases {

// Both engines, for _data() functions that cross them with other columns.
inline QList<Engine> allEngines()
{
    return {Engine::SQLite, Engine::PostgreSQL};
}

inline const char *engineName(Engine e)
{
    return e == Engine::SQLite ? "SQLite" : "PostgreSQL";
}

inline void engineRows()
{
    QTest::addColumn<Engine>("engine");
    for (Engine e : allEngines())
        QTest::newRow(engineName(e)) << e;
}

} // namespace TestDatabases
