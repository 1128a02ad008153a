// schema-check and init: the account set's tables.
#include "cli/CliCommand.h"
#include "cli/CliOptions.h"

#include "data/AccountSetFiles.h"
#include "data/schema/SchemaBuilder.h"

namespace {

// Unknown arguments end the command with exit 2 before any account set is opened.
const CliCommand schemaCheck("schema-check", "  prints every missing table/column; non-zero when any",
    [](CliContext &ctx) {
        if (!CliOptions(ctx.args).understood(ctx))
            return 2;
        if (!ctx.openAccountSet())
            return 1;
        // missingParts compares the open database, in its SQL dialect, against the full table list
        // of an account set; an empty list means nothing is missing.
        const QStringList missing = SchemaBuilder::missingParts(ctx.dm.ADOCon(), ctx.dm.dialect(),
                                                                Schema::accountSetTables());
        for (const QString &m : missing)
            ctx.out << m << "\n";
        if (missing.isEmpty())
            ctx.out << "schema complete: " << Schema::accountSetTables().size() << " tables\n";
        // Exit 1 when anything is missing, so a script can test completeness by the exit code
        // alone.
        return missing.isEmpty() ? 0 : 1;
    });

const CliCommand init("init", "          creates the account set (--pg: database and schema on the server)",
    [](CliContext &ctx) {
        if (!CliOptions(ctx.args).understood(ctx))
            return 2;
        // With --pg the account set is set up on the server and no local one is opened; without
        // it, init opens the account set through the same start-up path every command uses and
        // reports its connection.
        if (!ctx.options.pgConnInfo.isEmpty()) {
            const Status s = AccountSetFiles::initPostgres(ConnectionConfig::fromConnInfo(ctx.options.pgConnInfo));
            if (!s) {
                ctx.err << s.error() << "\n";
                return 1;
            }
            ctx.out << "account set ready on PostgreSQL\n";
            return 0;
        }
        if (!ctx.openAccountSet())
            return 1;
        ctx.out << "account set ready: " << ctx.dm.connectionConfig().describe() << "\n";
        return 0;
    });

} // namespace
