#pragma once

#include "core/Status.h"
#include "data/Dialect.h"

#include <QSqlDatabase>
#include <QStringList>

// The indexes that let the goods, partner and employee choosers find a key
// of three or more characters anywhere in the searched texts without reading
// every record: on SQLite an FTS5 table with the trigram tokenizer per
// master table (external content: it keeps only the index, the rows stay in
// the master table), kept in step by triggers; on PostgreSQL a pg_trgm GIN
// index, which LIKE/ILIKE '%key%' uses directly.
namespace SearchIndexes {

struct Searched
{
    QString table;       // "ZlSpInfo"
    QStringList columns; // the texts a chooser searches, in a fixed order
};

// Goods, partners and employees.
const QList<Searched> &all();
// nullptr for a table that has no search index.
const Searched *of(const QString &table);

// SQLite: the FTS5 table of `table` ("ZlSpInfo_Search").
QString ftsTable(const QString &table);
// Keys shorter than this (in characters) cannot be looked up in a trigram
// index; the choosers search them another way.
constexpr int MinimumKeyLength = 3;

// Creates what the account set lacks, after looking it up (a complete set
// is not touched): on SQLite the FTS tables, filled once from the rows
// present, and their triggers, all in one transaction; on PostgreSQL the
// pg_trgm extension and the GIN indexes. A failure leaves the set working
// (PostgreSQL then searches with plain ILIKE, only slower); its text says
// what was not created.
Status ensure(QSqlDatabase db, const Dialect &dialect);

} // namespace SearchIndexes
