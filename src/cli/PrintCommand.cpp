// print: renders a report template to PDF, PNG pictures (one per page), a
// web page or text, with a stored document of the account set or with rows
// from a JSON file.
//
//   qinghe-cli [--home DIR] print 销售出货 --bill SX.20261213-00001 --pdf out.pdf
//   qinghe-cli print --template 条码 --data rows.json --pdf labels.pdf
//   qinghe-cli print 销售出货 --bill ... --png pages/ --html out.html --txt out.txt
//   qinghe-cli print 销售出货 --bill ... --paper A5 --landscape --margins 10,10,10,10 --pdf out.pdf
//
// rows.json: {"主表": [{"BillCode": "..."}], "从表": {"columns": [...], "rows": [[...], ...]}}
// (a source is either a list of objects or columns + rows).
#include "cli/CliCommand.h"
#include "cli/CliOptions.h"
#include "cli/PaperOptions.h"

#include "printing/PageExports.h"
#include "printing/ReportEngine.h"
#include "reports/binding/BillType.h"
#include "reports/binding/ReportBinding.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Builds an in-memory data source from one entry of the --data file. An object supplies "columns"
// and "rows" (arrays of values), used as given. A list of objects takes its columns from all keys,
// in the order they are first met, and a key that an object lacks gives an empty value. For
// [{"b":1,"a":2},{"c":3}] the columns are a, b, c, because each object's keys come out sorted.
rpt::DataSourcePtr sourceFromJson(const QString &name, const QJsonValue &v)
{
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        QStringList columns;
        for (const QJsonValue &c : o.value(QStringLiteral("columns")).toArray())
            columns << c.toString();
        auto src = std::make_shared<rpt::MemoryDataSource>(name, columns);
        for (const QJsonValue &r : o.value(QStringLiteral("rows")).toArray())
            src->appendRow(r.toArray().toVariantList());
        return src;
    }
    const QJsonArray rows = v.toArray();
    QStringList columns;
    for (const QJsonValue &r : rows)
        for (const QString &k : r.toObject().keys())
            if (!columns.contains(k))
                columns << k;
    auto src = std::make_shared<rpt::MemoryDataSource>(name, columns);
    for (const QJsonValue &r : rows) {
        QVariantList row;
        const QJsonObject o = r.toObject();
        for (const QString &c : columns)
            row << o.value(c).toVariant();
        src->appendRow(row);
    }
    return src;
}

// The document kind printing through a template name.
std::optional<TBillType> kindOfTemplate(const QString &name)
{
    // Kinds are tried in numeric order, and the first document kind that offers this template name
    // wins. No match leaves the caller asking for --kind.
    for (int k = 0; k < BillTypes::Count; ++k)
        if (BillTypes::isDocument(TBillType(k)) && BillTypes::templateChoices(TBillType(k)).contains(name))
            return TBillType(k);
    return std::nullopt;
}

