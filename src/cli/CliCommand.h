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
    Tdm dm;
    QTextStream out{stdout};
    QTextStream err{stderr};

    // Prepares the home folder and opens the account set; prints the error
    // and returns false on failure.
    bool openAccountSet();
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
