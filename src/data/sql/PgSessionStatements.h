#pragma once

#include <QByteArray>
#include <QHash>
#include <QSqlDatabase>
#include <QString>

#include <list>

struct pg_conn;

// The statements one PostgreSQL server session holds prepared for
// statement batches, by text. A statement text seen again runs on its
// prepared statement, so the server neither parses nor plans it again.
//
// Prepared statements live as long as the server session, not the
// transaction, and belong to it alone: the record is kept per Qt connection
// and believed only while that connection still talks to the same session
// (the same PGconn and the same server process); a reopened connection
// starts empty. A connection is used by one thread at a time (Qt's rule),
// so a record needs no lock of its own; the registry of records has one.
//
// A name counts as prepared only once the server said so: a prepare queued
// behind a failed statement is aborted with the rest of the pipeline, and
// the next batch must prepare it again.
class PgSessionStatements
{
public:
    // How many statements a session keeps; the least recently used one
    // beyond that is deallocated. Documents use a few dozen texts; the
    // varying ones (a statement per number of rows) must not fill the
    // server's memory.
    static constexpr int Capacity = 256;
    // Our names; Qt's driver names its own "qpsqlpstmt_...".
    static constexpr const char *NamePrefix = "qhbatch_";

    // The record of `db`'s session (`conn` its libpq connection).
    static PgSessionStatements &of(const QSqlDatabase &db, pg_conn *conn);
    // Forgets `db`'s record: its connection is about to close.
    static void forget(const QSqlDatabase &db);

    struct Use
    {
        QByteArray name;
        // The statement must be prepared (first) in this batch.
        bool prepare = false;
    };
    // Starts a batch: what follows is used by it.
    void beginBatch() { ++m_batch; }
    // The name `sql` runs under, made up on first use.
    Use use(const QString &sql);
    // The server confirmed the prepare of `name`.
    void prepared(const QByteArray &name);
    // The batch is over: names whose prepare was not confirmed are
    // forgotten (their prepare failed or was aborted).
    void endBatch();

    // Names beyond Capacity not used by this batch: leave the record and
    // wait for deallocation, until deallocated(name) is called.
    const QList<QByteArray> &toDeallocate();
    void deallocated(const QByteArray &name) { m_toDeallocate.removeOne(name); }

    // The server no longer knows our statements as we do (it answered that
    // one does not exist, or that a plan no longer fits a changed table):
    // forget them all. Names are never used twice, so one still on the
    // server can never be taken for another statement.
    void clear();

    int size() const { return int(m_entries.size()); }

private:
    struct Entry
    {
        QString sql;
        QByteArray name;
        quint64 lastBatch = 0;
        bool confirmed = false;
    };
    void evictBeyondCapacity();

    pg_conn *m_conn = nullptr;
    int m_backend = 0;
    // Most recently used first.
    std::list<Entry> m_entries;
    QHash<QString, std::list<Entry>::iterator> m_bySql;
    QList<QByteArray> m_toDeallocate;
    quint64 m_batch = 0;
    quint64 m_nextName = 0;
};
