// transfer: the account set into a new database of the other edition,
// checked row by row and by the integrity check before it is called done.
#include "cli/CliCommand.h"
#include "cli/CliOptions.h"

#include "domain/admin/EditionMove.h"

namespace {

// Prints the message on stderr and gives exit code 1.
int fail(CliContext &ctx, const QString &message)
{
    ctx.err << message << "\n";
    return 1;
}

const CliCommand transfer(
    "transfer", "--to-pg CONNINFO | --to-sqlite FILE   copies the account set into a new database of the other edition",
    [](CliContext &ctx) {
        CliOptions opts(ctx.args);
        const QString toPg = opts.value(QStringLiteral("--to-pg"));
        const QString toSqlite = opts.value(QStringLiteral("--to-sqlite"));
        // Exactly one target must be given; both or neither is treated as wrong arguments (2).
        if (!opts.understood(ctx) || toPg.isEmpty() == toSqlite.isEmpty())
            return 2;
        // The transfer needs right N3 and no particular control.
        if (const int refused = ctx.authorise(QStringLiteral("N3"), {}))
            return refused;
        // Progress rewrites one stderr line with "\r". The count is shown from 1, the trailing
        // spaces cover a longer previous table name, and the flush makes each update appear at
        // once.
        const AccountSetTransfer::Progress progress = [&ctx](const QString &table, int done, int total) {
            ctx.err << QStringLiteral("\r%1/%2 %3        ").arg(done + 1).arg(total).arg(table);
            ctx.err.flush();
        };
        const Result<EditionMove::Outcome> moved =
            toPg.isEmpty() ? EditionMove::toSqliteFile(ctx.dm, toSqlite, progress)
                           : EditionMove::toPostgres(ctx.dm, ConnectionConfig::fromConnInfo(toPg), progress);
        // Ends the progress line before the results are printed.
        ctx.err << "\n";
        if (!moved)
            return fail(ctx, moved.status().error());
        for (const QString &d : moved->differences)
            ctx.out << "different: " << d << "\n";
        for (const QString &f : moved->findings)
            ctx.out << "check: " << f << "\n";
        const bool ok = moved->ok();
        ctx.out << (ok ? "transferred" : "transferred with differences") << " to " << moved->target.describe()
                << " in " << moved->elapsedMs << " ms; rows and sums of every table "
                << (moved->differences.isEmpty() ? "equal" : "differ") << "; check "
                << (moved->findings.isEmpty() ? "clean" : "failed") << "\n";
        // Exit 1 when rows or sums differ or the integrity check reports findings, even though the
        // data was copied.
        return ok ? 0 : 1;
    });

} // namespace
