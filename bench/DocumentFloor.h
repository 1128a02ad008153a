#pragma once

#include "TestDatabases.h"

#include <QString>

// The floor of the document benchmarks, for other cases to compare with:
// saving and auditing one document as plain SQL in one transaction.
namespace DocumentFloor {

enum class Durability { Full, Off };

// Median ms of the raw save + audit of a `lines`-line purchase receipt
// (at most 400) on a fresh account set of `engine`, its goods stocked;
// with durability off as the demo generator's bulk writes it (commits not
// waiting for the disk). -1 with `error` when it could not be measured.
double medianMs(TestDatabases::Engine engine, int lines, QString *error, int runs = 5,
                Durability durability = Durability::Full);

} // namespace DocumentFloor
