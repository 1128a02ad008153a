#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <optional>

// How long the texts of the account set may be, from the schema's
// description (SchemaDef): one check for every writer, so that SQLite
// (which would store any length) and PostgreSQL (whose VARCHAR(n) refuses
// more) keep the same texts.
namespace Schema {

// How many characters a text column of a table holds; 0 for a column that
// is not text or not known.
int textLimit(const QString &table, const QString &column);
// Characters as the database counts them: a character outside the Basic
// Multilingual Plane (a surrogate pair in QString) counts once.
int characterCount(const QString &text);
bool textFits(const QString &table, const QString &column, const QString &text);

// The first value of `values` (column, value pairs of one row of `table`)
// that is a text longer than its column holds; nullopt when all fit.
struct TooLongText
{
    QString column;
    int limit = 0;
    int length = 0;
};
std::optional<TooLongText> firstTooLong(const QString &table, const QList<QPair<QString, QVariant>> &values);

} // namespace Schema
