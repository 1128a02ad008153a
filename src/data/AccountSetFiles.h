#pragma once

#include "core/Status.h"
#include "data/ConnectionConfig.h"

#include <QString>

// The files of the stand-alone edition under AppPath + "data/": the template
// qhSale.db, the list MultiDB.db and one <name>.db per account set; and the
// creation of an account set on a PostgreSQL server.
namespace AccountSetFiles {

inline const QString DefaultSetName = QStringLiteral("默认账套");

QString accountSetPath(const QString &appPath, const QString &name);
QString templatePath(const QString &appPath);
QString listPath(const QString &appPath);

// First run (no data/ folder): creates data/, the empty template, the
// default account set from it, the account-set list, GridDB/ and Backup/,
// and copies the shipped Reports/ and Excel/ files. Does nothing when data/
// exists. `created` tells whether this was a first run.
Status ensureHome(const QString &appPath, const QString &shippedResources, bool *created = nullptr);

// Creates an empty account-set file (schema and initial rows).
Status createSQLiteAccountSet(const QString &path);
// Copies the template to a new account-set file; never overwrites.
Status createFromTemplate(const QString &appPath, const QString &name);

// Creates the database named in `config` on the server when it does not
// exist, then the schema when it holds none.
Status initPostgres(const ConnectionConfig &config);

} // namespace AccountSetFiles
