#pragma once

#include "core/Status.h"

#include <QDate>

class Tdm;

// Removing old rows of the operation log: the only removal there is, for
// the administrator, of whole days before a chosen date, and itself logged
// (in the same transaction) with the date and the number of rows removed.
// The page offers a backup first.
namespace OperLogPurge {

// The number of rows removed; refused for anyone but admin.
Result<int> removeBefore(Tdm &dm, const QDate &before);

} // namespace OperLogPurge
