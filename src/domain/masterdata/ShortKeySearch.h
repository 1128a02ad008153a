#pragma once

#include "data/Dialect.h"
#include "data/search/SqlCondition.h"

#include <QStringList>

// A key of one or two characters has no index to use (trigrams need three):
// the chooser tests it on every record in use it walks, in code order, so
// each test is the cheapest that finds the same records. Codes, barcodes,
// pinyin codes and phone numbers match from their start, the other texts
// anywhere.
namespace MasterData::ShortKeySearch {

// How the key is compared with each searched column.
struct Columns
{
    QStringList prefix;   // from their start, as typed (telephone numbers)
    QStringList upper;    // from their start, stored in upper case (pinyin codes): the key upper-cased
    QStringList anyCase;  // from their start in any letter case (codes, barcodes)
    QStringList contains; // anywhere, as typed
};

// The key (trimmed, not empty) in any of the columns: one condition, every
// value bound.
SqlCondition condition(const Columns &columns, const QString &key, const Dialect &dialect);

} // namespace MasterData::ShortKeySearch
