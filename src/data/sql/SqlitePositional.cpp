#include "data/sql/SqlitePositional.h"

#include <QDateTime>
#include <QMutex>
#include <QSqlDriver>

#include <sqlite3.h>

#include <map>

namespace SqlitePositional {

namespace {

// The statements kept for one connection, by text. A connection is used by
// one thread at a time (Qt's rule), but may be closed by another: the
// registry is shared, its own use guarded.
struct Prepared
{
    sqlite3_stmt *statement = nullptr;
    quint64 lastUse = 0;
};
struct Kept
{
    std::map<QString, Prepared> statements;
    quint64 uses = 0;
};
QMutex keptMutex;
// A map: an entry stays where it is while others are added.
std::map<QString, Kept> &kept()
{
    static std::map<QString, Kept> k;
    return k;
}

// A connection is known by its name and its handle together: a handle
// freed by a close elsewhere may come back at the same address.
QString keyOf(const QSqlDatabase &db, sqlite3 *h)
{
    return db.connectionName() + u'@' + QString::number(quintptr(h), 16);
}

// Statements whose text follows a number of rows (each size of a many-row
// statement, a check of n ids) make many texts over the kinds; when the
// limit is reached only the statement unused the longest goes, so the ones
// every posting runs stay prepared.
constexpr size_t MaxKept = 512;

sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.data());
}

void finalizeAll(Kept &k)
{
    for (auto &p : k.statements)
        sqlite3_finalize(p.second.statement);
    k.statements.clear();
}

void finalizeLeastRecent(Kept &k)
{
    auto oldest = k.statements.begin();
    for (auto it = k.statements.begin(); it != k.statements.end(); ++it)
        if (it->second.lastUse < oldest->second.lastUse)
            oldest = it;
    if (oldest == k.statements.end())
        return;
    sqlite3_finalize(oldest->second.statement);
    k.statements.erase(oldest);
}

QString failureText(sqlite3 *h)
{
    return QString::fromUtf8(sqlite3_errmsg(h));
}

// The value bound as Qt's QSQLITE driver binds it, so a batched statement
// stores exactly what the same statement run through Qt stores.
int bind(sqlite3_stmt *st, int i, const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return sqlite3_bind_null(st, i);
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
        return sqlite3_bind_int(st, i, v.toInt());
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(st, i, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(st, i, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QDateTime:
        return sqlite3_bind_text16(st, i, v.toDateTime().toString(Qt::ISODateWithMs).utf16(), -1, SQLITE_TRANSIENT);
    case QMetaType::QDate:
        return sqlite3_bind_text16(st, i, v.toDate().toString(Qt::ISODate).utf16(), -1, SQLITE_TRANSIENT);
    default: {
        const QString s = v.toString();
        return sqlite3_bind_text16(st, i, s.utf16(), int(s.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    }
}

QVariant column(sqlite3_stmt *st, int c)
{
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(st, c));
    case SQLITE_FLOAT:
        return sqlite3_column_double(st, c);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(st, c)), sqlite3_column_bytes(st, c));
    case SQLITE_NULL:
        return QVariant();
    default:
        return QString(reinterpret_cast<const QChar *>(sqlite3_column_text16(st, c)),
                       sqlite3_column_bytes16(st, c) / int(sizeof(QChar)));
    }
}

} // namespace

Status run(const QSqlDatabase &db, const QList<StatementBatch::Statement> &statements,
           QList<StatementBatch::Outcome> &outcomes, QString *nativeCode, int *failed)
{
    sqlite3 *h = handleOf(db);
    if (!h || !db.isOpen()) {
        *failed = 0;
        return Status::failure(QStringLiteral("the database is not open"));
    }
    Kept &k = [&]() -> Kept & {
        QMutexLocker lock(&keptMutex);
        return kept()[keyOf(db, h)];
    }();
    auto fail = [&](int i, const QString &message, int code) {
        *failed = i;
        *nativeCode = QString::number(code);
        return Status::failure(message);
    };
    for (int i = 0; i < statements.size(); ++i) {
        const StatementBatch::Statement &s = statements.at(i);
        sqlite3_stmt *st = nullptr;
        auto it = k.statements.find(s.sql);
        if (it != k.statements.end()) {
            st = it->second.statement;
            it->second.lastUse = ++k.uses;
        } else {
            if (k.statements.size() >= MaxKept)
                finalizeLeastRecent(k);
            const QByteArray text = s.sql.toUtf8();
            if (sqlite3_prepare_v3(h, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr)
                != SQLITE_OK)
                return fail(i, failureText(h), sqlite3_extended_errcode(h));
            k.statements.emplace(s.sql, Prepared{st, ++k.uses});
        }
        if (sqlite3_bind_parameter_count(st) != s.values.size())
            return fail(i, QStringLiteral("%1 values for %2 parameters").arg(s.values.size()).arg(sqlite3_bind_parameter_count(st)),
                        SQLITE_RANGE);
        for (int v = 0; v < s.values.size(); ++v)
            if (bind(st, v + 1, s.values.at(v)) != SQLITE_OK) {
                const int code = sqlite3_extended_errcode(h);
                const QString message = failureText(h);
                sqlite3_reset(st);
                return fail(i, message, code);
            }
        StatementBatch::Outcome &out = outcomes[i];
        const int columns = sqlite3_column_count(st);
        for (int c = 0; c < columns; ++c)
            out.columns.append(QString::fromUtf8(sqlite3_column_name(st, c)));
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QVariantList row;
            row.reserve(columns);
            for (int c = 0; c < columns; ++c)
                row.append(column(st, c));
            out.rows.append(row);
        }
        if (rc != SQLITE_DONE) {
            const int code = sqlite3_extended_errcode(h);
            const QString message = failureText(h);
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
            return fail(i, message, code);
        }
        out.rowsAffected = columns == 0 ? sqlite3_changes(h) : 0;
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (s.expectRows >= 0 && out.rowsAffected != s.expectRows)
            return fail(i, s.mismatch, 0);
    }
    return Status::success();
}

void releaseStatements(const QSqlDatabase &db)
{
    sqlite3 *h = handleOf(db);
    if (!h)
        return;
    QMutexLocker lock(&keptMutex);
    auto it = kept().find(keyOf(db, h));
    if (it == kept().end())
        return;
    finalizeAll(it->second);
    kept().erase(it);
}

} // namespace SqlitePositional
