// backup, restore and compact: the stand-alone edition's account-set file,
// with the program's own checks and rights.
#include "cli/CliCommand.h"
#include "cli/CliOptions.h"

#include "data/backup/AccountSetCopy.h"

namespace {

int fail(CliContext &ctx, const QString &message)
{
    ctx.err << message << "\n";
    return 1;
}

const CliCommand backup("backup", "FILE     a consistent copy of the account set (\".db\" added; never overwrites)",
    [](CliContext &ctx) {
        CliOptions opts(ctx.args);
        if (!opts.understood(ctx) || opts.positional().size() != 1)
            return 2;
        if (const int refused = ctx.authoriseMenu(QStringLiteral("mmBackup")))
            return refused;
        const QString target = AccountSetCopy::withFileSuffix(opts.positional().constFirst());
        if (Status s = AccountSetCopy::backup(ctx.dm, target); !s)
            return fail(ctx, s.error());
        ctx.out << AccountSetCopy::BackupDone << " " << target << "\n";
        return 0;
    });

const CliCommand restore("restore", "FILE    replaces the account set with a checked copy (the current one is kept in Backup/)",
    [](CliContext &ctx) {
        CliOptions opts(ctx.args);
        if (!opts.understood(ctx) || opts.positional().size() != 1)
            return 2;
        if (const int refused = ctx.authoriseMenu(QStringLiteral("mmRest")))
            return refused;
        const Result<QString> kept = AccountSetCopy::restore(ctx.dm, opts.positional().constFirst());
        if (!kept)
            return fail(ctx, kept.status().error());
        ctx.out << "restored; the account set before it: " << *kept << "\n";
        return 0;
    });

const CliCommand compact("compact", "        compacts the account-set file",
    [](CliContext &ctx) {
        if (!CliOptions(ctx.args).understood(ctx))
            return 2;
        if (const int refused = ctx.authoriseMenu(QStringLiteral("mmReBuildData")))
            return refused;
        if (Status s = ctx.dm.CompressDB(); !s)
            return fail(ctx, s.error());
        ctx.out << "compacted\n";
        return 0;
    });

} // namespace
