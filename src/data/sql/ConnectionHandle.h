#pragma once

#include <QSqlDatabase>

#include <memory>

// What only the engine's own handle of a Qt connection can tell or do:
// whether a transaction is open on it (begun by any route: a Transaction,
// a BEGIN typed into the SQL console, the integrity check's snapshot), and
// stopping the statement it runs from another thread.
namespace ConnectionHandle {

// True while `db` is inside a transaction. Rows it wrote there are seen by
// no other connection until it commits.
bool inTransaction(const QSqlDatabase &db);

// Made on the thread that owns `db`, destroyed there before `db` closes;
// interrupt() may be called from any thread meanwhile. The statement then
// running on `db`, if any, fails soon after.
class Interrupter
{
public:
    explicit Interrupter(const QSqlDatabase &db);
    ~Interrupter();
    Interrupter(const Interrupter &) = delete;
    Interrupter &operator=(const Interrupter &) = delete;

    void interrupt();

private:
    struct Handles;
    std::unique_ptr<Handles> d;
};

} // namespace ConnectionHandle
