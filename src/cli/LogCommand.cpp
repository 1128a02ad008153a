// log: the operation log, newest first, with each row's changed values.
#include "cli/CliCommand.h"
#include "cli/CliOptions.h"

#include "domain/oplog/DocumentDiff.h"
#include "domain/oplog/OperLogPurge.h"
#include "domain/oplog/OperLogQuery.h"

namespace {

// An absent value prints as "-", which sets it apart from a value that is present but empty.
QString shown(bool has, const QString &value) { return has ? value : QStringLiteral("-"); }

const CliCommand logCommand(
    "log", "[--since DATE] [--until DATE] [--kind K] [--code C] [--action A] [--operator-name N] [--limit N]\n"
           "         prints the operation log, newest first, with the values each row changed",
    [](CliContext &ctx) {
        CliOptions o(ctx.args);
        OperLogQuery::Filter f;
        const QString since = o.value(QStringLiteral("--since"));
        const QString until = o.value(QStringLiteral("--until"));
        // The kind filter is upper-cased, so "--kind doc" and "--kind DOC" filter alike.
        f.objKind = o.value(QStringLiteral("--kind")).toUpper();
        f.objKey = o.value(QStringLiteral("--code"));
        f.action = o.value(QStringLiteral("--action"));
        f.operName = o.value(QStringLiteral("--operator-name"));
        // The limit defaults to "0". It must parse as a whole number and must not be negative.
        const QString limit = o.value(QStringLiteral("--limit"), QStringLiteral("0"));
        if (!o.understood(ctx))
            return 2;
        if (!o.positional().isEmpty()) {
            ctx.err << "unexpected argument " << o.positional().first() << "\n" << ctx.usage << "\n";
            return 2;
        }
        // An empty option leaves a null date, meaning no bound. A date that was given but does not
        // parse is refused just below.
        f.since = since.isEmpty() ? QDate() : QDate::fromString(since, Qt::ISODate);
        f.until = until.isEmpty() ? QDate() : QDate::fromString(until, Qt::ISODate);
        bool limitOk = false;
        f.limit = limit.toInt(&limitOk);
        if ((!since.isEmpty() && !f.since.isValid()) || (!until.isEmpty() && !f.until.isValid()) || !limitOk
            || f.limit < 0) {
            ctx.err << "dates are YYYY-MM-DD and --limit a count\n" << ctx.usage << "\n";
            return 2;
        }
        // The log tells who did what: shown to whom the program shows it.
        if (const int refused = ctx.authoriseMenu(QStringLiteral("mmOperLog")))
            return refused;
        // The rows come back already filtered by the parsed filter. They are printed in the order
        // returned, one tab-separated line per entry.
        auto rows = OperLogQuery::rows(ctx.dm.ADOCon(), ctx.dm.dialect(), f);
        if (!rows) {
            ctx.err << rows.error() << "\n";
            return 1;
        }
        for (const OperLogQuery::Row &r : rows.value()) {
            ctx.out << r.time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) << '\t' << r.operCode << '\t'
                    << r.operName << '\t' << r.workstation << '\t' << r.action << '\t' << r.objKind << '\t'
                    << r.objKey << "\n";
            // Each row's detail is parsed into field changes. Changes to document lines carry a
            // positive line number and are prefixed with it, while header changes have none.
            for (const DocumentDiff::Change &c : DocumentDiff::parse(r.detail)) {
                ctx.out << "    " << (c.line > 0 ? QStringLiteral("第%1行 ").arg(c.line) : QString()) << c.field << ": "
                        << shown(c.hasBefore, c.before) << " -> " << shown(c.hasAfter, c.after) << "\n";
            }
        }
        // The row count is printed at the end, and it is also printed when no rows match.
        ctx.out << rows.value().size() << " rows\n";
        return 0;
    });

const CliCommand purgeCommand(
    "log-purge", "--before DATE *\n"
                 "         removes the operation log's rows before DATE (admin only; the removal itself is logged;\n"
                 "         back the account set up first)",
    [](CliContext &ctx) {
        CliOptions o(ctx.args);
        const QString text = o.value(QStringLiteral("--before"));
        if (!o.understood(ctx))
            return 2;
        // --before is required: an empty or unparsable value gives an invalid date and leads to
        // the usage line.
        const QDate before = QDate::fromString(text, Qt::ISODate);
        if (!before.isValid() || !o.positional().isEmpty()) {
            ctx.err << "usage: log-purge --before YYYY-MM-DD\n";
            return 2;
        }
        // Purging needs the btnPurge right on the log's page, which is a stricter check than the
        // menu right used for reading.
        if (const int refused = ctx.authorise(QStringLiteral("mmOperLog"), {QStringLiteral("btnPurge")}))
            return refused;
        // The count of removed rows is printed on success.
        auto removed = OperLogPurge::removeBefore(ctx.dm, before);
        if (!removed) {
            ctx.err << removed.error() << "\n";
            return 1;
        }
        ctx.out << removed.value() << " rows removed\n";
        return 0;
    });

} // namespace
