#pragma once

#include "data/StartUp.h"
#include "data/Tdm.h"

#include <QStringList>
#include <QTextStream>

#include <functional>

// What every command gets: the parsed global options and a data module that
// is opened on demand.
struct CliContext
{
    StartOptions options;
    QStringList args;      // the command's own arguments
    QString usage;         // the command's name and usage line, for its errors
    Tdm dm;
    QTextStream out{stdout};
    QTextStream err{stderr};

    QString operatorGiven; // --operator: code (or name) of the operator
    QString passwordFile;  // --password-file: its first line is the password

    // Prepares the home folder and opens the account set; prints the error
    // and returns false on failure.
    bool openAccountSet();

    // For commands that change an account set: opens it, proves the
    // operator (--operator, default admin) and checks that the operator may
    // use each of `controls` on the program page `page`, as the program's
    // rights allow. Returns 0, or the exit code after printing why not
    // (1: the set does not open; NotAllowed: no proof or no right).
    int authorise(const QString &page, const QStringList &controls);
    static constexpr int NotAllowed = 3;
    // The same for a menu item's function as a whole (e.g. "mmBackup").
    int authoriseMenu(const QString &menuItem);

private:
    bool signedIn = false;
};

// A sub-command of qinghe-cli. Each command file registers itself with a
// static CliCommand object, so adding a command touches no shared list.
struct CliCommand
{
    using Run = std::function<int(CliContext &)>;
    CliCommand(const char *name, const char *usage, Run run);

    const char *name;
    const char *usage;
    Run run;

    static const QList<const CliCommand *> &all();
};
