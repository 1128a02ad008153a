#pragma once

#include "core/Status.h"
#include "data/Dialect.h"

#include <QSqlDatabase>
#include <QString>

// The rows a new account set starts with: the module catalogue, the admin
// operator and the company row, and what a first document needs — the
// warehouse SettingsFile::starterWarehouse() (the first run's default),
// common units, settlement types, a root class for goods, partners and
// employees, a cash account, and an employee who keeps the warehouse — each
// passing the checks of its edit dialog.
namespace SeedRows {

Status insertInitialRows(QSqlDatabase db, const Dialect &dialect);

// Sets made by an earlier version lack the catalogue rows added since: they
// are added, with a row for every operator (granted to admin, not to others),
// so the rights tree can grant them. Rows present are left as they are.
Status addMissingModules(QSqlDatabase db);

} // namespace SeedRows