int runPrint(CliContext &ctx)
{
    CliOptions o(ctx.args);
    QString templ = o.value(QStringLiteral("--template"));
    const QString pdf = o.value(QStringLiteral("--pdf"));
    const QString png = o.value(QStringLiteral("--png"));
    const QString html = o.value(QStringLiteral("--html"));
    const QString txt = o.value(QStringLiteral("--txt"));
    const QString data = o.value(QStringLiteral("--data"));
    const QString bill = o.value(QStringLiteral("--bill"));
    const QString kindName = o.value(QStringLiteral("--kind"));
    const QDate begin = QDate::fromString(o.value(QStringLiteral("--begin")), Qt::ISODate);
    const QDate end = QDate::fromString(o.value(QStringLiteral("--end")), Qt::ISODate);
    PaperOptions paper;
    paper.paper = o.value(QStringLiteral("--paper"));
    paper.margins = o.value(QStringLiteral("--margins"));
    paper.landscape = o.flag(QStringLiteral("--landscape"));
    paper.portrait = o.flag(QStringLiteral("--portrait"));
    if (!o.understood(ctx))
        return 2;
    // A template may be given as --template or as the first positional argument; --template wins
    // when both are present.
    QStringList &args = o.positional();
    if (templ.isEmpty() && !args.isEmpty())
        templ = args.takeFirst();
    // Without at least one of --pdf, --png, --html or --txt there is nothing to write, so this is
    // a usage error.
    if (templ.isEmpty() || (pdf.isEmpty() && png.isEmpty() && html.isEmpty() && txt.isEmpty())) {
        ctx.err << "usage: print <template> [--bill CODE [--kind btXXX]] [--data FILE.json] "
                   "[--begin yyyy-MM-dd --end yyyy-MM-dd] [--paper A4|A5|Letter|WxH] [--landscape|--portrait] "
                   "[--margins L,T,R,B] [--pdf OUT.pdf] [--png DIR] [--html OUT.html] [--txt OUT.txt]\n";
        return 2;
    }
    // A template named without ".fr3" is a name under Reports/, never a
    // path; a file of the caller's own is given with its ".fr3" suffix.
    const bool ownFile = templ.endsWith(QLatin1String(".fr3"));
    if (!ownFile) {
        if (const Status s = rpt::ReportBinding::checkTemplateName(templ); !s) {
            ctx.err << s.error() << "\n";
            return 2;
        }
    }

    rpt::ReportInputs inputs;
    inputs.beginDate = begin;
    inputs.endDate = end;
    const Tdm *dm = nullptr;
    // The account set is opened when a stored document is printed, and also when neither --bill
    // nor --data is given. With only --data, just the home directory is prepared, and dm stays
    // null for the report.
    if (!bill.isEmpty() || data.isEmpty()) {
        if (!ctx.openAccountSet())
            return 1;
        dm = &ctx.dm;
    } else if (const Status s = StartUp::prepareHome(ctx.dm, ctx.options); !s) {
        ctx.err << s.error() << "\n";
        return 1;
    }
    const AppState state = ctx.dm.appState();
    if (!bill.isEmpty()) {
        // Without --kind, the template's base name is matched against template names; for
        // "销售出货.fr3" that name is "销售出货".
        std::optional<TBillType> kind = kindName.isEmpty() ? kindOfTemplate(QFileInfo(templ).baseName())
                                                           : BillTypes::fromName(kindName);
        if (!kind || !BillTypes::isDocument(*kind)) {
            ctx.err << "name the document kind with --kind (btSXCH, btCKJH, ...)\n";
            return 2;
        }
        auto head = rpt::ReportBinding::documentHeader(ctx.dm, *kind, bill);
        // The lines are read only if the header was read. Otherwise lines copies the header's
        // failure, and the printed error is the header's.
        auto lines = head ? rpt::ReportBinding::documentLines(ctx.dm, *kind, bill) : head;
        if (!head || !lines) {
            ctx.err << "打印出错,读取系统表失败，错误信息：" << (head ? lines.error() : head.error()) << "\n";
            return 1;
        }
        // A header with no rows means the number names no saved document.
        if (head.value()->rowCount() == 0) {
            ctx.err << "不能执行打印，系统找不到该单据，请保存本单据再执行打印。\n";
            return 1;
        }
        inputs.master = head.value();
        inputs.detail = lines.value();
    }
    // The data file is read after --bill, so its master or detail source replaces the stored
    // document's source when both are given.
    if (!data.isEmpty()) {
        QFile f(data);
        if (!f.open(QIODevice::ReadOnly)) {
            ctx.err << data << ": " << f.errorString() << "\n";
            return 1;
        }
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
        if (!doc.isObject()) {
            ctx.err << data << ": " << error.errorString() << "\n";
            return 1;
        }
        const QJsonObject o = doc.object();
        if (o.contains(rpt::MasterName))
            inputs.master = sourceFromJson(rpt::MasterName, o.value(rpt::MasterName));
        if (o.contains(rpt::DetailName))
            inputs.detail = sourceFromJson(rpt::DetailName, o.value(rpt::DetailName));
    }

    // A name without ".fr3" resolves through the account set's state to a template under Reports/.
    // The file's existence is checked before loading.
    const QString path = ownFile ? templ : rpt::ReportBinding::templatePath(state, templ);
    if (!QFileInfo::exists(path)) {
        ctx.err << "报表文件不存在，请联系软件开发商。" << " (" << path << ")\n";
        return 1;
    }
    auto report = rpt::ReportBinding::load(path, dm, state, inputs);
    if (!report) {
        ctx.err << report.error() << "\n";
        return 1;
    }
    // Paper options, when any are given, are applied to the loaded report's own layout. An
    // unreadable option gives exit code 2.
    if (paper.any()) {
        // The same page layout the report window's page setup gives the pages.
        const auto layout = paper.applyTo(report.value()->pageLayout());
        if (!layout) {
            ctx.err << layout.error() << "\n";
            return 2;
        }
        if (const Status s = report.value()->setPageLayout(layout.value()); !s) {
            ctx.err << s.error() << "\n";
            return 2;
        }
    }
    const rpt::ReportEngine &engine = *report.value();
    const QString title = QFileInfo(path).completeBaseName();
    const int pages = engine.pageCount();
    const auto failed = [&ctx](const Status &s) {
        ctx.err << s.error() << "\n";
        return 1;
    };
    // Outputs are written in the order PDF, PNG, HTML, text. The first failure returns 1, and
    // files already written stay in place. Each written output is reported on standard output.
    if (!pdf.isEmpty()) {
        if (const Status s = engine.exportPdf(pdf, title); !s)
            return failed(s);
        ctx.out << pdf << ": " << pages << " pages\n";
    }
    if (!png.isEmpty()) {
        // The pictures are named after the template: 销售出货-1.png ...
        const auto files = rpt::exportPng(engine, png, title);
        if (!files)
            return failed(Status::failure(files.error()));
        for (const QString &f : files.value())
            ctx.out << f << "\n";
    }
    if (!html.isEmpty()) {
        if (const Status s = rpt::exportHtml(engine, html, title); !s)
            return failed(s);
        ctx.out << html << ": " << pages << " pages\n";
    }
    if (!txt.isEmpty()) {
        if (const Status s = rpt::exportText(engine, txt); !s)
            return failed(s);
        ctx.out << txt << ": " << pages << " pages\n";
    }
    // Engine warnings are printed only when every requested export succeeded.
    for (const QString &w : engine.warnings())
        ctx.err << "warning: " << w << "\n";
    return 0;
}

const CliCommand print("print",
                       "         renders a report template (--bill CODE or --data FILE.json) to --pdf OUT, "
                       "--png DIR, --html OUT or --txt OUT, on the template's paper or --paper, "
                       "--landscape/--portrait, --margins L,T,R,B",
                       runPrint);

} // namespace
