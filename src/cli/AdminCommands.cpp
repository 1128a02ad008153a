// backup, restore and compact: the stand-alone edition's account-set file,
// with the program's own checks and rights; init-sys: the initialization.
#include "cli/CliCommand.h"
#include "cli/CliOptions.h"

#include "data/backup/AccountSetCopy.h"
#include "domain/admin/AccountSetMaintenance.h"
#include "domain/admin/SystemInit.h"

namespace {

// Reports a failed operation with exit code 1. This is kept apart from the usage error (2) and
// from authoriseMenu's own codes (1 or NotAllowed).
int fail(CliContext &ctx, const QString &message)
{
    ctx.err << message << "\n";
    return 1;
}

const CliCommand backup("backup", "FILE     a consistent copy of the account set (\".db\" added; never overwrites)",
    [](CliContext &ctx) {
        CliOptions opts(ctx.args);
        // The usage check runs first, so an unknown option is reported before a wrong count of
        // file arguments.
        if (!opts.understood(ctx) || opts.positional().size() != 1)
            return 2;
        // authoriseMenu opens the account set and signs the operator in. Any non-zero code it
        // returns is passed on unchanged.
        if (const int refused = ctx.authoriseMenu(QStringLiteral("mmBackup")))
            return refused;
        // The suffixed name is computed once, so the name that is printed is the one that was
        // written.
        const QString target = AccountSetCopy::withFileSuffix(opts.positional().constFirst());
        if (Status s = AccountSetMaintenance::backup(ctx.dm, target); !s)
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
        // On success, restore yields the path where the replaced account set was kept.
        const Result<QString> kept = AccountSetMaintenance::restore(ctx.dm, opts.positional().constFirst());
        if (!kept)
            return fail(ctx, kept.status().error());
        ctx.out << "restored; the account set before it: " << *kept << "\n";
        return 0;
    });

const CliCommand compact("compact", "        compacts the account-set file",
    [](CliContext &ctx) {
        // Only options are checked here; positional arguments are not looked at.
        if (!CliOptions(ctx.args).understood(ctx))
            return 2;
        if (const int refused = ctx.authoriseMenu(QStringLiteral("mmReBuildData")))
            return refused;
        if (Status s = AccountSetMaintenance::compact(ctx.dm); !s)
            return fail(ctx, s.error());
        ctx.out << "compacted\n";
        return 0;
    });

const CliCommand initSys("init-sys", "--tables A,B | --all\n"
                                    "         empties the named tables (ZlSpInfo, SXCH, ...: the initialization's list) in one\n"
                                    "         transaction, with their lines and the balances that follow (admin only)",
    [](CliContext &ctx) {
        CliOptions opts(ctx.args);
        const QString tables = opts.value(QStringLiteral("--tables"));
        const bool all = opts.flag(QStringLiteral("--all"));
        // Exactly one of --tables and --all is required. If both are given, isEmpty() is false and
        // !all is false, so they are equal and the check fails. If neither is given, both are
        // true, so it fails as well.
        if (!opts.understood(ctx) || !opts.positional().isEmpty() || tables.isEmpty() == !all) {
            ctx.err << ctx.usage << "\n";
            return 2;
        }
        if (const int refused = ctx.authoriseMenu(QStringLiteral("mmClean")))
            return refused;
        QStringList chosen;
        // --all takes the initialization's own list of tables, in its order.
        if (all)
            for (const SystemInit::Table &t : SystemInit::tables())
                chosen.append(t.table);
        else
            chosen = tables.split(u',', Qt::SkipEmptyParts);
        const Result<SystemInit::Outcome> outcome = SystemInit::clear(ctx.dm, chosen);
        if (!outcome)
            return fail(ctx, outcome.error());
        // Each cleared table is printed on its own line, tab-separated, with its description.
        for (const QString &t : outcome.value().tables)
            ctx.out << SystemInit::Cleared << "\t" << t << "\t" << SystemInit::description(t) << "\n";
        // These are the balances recomputed because their tables were cleared.
        for (const QString &f : outcome.value().followed)
            ctx.out << "已重算\t" << f << "\n";
        return 0;
    });

} // namespace
