// report: any report of the query pages, as tab-separated text;
// stock-recompute: the stock page's "重算库存".
#include "cli/CliCommand.h"
#include "cli/CliOptions.h"

#include "data/models/ColumnFormat.h"
#include "domain/stock/StockMaintenance.h"
#include "reports/query/QueryCatalogue.h"
#include "reports/query/QueryRun.h"

namespace {

// Every option is read before understood() is asked. Bad arguments return 2 and a failed run
// returns 1.
int runReport(CliContext &ctx)
{
    CliOptions o(ctx.args);
    const QString from = o.value(QStringLiteral("--from"));
    const QString to = o.value(QStringLiteral("--to"));
    const QString audit = o.value(QStringLiteral("--audit"), QStringLiteral("audited"));
    const QString warehouse = o.value(QStringLiteral("--warehouse"));
    const QString goods = o.value(QStringLiteral("--goods"));
    const QString type = o.value(QStringLiteral("--type"));
    const QString bank = o.value(QStringLiteral("--bank"));
    if (!o.understood(ctx))
        return 2;
    // Without exactly one report name, the usage and every report's name go to stderr.
    if (o.positional().size() != 1) {
        ctx.err << "usage: " << ctx.usage << "\n   reports:";
        for (const Query::Report &r : Query::all())
            ctx.err << " " << r.name;
        ctx.err << "\n";
        return 2;
    }
    const Query::Report *report = Query::find(o.positional().constFirst());
    if (!report) {
        ctx.err << "no report " << o.positional().constFirst() << "\n";
        return 2;
    }
    Query::Params p;
    const QDate today = QDate::currentDate();
    // The default period is the current month: on 2024-02-10 it runs from 2024-02-01 to
    // 2024-02-29. Given dates are parsed as ISO dates.
    p.begin = from.isEmpty() ? QDate(today.year(), today.month(), 1) : QDate::fromString(from, Qt::ISODate);
    p.end = to.isEmpty() ? QDate(today.year(), today.month(), 1).addMonths(1).addDays(-1) : QDate::fromString(to, Qt::ISODate);
    if (!p.begin.isValid() || !p.end.isValid()) {
        ctx.err << "dates are yyyy-MM-dd\n";
        return 2;
    }
    // "audited" is the default and sets nothing, leaving p.audit at its Params default; any other
    // word is refused.
    if (audit == u"all")
        p.audit = Query::Audit::All;
    else if (audit == u"unaudited")
        p.audit = Query::Audit::Unaudited;
    else if (audit != u"audited") {
        ctx.err << "--audit audited|unaudited|all\n";
        return 2;
    }
    if (!warehouse.isEmpty())
        p.values.insert(Query::Filter::Warehouse, warehouse);
    if (!goods.isEmpty())
        p.values.insert(Query::Filter::SpCode, goods);
    if (!bank.isEmpty())
        p.values.insert(Query::Filter::Bank, bank);
    // The grouping ("报表类型") by its caption or its number from 0.
    if (!type.isEmpty()) {
        bool number = false;
        // Numeric text is taken directly as the grouping's index. A caption is matched exactly,
        // and the last matching caption wins. Both paths share the range check, so "--type 5"
        // fails for a report with three groupings.
        p.shape = type.toInt(&number);
        if (!number) {
            p.shape = -1;
            for (int i = 0; i < report->shapes.size(); ++i)
                if (report->shapes.at(i).caption == type)
                    p.shape = i;
        }
        if (p.shape < 0 || p.shape >= report->shapes.size()) {
            ctx.err << "--type: no grouping " << type << " in " << report->name << "\n";
            return 2;
        }
    }
    // The account set is opened only after every argument check, so wrong arguments exit 2 without
    // touching the data.
    if (!ctx.openAccountSet())
        return 1;
    // Zero stock is hidden when ShowZero is non-zero, and only enabled goods are listed when
    // SpState is 1, as on the query pages.
    p.hideZeroStock = ctx.dm.settings().ShowZero != 0;
    p.enabledGoodsOnly = ctx.dm.settings().SpState == 1;
    const Result<Query::Rows> rows = Query::run(ctx.dm, *report, p);
    if (!rows) {
        ctx.err << rows.error() << "\n";
        return 1;
    }
    // The header holds the captions of the visible columns. Each row formats its values by column
    // position with that column's kind, so hidden columns drop out of the header and the rows
    // alike.
    const ColumnFormat format(ctx.dm.settings());
    QStringList line;
    for (const ListColumn &c : rows->columns)
        if (c.visible)
            line.append(c.caption);
    ctx.out << line.join(u'\t') << "\n";
    for (const QVariantList &values : rows->values) {
        line.clear();
        for (int i = 0; i < rows->columns.size(); ++i)
            if (rows->columns.at(i).visible)
                line.append(format.text(rows->columns.at(i).kind, values.at(i)));
        ctx.out << line.join(u'\t') << "\n";
    }
    return 0;
}

const CliCommand report("report", "NAME [--from yyyy-MM-dd] [--to yyyy-MM-dd] [--audit audited|unaudited|all] [--warehouse ID] [--goods CODE] [--bank ID] [--type GROUPING]"
                                  "  a report of the query pages as tab-separated text",
                        runReport);

// Needs the stock page's right for ToolButton1. On success it prints how many stock rows were
// examined and how many were set.
const CliCommand stockRecompute("stock-recompute", "  * sets every stock quantity from the audited documents (重算库存)",
    [](CliContext &ctx) {
        if (!CliOptions(ctx.args).understood(ctx))
            return 2;
        if (const int denied = ctx.authorise(QStringLiteral("mmViewStock"), {QStringLiteral("ToolButton1")}))
            return denied;
        const auto outcome = StockMaintenance::recompute(ctx.dm);
        if (!outcome) {
            // A failure prints the page's own failure text followed by the error.
            ctx.err << "计算失败。" << outcome.error() << "\n";
            return 1;
        }
        ctx.out << outcome->rows << " stock rows, " << outcome->changed << " set\n";
        return 0;
    });

} // namespace
