// report: any report of the query pages — as tab-separated text on the
// output, or written to a spreadsheet, a CSV file or a PDF of its template.
//
//   qinghe-cli report sales-day --begin 2026-12-01 --end 2026-12-31 --xlsx day.xlsx
#include "cli/CliCommand.h"
#include "cli/CliOptions.h"

#include "data/models/ColumnFormat.h"
#include "reports/query/QueryCatalogue.h"
#include "reports/query/QueryRun.h"
#include "reports/query/ReportFiles.h"

namespace {

// Sends the usage line and every report name to the error stream, for a missing or unknown report
// name.
void listReports(CliContext &ctx)
{
    ctx.err << "usage: " << ctx.usage << "\n   reports:";
    for (const Query::Report &r : Query::all())
        ctx.err << " " << r.name;
    ctx.err << "\n";
}

// The grouping ("报表类型") by its number (0, 1, ...) or its caption ("按商品统计").
std::optional<int> shapeIndex(const Query::Report &report, const QString &chosen)
{
    // No choice means the first grouping. A number must be in range, so with three groupings "3"
    // fails. Any other text must equal a caption exactly.
    if (chosen.isEmpty())
        return 0;
    bool isNumber = false;
    const int n = chosen.toInt(&isNumber);
    if (isNumber)
        return n >= 0 && n < report.shapes.size() ? std::optional<int>(n) : std::nullopt;
    for (int i = 0; i < report.shapes.size(); ++i)
        if (report.shapes.at(i).caption == chosen)
            return i;
    return std::nullopt;
}

// Only visible columns are printed: a header line first, then one tab-separated line per row.
// Index i keeps each value aligned with its column, and each value is formatted by its column's
// kind under the account set's settings.
int printRows(CliContext &ctx, const Query::Report &report, const Query::Params &p)
{
    const Result<Query::Rows> rows = Query::run(ctx.dm, report, p);
    if (!rows) {
        ctx.err << rows.error() << "\n";
        return 1;
    }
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

int runReport(CliContext &ctx)
{
    CliOptions o(ctx.args);
    // Each option has an alias (--from, --to, --shape) that is read as the default when the first
    // name is absent.
    const QString begin = o.value(QStringLiteral("--begin"), o.value(QStringLiteral("--from")));
    const QString end = o.value(QStringLiteral("--end"), o.value(QStringLiteral("--to")));
    // Without --audit only audited documents are counted.
    const QString audit = o.value(QStringLiteral("--audit"), QStringLiteral("audited"));
    const QString shape = o.value(QStringLiteral("--type"), o.value(QStringLiteral("--shape")));
    const QList<std::pair<QString, Query::Filter>> filterOptions = {
        {QStringLiteral("--warehouse"), Query::Filter::Warehouse},
        {QStringLiteral("--goods"), Query::Filter::SpCode},
        {QStringLiteral("--partner"), Query::Filter::Partner},
        {QStringLiteral("--employee"), Query::Filter::Employee},
        {QStringLiteral("--class"), Query::Filter::GoodsClass},
        {QStringLiteral("--bank"), Query::Filter::Bank},
        // The sales reports' "审核状态" (已审核 or 未审核), where --audit is no choice.
        {QStringLiteral("--state"), Query::Filter::AuditState},
    };
    QHash<Query::Filter, QString> filters;
    // Only filters given a non-empty value are passed on to the query.
    for (const auto &[option, filter] : filterOptions)
        if (const QString v = o.value(option); !v.isEmpty())
            filters.insert(filter, v);
    const QString xlsx = o.value(QStringLiteral("--xlsx"));
    const QString csv = o.value(QStringLiteral("--csv"));
    const QString pdf = o.value(QStringLiteral("--pdf"));
    if (!o.understood(ctx))
        return 2;
    if (o.positional().size() != 1) {
        listReports(ctx);
        return 2;
    }
    const Query::Report *report = Query::find(o.positional().constFirst());
    if (!report) {
        ctx.err << "no report " << o.positional().constFirst() << "\n";
        listReports(ctx);
        return 2;
    }
    // At most one file output is allowed; none means tab-separated text on the output stream.
    if (int(!xlsx.isEmpty()) + int(!csv.isEmpty()) + int(!pdf.isEmpty()) > 1) {
        ctx.err << "one of --xlsx, --csv, --pdf\n";
        return 2;
    }
    Query::Params p;
    const QDate today = QDate::currentDate();
    // Missing dates default to the current month. On 14 February 2026 the range is 2026-02-01 to
    // 2026-02-28, the end being the first of the next month less one day.
    p.begin = begin.isEmpty() ? QDate(today.year(), today.month(), 1) : QDate::fromString(begin, Qt::ISODate);
    p.end = end.isEmpty() ? QDate(today.year(), today.month(), 1).addMonths(1).addDays(-1) : QDate::fromString(end, Qt::ISODate);
    if (!p.begin.isValid() || !p.end.isValid()) {
        ctx.err << "dates are yyyy-MM-dd\n";
        return 2;
    }
    if (audit == u"all")
        p.audit = Query::Audit::All;
    else if (audit == u"unaudited")
        p.audit = Query::Audit::Unaudited;
    else if (audit != u"audited") {
        ctx.err << "--audit audited|unaudited|all\n";
        return 2;
    }
    const std::optional<int> chosenShape = shapeIndex(*report, shape);
    if (!chosenShape) {
        ctx.err << "--type: 0.." << report->shapes.size() - 1;
        for (const Query::Shape &s : report->shapes)
            if (!s.caption.isEmpty())
                ctx.err << " " << s.caption;
        ctx.err << "\n";
        return 2;
    }
    p.shape = *chosenShape;
    p.values = filters;
    if (!ctx.openAccountSet())
        return 1;
    // The zero-stock and enabled-goods settings come from the account set, so they are read only
    // after it is opened.
    p.hideZeroStock = ctx.dm.settings().ShowZero != 0;
    p.enabledGoodsOnly = ctx.dm.settings().SpState == 1;

    Status written = Status::success();
    QString path;
    // path is assigned inside each call, so the chosen file name is printed on success.
    if (!xlsx.isEmpty())
        written = Query::ReportFiles::writeXlsx(ctx.dm, *report, p, path = xlsx);
    else if (!csv.isEmpty())
        written = Query::ReportFiles::writeCsv(ctx.dm, *report, p, path = csv);
    else if (!pdf.isEmpty())
        written = Query::ReportFiles::writePdf(ctx.dm, *report, p, path = pdf);
    else
        return printRows(ctx, *report, p);
    if (!written) {
        ctx.err << written.error() << "\n";
        return 1;
    }
    ctx.out << path << "\n";
    return 0;
}

const CliCommand report("report", "NAME [--begin yyyy-MM-dd] [--end yyyy-MM-dd] [--audit audited|unaudited|all]"
                                  " [--type N|GROUPING] [--warehouse ID] [--goods CODE] [--partner CODE] [--employee NAME]"
                                  " [--class ID] [--bank ID] [--state 已审核|未审核] [--xlsx FILE|--csv FILE|--pdf FILE]"
                                  "  a report of the query pages: tab-separated text, or a file",
                        runReport);

} // namespace
