#pragma once

#include "core/Status.h"
#include "data/ConnectionConfig.h"

#include <QString>

// The files of the stand-alone edition under AppPath + "data/": the template
// qhSale.db, the list MultiDB.db and one <name>.db per account set; and the
// creation of an account set on a PostgreSQL server.
namespace AccountSetFiles {

inline const QString DefaultSetName = QStringLiteral("默认账套");

// An account-set name is a name, never a path (FileNames::checkName);
// accountSetPath is empty for a name that fails the check.
Status checkSetName(const QString &name);
QString accountSetPath(const QString &appPath, const QString &name);
QString templatePath(const QString &appPath);
QString listPath(const QString &appPath);

// First run (no account-set list yet): creates data/, the empty template,
// the default account set from it, GridDB/ and Backup/, copies the shipped
// Reports/ and Excel/ files, and writes the list last. Runs under a lock
// file, so that programs starting at once on a new home build it once; each
// database is built under a hidden temporary name and renamed into place
// when complete. Later runs rebuild a home database that holds no tables
// and remove unfinished builds. `created` tells whether this was a first run.
Status ensureHome(const QString &appPath, const QString &shippedResources, bool *created = nullptr);

// True for a file of zero bytes or a SQLite file without any table: an
// account set whose creation never finished.
bool holdsNoTables(const QString &path);

// Creates an empty account-set file (schema and initial rows), built under
// a temporary name; owner-only permissions; never overwrites.
Status createSQLiteAccountSet(const QString &path);
// Copies the template to a new account-set file (the same way); never overwrites.
Status createFromTemplate(const QString &appPath, const QString &name);

// Building a database under a hidden name beside its final file, so that a
// crash never leaves a half-made file under the real name:
// buildingPath gives a fresh hidden name (".<file>.<pid>-<n>.part");
// publish moves the finished, closed file into place (owner-only, never
// over an existing file; the built file is removed when it fails);
// removeUnfinishedBuilds removes the hidden leftovers of `finalPath`'s
// builds (call it only when no build of it can be running).
QString buildingPath(const QString &finalPath);
Status publish(const QString &built, const QString &finalPath);
void removeUnfinishedBuilds(const QString &finalPath);
void removeDatabaseFiles(const QString &path); // with its -wal, -shm, -journal
Status copyTemplate(const QString &appPath, const QString &to);

// Creates the database named in `config` on the server when it does not
// exist, then the schema when it holds none.
Status initPostgres(const ConnectionConfig &config);
// The database named in `config` on its server, created when missing.
Status ensurePostgresDatabase(const ConnectionConfig &config);
// The network edition's account-set list (a database holding MultiDBTable
// alone), created when missing.
Status initPostgresList(const ConnectionConfig &list);

} // namespace AccountSetFiles
