/*
 * Builds the sample import workbooks. For each ImportSpec there is a data sheet, whose first row
 * is the captions of the spec's columns followed by example rows, and a notes sheet that lists the
 * required columns. writeAll writes the goods, partner and employee samples into one folder as
 * both .xlsx and .xls and stops at the first failure. guessColumns maps sheet headings back to the
 * spec's columns by caption or by column name.
 */
#include "domain/masterdata/SampleWorkbooks.h"

#include <QDir>
#include <QFileInfo>

namespace MasterData::SampleWorkbooks {

namespace {

using Spreadsheet::Cell;

// Short cell builders that keep the example rows readable; d makes a date at midnight.
Cell t(const char *text) { return Cell::fromText(QString::fromUtf8(text)); }
Cell n(double v) { return Cell::fromNumber(v); }
Cell d(int y, int m, int day) { return Cell::fromDate(QDateTime(QDate(y, m, day), QTime(0, 0))); }

// Picks the rows by comparing the spec's kind with the goods and partner kinds, and gives any
// other spec the employee rows. The cell order in each row must follow spec.columns, because
// content puts the rows under headings taken from those columns.
QList<Spreadsheet::Row> examples(const ImportSpec &spec)
{
    if (spec.kind == &goodsKind())
        return {
            {t("S10001"), t("红富士苹果"), t("6901234567892"), t("80mm"), t("山里红"), t("红"), t("斤"), n(3.5), n(5.8), t("产地烟台"), n(500), n(50)},
            {t("S10002"), t("香梨"), t(""), t("特级"), t(""), t(""), t("斤"), n(4), n(6.5), t(""), n(300), n(30)},
            {t("S10003"), t("矿泉水 550ml"), t("6921168509256"), t("550ml*24"), t("清泉"), t(""), t("箱"), n(18), n(26), t(""), n(0), n(0)},
        };
    if (spec.kind == &partnerKind())
        return {
            {t("K10001"), t("东方商贸有限公司"), t("王经理"), n(1), t("0571-88880001"), t("杭州市东街1号"), t("dongfang@example.com"), t("0571-88880002"), t("www.example.com"), t("工商银行东街支行"), t("913301000000000001"), t("6222000000000001"), t("老客户")},
            {t("K10002"), t("西山食品厂"), t("赵厂长"), n(0.95), t("0571-66660001"), t("杭州市西路2号"), t(""), t(""), t(""), t(""), t(""), t(""), t("供应商")},
        };
    return {
        {t("E10001"), t("张三"), t("13800000001"), t("杭州市文一路"), d(2020, 3, 1), t("业务员")},
        {t("E10002"), t("李四"), t("13800000002"), t(""), d(2021, 7, 15), t("仓管员")},
    };
}

QString notes(const ImportSpec &spec)
{
    // A column counts as required when it carries a requiredMessage; the notes list those captions
    // joined with 、.
    QStringList required;
    for (const ImportColumn &c : spec.columns)
        if (!c.requiredMessage.isEmpty())
            required.append(c.caption);
    return QStringLiteral("第一行是列标题，从第二行起每行一条资料。必填列：%1。编码具有唯一性，不能重复；编码为空的行不导入。"
                          "所属类别、使用状态在导入窗口中选择，对所有行相同。")
        .arg(required.join(QStringLiteral("、")));
}

} // namespace

QList<Spreadsheet::SheetContent> content(const ImportSpec &spec)
{
    Spreadsheet::Row headings;
    for (const ImportColumn &c : spec.columns)
        headings.append(Cell::fromText(c.caption));
    Spreadsheet::SheetContent data{QStringLiteral("Sheet1"), {headings}};
    data.rows += examples(spec);
    Spreadsheet::SheetContent help{QStringLiteral("填写说明"), {{Cell::fromText(notes(spec))}}};
    return {data, help};
}

Status writeAll(const QString &dir)
{
    if (!QDir().mkpath(dir))
        return Status::failure(QStringLiteral("不能创建文件夹：%1").arg(dir));
    for (const ImportSpec *spec : {&goodsImport(), &partnerImport(), &employeeImport()}) {
        // The template name without its last extension, so both formats share one base name:
        // "x.xls" gives "x", and then "x.xlsx" and "x.xls" are written.
        const QString base = QDir(dir).filePath(QFileInfo(spec->templateFile).completeBaseName());
        const auto sheets = content(*spec);
        if (Status s = Spreadsheet::SheetWriter::writeXlsx(base + QStringLiteral(".xlsx"), sheets); !s)
            return s;
        if (Status s = Spreadsheet::SheetWriter::writeXls(base + QStringLiteral(".xls"), sheets); !s)
            return s;
    }
    return Status::success();
}

QHash<QString, int> guessColumns(const ImportSpec &spec, const QStringList &headings)
{
    QHash<QString, int> out;
    for (const ImportColumn &c : spec.columns)
        for (int i = 0; i < headings.size(); ++i) {
            const QString h = headings.at(i).trimmed();
            // Headings are trimmed, and a caption must match exactly while a column name matches
            // ignoring case. The first matching heading wins, and columns that match no heading
            // are left out of the hash.
            if (h == c.caption || h.compare(c.column, Qt::CaseInsensitive) == 0) {
                out.insert(c.column, i);
                break;
            }
        }
    return out;
}

} // namespace MasterData::SampleWorkbooks
