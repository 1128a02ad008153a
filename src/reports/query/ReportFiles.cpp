/*
 * Writes a report to an .xlsx, .csv or .pdf file without a page. writeXlsx gives ListExport the
 * ordered query and the indexes of the visible columns. writeCsv runs the report into memory and
 * writes the captions and then the formatted rows. writePdf gets the rows as a template data
 * source and prints them through the print template of the report's bill type. Each writer returns
 * the first failing Status.
 */
#include "reports/query/ReportFiles.h"

#include "data/Tdm.h"
#include "data/models/ColumnFormat.h"
#include "data/models/ListExport.h"
#include "printing/ReportEngine.h"
#include "reports/binding/ReportBinding.h"
#include "reports/query/QueryRun.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>

namespace Query::ReportFiles {

Status writeXlsx(Tdm &dm, const Report &report, const Params &params, const QString &path)
{
    const Result<ListSource> src = source(report, params, dm);
    if (!src)
        return src.status();
    const Shape &shape = report.shape(params.shape);
    ListQuery query(*src, shape.columns, dm.dialect());
    query.setOrder(shape.sortColumn, shape.sortOrder);
    QList<int> visible;
    for (int i = 0; i < shape.columns.size(); ++i)
        if (shape.columns.at(i).visible)
            visible.append(i);
    if (const Status s = ListExport::write(dm, query, visible, path, report.caption); !s)
        return Status::failure(report.errorPrefix + s.error());
    return Status::success();
}

QString csvField(const QString &text)
{
    // A text with none of these characters passes through unchanged. Otherwise each quote is
    // doubled and the whole text is put in quotes: a"b becomes "a""b", and 1,5 becomes "1,5".
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

Status writeCsv(Tdm &dm, const Report &report, const Params &params, const QString &path)
{
    const Result<Rows> rows = run(dm, report, params);
    if (!rows)
        return rows.status();
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failure partway
    // through leaves any existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Status::failure(path + QStringLiteral(": ") + file.errorString());
    const ColumnFormat format(dm.settings());
    const auto writeLine = [&file](const QStringList &fields) {
        QStringList quoted;
        for (const QString &f : fields)
            quoted.append(csvField(f));
        // Every line, the caption line included, ends with CR LF and is written as UTF-8.
        file.write((quoted.join(u',') + QStringLiteral("\r\n")).toUtf8());
    };
    // These bytes are written before the caption line, so they open the file.
    file.write("\xEF\xBB\xBF");
    QStringList line;
    for (const ListColumn &c : rows->columns)
        if (c.visible)
            line.append(c.caption);
    writeLine(line);
    for (const QVariantList &values : rows->values) {
        line.clear();
        for (int i = 0; i < rows->columns.size(); ++i)
            if (rows->columns.at(i).visible)
                line.append(format.text(rows->columns.at(i).kind, values.at(i)));
        writeLine(line);
    }
    if (!file.commit())
        return Status::failure(path + QStringLiteral(": ") + file.errorString());
    return Status::success();
}

Status writePdf(Tdm &dm, const Report &report, const Params &params, const QString &path)
{
    // Laying text out needs fonts, which only a GUI application has.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return Status::failure(QStringLiteral("PDF output needs a GUI application (QGuiApplication)."));
    // A report whose printKind is empty or not a known bill type stops here, before any query
    // runs.
    const std::optional<TBillType> kind = BillTypes::fromName(report.printKind);
    if (!kind)
        return Status::failure(QStringLiteral("该报表没有打印格式。"));
    const auto rows = dataSource(dm, report, params, rpt::MasterName);
    if (!rows)
        return rows.status();
    // The template's master is taken from the first row, so a run with no rows cannot be printed.
    if (rows.value()->rowCount() == 0)
        return Status::failure(QStringLiteral("没有数据可打印。"));
    rpt::ReportInputs inputs;
    // The first row on its own serves as the master "主表", and all the rows form the detail.
    inputs.master = rpt::singleRow(*rows, 0, rpt::MasterName);
    inputs.detail = *rows;
    inputs.beginDate = params.begin;
    inputs.endDate = params.end;
    const QString name = BillTypes::templateName(*kind);
    QString templ = rpt::ReportBinding::templatePath(dm.appState(), name);
    if (!QFileInfo::exists(templ)) // a template removed from the account home: the one shipped
        templ = rpt::ReportBinding::shippedTemplatePath(name);
    // If both the account's template and the shipped one are missing, the error names the template
    // that was sought.
    if (templ.isEmpty())
        return Status::failure(QStringLiteral("报表文件不存在，请联系软件开发商。") + QStringLiteral(" (") + name + u')');
    auto engine = rpt::ReportBinding::load(templ, &dm, dm.appState(), inputs);
    if (!engine)
        return engine.status();
    return engine.value()->exportPdf(path, report.caption);
}

} // namespace Query::ReportFiles
