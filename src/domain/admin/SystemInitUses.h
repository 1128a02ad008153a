#pragma once

#include "core/Status.h"

#include <QStringList>

class Tdm;

// What refuses an initialization: rows of the tables to empty that data
// staying behind still uses. Read inside the initialization's transaction.
namespace SystemInitUses {

// Empty when `emptied` may go; otherwise the message naming, for each table
// that may not, the tables to tick too.
Result<QString> refusal(Tdm &dm, const QStringList &emptied);

} // namespace SystemInitUses
