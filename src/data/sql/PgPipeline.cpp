#include "data/sql/PgPipeline.h"

#include "data/sql/PgSessionStatements.h"

#include <QDateTime>
#include <QLocale>
#include <QScopeGuard>
#include <QSqlDriver>

#include <libpq-fe.h>

#include <vector>

namespace PgPipeline {

namespace {

PGconn *handleOf(const QSqlDatabase &db)
{
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    // Qt names the type by libpq's struct: "pg_conn*" (PGconn*).
    if (!v.isValid() || (qstrcmp(v.typeName(), "pg_conn*") != 0 && qstrcmp(v.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(v.data());
}

QString messageOf(const PGresult *r, PGconn *conn)
{
    const char *m = r ? PQresultErrorMessage(r) : nullptr;
    if (!m || !*m)
        m = PQerrorMessage(conn);
    return QString::fromUtf8(m).trimmed();
}

QString codeOf(const PGresult *r)
{
    const char *c = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    return c ? QString::fromLatin1(c) : QString();
}

// The server's answer when our record of its prepared statements is wrong:
// one does not exist (the session was reset under us), or a plan no longer
// fits a table changed since it was made.
bool sessionLostStatements(const QString &code)
{
    return code == QLatin1String("26000") || code == QLatin1String("0A000");
}

// Leaves the connection idle and out of pipeline mode, whatever happened.
void drainAndLeave(PGconn *conn)
{
    if (PQpipelineStatus(conn) == PQ_PIPELINE_OFF)
        return;
    for (int nulls = 0; nulls < 2 && PQstatus(conn) == CONNECTION_OK;) {
        PGresult *r = PQgetResult(conn);
        if (!r) {
            ++nulls;
            continue;
        }
        nulls = 0;
        const bool synced = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
        PQclear(r);
        if (synced)
            break;
    }
    PQexitPipelineMode(conn);
}

} // namespace

QByteArray parameterText(const QVariant &v, bool *isNull)
{
    *isNull = !v.isValid() || v.isNull();
    if (*isNull)
        return {};
    switch (v.typeId()) {
    case QMetaType::Bool:
        // Read as 1/0 by integer columns and as true/false by boolean ones.
        return v.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest).toLatin1();
    case QMetaType::QDateTime:
        return v.toDateTime().toString(Qt::ISODateWithMs).toLatin1();
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate).toLatin1();
    case QMetaType::QTime:
        return v.toTime().toString(Qt::ISODateWithMs).toLatin1();
    case QMetaType::QByteArray:
        return QByteArrayLiteral("\\x") + v.toByteArray().toHex();
    default:
        return v.toString().toUtf8();
    }
}

Status run(const QSqlDatabase &db, const QList<StatementBatch::Statement> &statements,
           QList<StatementBatch::Outcome> &outcomes, QString *nativeCode, int *failed)
{
    PGconn *conn = handleOf(db);
    if (!conn || !db.isOpen() || PQstatus(conn) != CONNECTION_OK) {
        *failed = 0;
        return Status::failure(QStringLiteral("the database connection is not open"));
    }
    // A forward-only query Qt has not read to its end may still have rows
    // on the way; Qt drops them before its next statement, and so do we.
    while (PGresult *r = PQgetResult(conn))
        PQclear(r);
    if (!PQenterPipelineMode(conn)) {
        *failed = 0;
        return Status::failure(messageOf(nullptr, conn));
    }

    // What went into the pipeline, in order: each answer belongs to one.
    struct Sent
    {
        enum Kind { Prepare, Run, Deallocate } kind;
        int statement; // the statement it is for (a failure's number)
        QByteArray name;
    };
    std::vector<Sent> sent;
    sent.reserve(size_t(statements.size()) + 8);
    PgSessionStatements &session = PgSessionStatements::of(db, conn);
    session.beginBatch();
    const auto endBatch = qScopeGuard([&session] { session.endBatch(); });

    QString message;
    auto sendFailed = [&](int i) {
        *failed = i;
        message = messageOf(nullptr, conn);
        nativeCode->clear();
        drainAndLeave(conn);
        return Status::failure(message);
    };
    // The names every statement runs under, first: what the session's
    // record drops to make room is known only then.
    std::vector<PgSessionStatements::Use> uses;
    uses.reserve(size_t(statements.size()));
    for (const StatementBatch::Statement &s : statements)
        uses.push_back(s.planForValues ? PgSessionStatements::Use{} : session.use(s.sql));
    // Statements dropped from the record are deallocated first: should one
    // fail (the session lost it behind our back), nothing of the batch has
    // run yet and the failure is true of all of it. Behind the batch, a
    // failure could follow a COMMIT that had succeeded.
    for (const QByteArray &name : session.toDeallocate()) {
        const QByteArray text = "DEALLOCATE " + name;
        if (!PQsendQueryParams(conn, text.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0))
            return sendFailed(0);
        sent.push_back({Sent::Deallocate, 0, name});
    }
    for (int i = 0; i < statements.size(); ++i) {
        const StatementBatch::Statement &s = statements.at(i);
        const PgSessionStatements::Use &use = uses[size_t(i)];
        if (use.prepare) {
            // Parameter types left to the server, as for an unnamed
            // statement: the values are text it reads by their use.
            const QByteArray text = StatementBatch::numberedPlaceholders(s.sql).toUtf8();
            if (!PQsendPrepare(conn, use.name.constData(), text.constData(), 0, nullptr))
                return sendFailed(i);
            sent.push_back({Sent::Prepare, i, use.name});
        }
        std::vector<QByteArray> held(size_t(s.values.size()));
        std::vector<const char *> values(size_t(s.values.size()), nullptr);
        for (int v = 0; v < s.values.size(); ++v) {
            bool isNull = false;
            held[size_t(v)] = parameterText(s.values.at(v), &isNull);
            values[size_t(v)] = isNull ? nullptr : held[size_t(v)].constData();
        }
        const bool sentOk = s.planForValues
            ? PQsendQueryParams(conn, StatementBatch::numberedPlaceholders(s.sql).toUtf8().constData(),
                                int(s.values.size()), nullptr, values.data(), nullptr, nullptr, 0)
            : PQsendQueryPrepared(conn, use.name.constData(), int(s.values.size()), values.data(), nullptr, nullptr, 0);
        if (!sentOk)
            return sendFailed(i);
        sent.push_back({Sent::Run, i, {}});
    }
    const int last = int(statements.size()) - 1;
    if (!PQpipelineSync(conn) || PQflush(conn) != 0)
        return sendFailed(last);

    // The answers, in order: each sent item's result followed by a null,
    // then the sync. After a failure the rest come back "aborted".
    size_t current = 0;
    bool synced = false;
    int emptyInARow = 0;
    while (!synced) {
        PGresult *r = PQgetResult(conn);
        if (!r) {
            // A null ends one item's results; two in a row mean the
            // connection has nothing more to give (it broke).
            if (++emptyInARow > 1 && PQstatus(conn) != CONNECTION_OK)
                break;
            ++current;
            continue;
        }
        emptyInARow = 0;
        const Sent *item = current < sent.size() ? &sent[current] : nullptr;
        StatementBatch::Outcome *out = item && item->kind == Sent::Run ? &outcomes[item->statement] : nullptr;
        switch (PQresultStatus(r)) {
        case PGRES_PIPELINE_SYNC:
            synced = true;
            break;
        case PGRES_COMMAND_OK:
            if (out)
                out->rowsAffected = QByteArray(PQcmdTuples(r)).toInt();
            else if (item && item->kind == Sent::Prepare)
                session.prepared(item->name);
            else if (item && item->kind == Sent::Deallocate)
                session.deallocated(item->name);
            break;
        // Qt's driver reads forward-only queries in single-row mode, and
        // libpq may keep that mode for the first statement of a pipeline:
        // rows then come one result each, ended by an empty TUPLES_OK.
        case PGRES_SINGLE_TUPLE:
        case PGRES_TUPLES_OK:
            if (out) {
                const int rows = PQntuples(r), columns = PQnfields(r);
                if (out->columns.isEmpty())
                    for (int c = 0; c < columns; ++c)
                        out->columns.append(QString::fromUtf8(PQfname(r, c)));
                out->rows.reserve(out->rows.size() + rows);
                for (int row = 0; row < rows; ++row) {
                    QVariantList values;
                    values.reserve(columns);
                    for (int c = 0; c < columns; ++c)
                        values.append(PQgetisnull(r, row, c) ? QVariant()
                                                              : QVariant(QString::fromUtf8(PQgetvalue(r, row, c))));
                    out->rows.append(values);
                }
            }
            break;
        case PGRES_PIPELINE_ABORTED:
            break;
        default:
            if (*failed < 0) {
                *failed = item ? item->statement : last;
                message = messageOf(r, conn);
                *nativeCode = codeOf(r);
                if (sessionLostStatements(*nativeCode))
                    session.clear();
            }
            break;
        }
        PQclear(r);
    }
    if (synced)
        PQexitPipelineMode(conn);
    else
        drainAndLeave(conn);
    if (!synced && *failed < 0) {
        *failed = current < sent.size() ? sent[current].statement : last;
        message = messageOf(nullptr, conn);
    }
    if (*failed >= 0)
        return Status::failure(message.isEmpty() ? QStringLiteral("the statement failed") : message);
    for (int i = 0; i < statements.size(); ++i) {
        const StatementBatch::Statement &s = statements.at(i);
        if (s.expectRows >= 0 && outcomes.at(i).rowsAffected != s.expectRows) {
            *failed = i;
            nativeCode->clear();
            return Status::failure(s.mismatch);
        }
    }
    return Status::success();
}

} // namespace PgPipeline
