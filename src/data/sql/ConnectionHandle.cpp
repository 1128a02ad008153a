#include "data/sql/ConnectionHandle.h"

#include <QSqlDriver>
#include <QThreadPool>
#include <QVariant>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace ConnectionHandle {

namespace {

// Qt hands out the driver's handle as a pointer typed by the engine's
// struct name ("sqlite3*", "pg_conn*" or "PGconn*").
template <typename T>
T *handleOf(const QSqlDatabase &db, std::initializer_list<const char *> names)
{
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid())
        return nullptr;
    for (const char *name : names)
        if (qstrcmp(v.typeName(), name) == 0)
            return *static_cast<T *const *>(v.data());
    return nullptr;
}

sqlite3 *sqliteOf(const QSqlDatabase &db)
{
    return handleOf<sqlite3>(db, {"sqlite3*"});
}

PGconn *pgOf(const QSqlDatabase &db)
{
    return handleOf<PGconn>(db, {"pg_conn*", "PGconn*"});
}

} // namespace

bool inTransaction(const QSqlDatabase &db)
{
    if (!db.isOpen())
        return false;
    if (sqlite3 *h = sqliteOf(db))
        return sqlite3_get_autocommit(h) == 0;
    if (PGconn *c = pgOf(db))
        return PQtransactionStatus(c) != PQTRANS_IDLE;
    return false;
}

struct Interrupter::Handles
{
    sqlite3 *sqlite = nullptr;
    // Shared with a cancel request still being sent when the connection closes.
    std::shared_ptr<PGcancel> pg;
};

Interrupter::Interrupter(const QSqlDatabase &db) : d(std::make_unique<Handles>())
{
    d->sqlite = sqliteOf(db);
    if (PGconn *c = pgOf(db))
        if (PGcancel *cancel = PQgetCancel(c))
            d->pg = std::shared_ptr<PGcancel>(cancel, PQfreeCancel);
}

Interrupter::~Interrupter() = default;

void Interrupter::interrupt()
{
    if (d->sqlite)
        sqlite3_interrupt(d->sqlite);
    // PostgreSQL is asked on a connection of its own, a round trip to the
    // server: sent from a pool thread, so that the caller (a keystroke in a
    // chooser) does not wait for it. libpq allows it from any thread.
    if (d->pg)
        QThreadPool::globalInstance()->start([cancel = d->pg] {
            char error[256];
            PQcancel(cancel.get(), error, int(sizeof error));
        });
}

} // namespace ConnectionHandle
