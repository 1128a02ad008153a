#pragma once

#include "core/Status.h"

#include <QSqlDatabase>

// The rows a new account set starts with.
namespace SeedRows {

Status insertInitialRows(QSqlDatabase db);

} // namespace SeedRows
