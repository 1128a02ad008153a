#pragma once

#include <QString>

// How a search compares the letter case of a text column. Codes, barcodes
// and pinyin codes are found whatever case is typed, by comparisons an
// index still serves.
enum class SearchCase {
    AsTyped, // exact matches as typed, on the column's own index (names)
    Upper,   // stored in upper case by the program (pinyin codes, document numbers): the key is upper-cased
    AnyCase, // UPPER(column) against the upper-cased key: an index on UPPER(column) serves it, or none would anyway
};

namespace Schema {

// From the schema description: a column with an index on UPPER(column)
// (IndexDef columns "UPPER(x)") is AnyCase, pinyin codes and document
// numbers are Upper, another indexed column AsTyped, the rest AnyCase.
SearchCase searchCase(const QString &table, const QString &column);
// Text columns take UPPER(); numbers and dates do not.
bool isTextColumn(const QString &table, const QString &column);
// "UPPER(column)", the form of an index on a column searched in any case.
QString upperOf(const QString &column);

} // namespace Schema
