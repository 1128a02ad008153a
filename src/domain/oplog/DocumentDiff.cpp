/*
 * Turns a document into text snapshots, compares two snapshots into the compact JSON the operation
 * log keeps, then reads that JSON back and dresses its columns and values for display. of and
 * headerOf build a Snapshot through DocumentRows, passing every value through text and dropping
 * the columns skipped lists. changes, created and removed run compare on the header and on each
 * line number, and write joins the parts that are not empty. parse turns write's layout back into
 * Change rows, and caption, shown, isWarehouseId and isInternal are lookups applied to those rows.
 */
#include "domain/oplog/DocumentDiff.h"

#include "domain/documents/DocumentKind.h"
#include "domain/documents/DocumentRows.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

namespace DocumentDiff {

// A null variant gives a null string, which json later writes as JSON null (no value). Dates and
// date-times get fixed formats, so the same stored value always gives the same text and compares
// equal across two snapshots.
QString text(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString s = v.toString();
    // A present value whose conversion gives a null string becomes an empty, non-null one, so it
    // is logged as "" rather than as a missing value.
    return s.isNull() ? QStringLiteral("") : s;
}

namespace {

bool skipped(const QString &column)
{
    // Columns never recorded as fields, matched case-insensitively, so "lastdate" is dropped just
    // like "LastDate".
    static const QStringList volatileColumns = {QStringLiteral("OperMan"), QStringLiteral("LastDate"),
                                                QStringLiteral("InputDate"), QStringLiteral("BillCode"),
                                                QStringLiteral("SH")};
    return volatileColumns.contains(column, Qt::CaseInsensitive);
}

// A null QString maps to JSON null and an empty, non-null one to "", which parse tells apart
// through hasBefore and hasAfter.
QJsonValue json(const QString &s) { return s.isNull() ? QJsonValue() : QJsonValue(s); }

QJsonArray pair(const QString &before, const QString &after) { return QJsonArray{json(before), json(after)}; }

// Fields of `before` and `after` compared by column; `whole`: a side
// missing altogether (no fields at all) gives every field of the other.
QJsonObject compare(const Fields &before, const Fields &after)
{
    QJsonObject out;
    // A side with no fields at all means the header or line did not exist there, so every field of
    // the other side is given: [value, null] for a removed one and [null, value] for a new one.
    // When both sides are empty the result is empty and write leaves that part out.
    if (before.isEmpty() || after.isEmpty()) {
        for (const auto &[column, value] : before)
            out.insert(column, pair(value, QString()));
        for (const auto &[column, value] : after)
            out.insert(column, pair(QString(), value));
        return out;
    }
    // Before is keyed by the upper-cased column, so a column spelled with different case on the
    // two sides still pairs up; the output uses after's spelling.
    QHash<QString, QString> old;
    for (const auto &[column, value] : before)
        old.insert(column.toUpper(), value);
    for (const auto &[column, value] : after) {
        const auto it = old.constFind(column.toUpper());
        // When both sides exist, a column only one side has is not reported, and equal texts give
        // nothing, so an unchanged line adds no key.
        if (it == old.constEnd())
            continue;
        if (it.value() != value)
            out.insert(column, pair(it.value(), value));
    }
    return out;
}

QString write(const QJsonObject &header, const QJsonObject &lines)
{
    QJsonObject o;
    // Empty parts are left out, so a diff with no changes at all is the text "{}".
    if (!header.isEmpty())
        o.insert(QStringLiteral("header"), header);
    if (!lines.isEmpty())
        o.insert(QStringLiteral("lines"), lines);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

} // namespace

Snapshot of(const Document &doc, const Dialect &dialect)
{
    Snapshot s;
    // Without a kind the document has no known columns, and the snapshot stays empty.
    if (!doc.kind)
        return s;
    for (const auto &[column, value] : DocumentRows::headerValues(doc, dialect, false, QString()))
        if (!skipped(column))
            s.header.append({column, text(value)});
    const QStringList columns = DocumentRows::lineColumns(*doc.kind, doc);
    // Column ids are looked up once, not once per line.
    QList<int> ids;
    for (const QString &c : columns)
        ids.append(DocumentRows::lineColumnId(c));
    int position = 0;
    for (const DocumentLine &line : doc.lines) {
        // Lines without goods are skipped and do not advance position, so the numbering counts
        // only lines with goods.
        if (!line.hasGoods())
            continue;
        ++position;
        // A line without its own SH takes its position among lines with goods: with sh values 0,
        // 7, 0 the keys are 1, 7 and 3.
        const int sh = line.sh > 0 ? line.sh : position;
        Fields fields;
        for (int c = 0; c < columns.size(); ++c)
            if (!skipped(columns.at(c)))
                fields.append({columns.at(c), text(DocumentRows::lineValue(line, ids.at(c), columns.at(c),
                                                                             doc.billCode, sh))});
        // changes pairs lines by this SH key, not by their order in the document.
        s.lines.insert(sh, fields);
    }
    return s;
}

Snapshot headerOf(const Document &doc, const Dialect &dialect)
{
    Snapshot s;
    if (!doc.kind)
        return s;
    for (const auto &[column, value] : DocumentRows::headerValues(doc, dialect, false, QString()))
        if (!skipped(column))
            s.header.append({column, text(value)});
    // Counts the same lines that of keeps (those with goods) and logs the count as an ordinary
    // header field that a later diff can compare.
    const auto lines = std::count_if(doc.lines.cbegin(), doc.lines.cend(), [](const DocumentLine &l) { return l.hasGoods(); });
    s.header.append({QStringLiteral("LineCount"), QString::number(lines)});
    return s;
}

QString changes(const Snapshot &before, const Snapshot &after)
{
    QJsonObject lines;
    // The line numbers of both sides. before's keys come sorted from the QMap and the keys only
    // after has are appended, so the sort is needed for ascending order: before {1, 3} and after
    // {2, 3} give 1, 2, 3.
    QList<int> numbers = before.lines.keys();
    for (int sh : after.lines.keys())
        if (!before.lines.contains(sh))
            numbers.append(sh);
    std::sort(numbers.begin(), numbers.end());
    for (int sh : numbers) {
        // value() of a missing SH is an empty Fields, so a line on one side only goes through
        // compare's whole-side branch.
        const QJsonObject l = compare(before.lines.value(sh), after.lines.value(sh));
        if (!l.isEmpty())
            lines.insert(QString::number(sh), l);
    }
    return write(compare(before.header, after.header), lines);
}

// An empty snapshot on the other side makes every header field and every line one-sided, so the
// whole document is logged.
QString created(const Snapshot &after) { return changes({}, after); }
QString removed(const Snapshot &before) { return changes(before, {}); }

// For example, field("IsSH", "0", "1") gives {"header":{"IsSH":["0","1"]}}.
QString field(const QString &column, const QString &before, const QString &after)
{
    QJsonObject header;
    header.insert(column, pair(before, after));
    return write(header, {});
}

// Each value goes on the after side with a null before, so parse reports hasBefore false for it.
QString facts(const QList<QPair<QString, QString>> &namedValues)
{
    QJsonObject header;
    for (const auto &[name, value] : namedValues)
        header.insert(name, pair(QString(), value));
    return write(header, {});
}

QList<Change> parse(const QString &detail)
{
    QList<Change> out;
    // Text that is not a JSON object, such as an empty detail, gives an empty object and so no
    // changes. A {"truncated":n} detail has neither part and also gives none.
    const QJsonObject o = QJsonDocument::fromJson(detail.toUtf8()).object();
    auto add = [&](int line, const QJsonObject &fields) {
        for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
            const QJsonArray p = it.value().toArray();
            Change c;
            c.line = line;
            c.field = it.key();
            // An array shorter than two gives undefined at the missing index, which counts as no
            // value, the same as null.
            c.hasBefore = !p.at(0).isNull() && !p.at(0).isUndefined();
            c.hasAfter = !p.at(1).isNull() && !p.at(1).isUndefined();
            c.before = p.at(0).toString();
            c.after = p.at(1).toString();
            out.append(c);
        }
    };
    add(0, o.value(QStringLiteral("header")).toObject());
    const QJsonObject lines = o.value(QStringLiteral("lines")).toObject();
    // Line keys are sorted as numbers rather than in the string order QJsonObject keeps, so "10"
    // comes after "2".
    QList<int> numbers;
    for (const QString &k : lines.keys())
        numbers.append(k.toInt());
    std::sort(numbers.begin(), numbers.end());
    for (int sh : numbers)
        add(sh, lines.value(QString::number(sh)).toObject());
    return out;
}

QString caption(const QString &column)
{
    static const QHash<QString, QString> known = {
        {QStringLiteral("ddate"), QStringLiteral("业务日期")},   {QStringLiteral("unitcode"), QStringLiteral("往来单位编码")},
        {QStringLiteral("theunit"), QStringLiteral("往来单位")}, {QStringLiteral("unitaddr"), QStringLiteral("联系地址")},
        {QStringLiteral("unitphone"), QStringLiteral("联系电话")}, {QStringLiteral("unitman"), QStringLiteral("联系人")},
        {QStringLiteral("ckid"), QStringLiteral("仓库")},         {QStringLiteral("billqty"), QStringLiteral("总数量")},
        {QStringLiteral("inck"), QStringLiteral("调入仓库")},     {QStringLiteral("outck"), QStringLiteral("调出仓库")},
        {QStringLiteral("billmoney"), QStringLiteral("总金额")},  {QStringLiteral("notgetmoney"), QStringLiteral("优惠金额")},
        {QStringLiteral("getedmoney"), QStringLiteral("已结金额")}, {QStringLiteral("dbillcode"), QStringLiteral("订单号码")},
        {QStringLiteral("moneytype"), QStringLiteral("结算方式")}, {QStringLiteral("fpcode"), QStringLiteral("发票号码")},
        {QStringLiteral("isfp"), QStringLiteral("开票")},         {QStringLiteral("issh"), QStringLiteral("审核")},
        {QStringLiteral("spcode"), QStringLiteral("商品编码")},   {QStringLiteral("spname"), QStringLiteral("商品名称")},
        {QStringLiteral("spkg"), QStringLiteral("规格型号")},     {QStringLiteral("spdw"), QStringLiteral("计量单位")},
        {QStringLiteral("spcolor"), QStringLiteral("商品颜色")},  {QStringLiteral("spqty"), QStringLiteral("数量")},
        {QStringLiteral("spprice"), QStringLiteral("单价")},      {QStringLiteral("jk"), QStringLiteral("折扣")},
        {QStringLiteral("jkprice"), QStringLiteral("折后单价")},  {QStringLiteral("spmoney"), QStringLiteral("金额")},
        {QStringLiteral("spnote"), QStringLiteral("备注")},       {QStringLiteral("sppdqty"), QStringLiteral("盘点数量")},
        {QStringLiteral("spsysqty"), QStringLiteral("系统数量")}, {QStringLiteral("busbillcode"), QStringLiteral("业务单号")},
        {QStringLiteral("thisget"), QStringLiteral("本次结算")},  {QStringLiteral("feename"), QStringLiteral("费用项目")},
        {QStringLiteral("feemoney"), QStringLiteral("费用金额")},  {QStringLiteral("linecount"), QStringLiteral("明细行数")},
        {QStringLiteral("isover"), QStringLiteral("已完成")},     {QStringLiteral("isprint"), QStringLiteral("已打印")},
        // Warehouses, accounts, dictionaries and operators.
        {QStringLiteral("ckname"), QStringLiteral("仓库名称")},   {QStringLiteral("ckman"), QStringLiteral("仓库管理员")},
        {QStringLiteral("cklinkman"), QStringLiteral("联系人")},  {QStringLiteral("ckphone"), QStringLiteral("联系电话")},
        {QStringLiteral("ckaddr"), QStringLiteral("所在位置")},   {QStringLiteral("cknote"), QStringLiteral("备注说明")},
        {QStringLiteral("bankname"), QStringLiteral("帐户名称")}, {QStringLiteral("bankcode"), QStringLiteral("银行帐号")},
        {QStringLiteral("bankaddr"), QStringLiteral("开户地址")}, {QStringLiteral("bankman"), QStringLiteral("开户人")},
        {QStringLiteral("bankinitmoney"), QStringLiteral("期初余额")}, {QStringLiteral("bankmoney"), QStringLiteral("帐户余额")},
        {QStringLiteral("banknote"), QStringLiteral("备注说明")}, {QStringLiteral("sppinpai"), QStringLiteral("品牌")},
        {QStringLiteral("classname"), QStringLiteral("名称")}, {QStringLiteral("dwname"), QStringLiteral("计量单位")},
        {QStringLiteral("username"), QStringLiteral("用户名称")}, {QStringLiteral("usestate"), QStringLiteral("使用状态")},
        {QStringLiteral("usernote"), QStringLiteral("备注")},     {QStringLiteral("password"), QStringLiteral("密码")},
        {QStringLiteral("userwenti"), QStringLiteral("密码提示问题")}, {QStringLiteral("importcount"), QStringLiteral("导入条数")},
    };
    const QString lower = column.toLower();
    if (known.contains(lower))
        return known.value(lower);
    // Columns without their own caption fall back by suffix in this order, so a column ending in
    // "man" becomes 经手人 before the note and remark rules are tried.
    if (lower.endsWith(QLatin1String("man")))
        return QStringLiteral("经手人");
    // A header's first note is its remark line ("摘要说明"), a second one its note.
    if (lower.endsWith(QLatin1String("note")))
        return QStringLiteral("摘要说明");
    if (lower.endsWith(QLatin1String("remark")))
        return QStringLiteral("备注");
    // Reached only when the column is not in the table, so this returns the column as given.
    return known.value(lower, column);
}

QString shown(const QString &column, const QString &value)
{
    const QString lower = column.toLower();
    const QString v = value.trimmed();
    // Marks other than 1 or 0 are shown as they are.
    if (lower == u"issh")
        return v == u"1" ? QStringLiteral("已审核") : v == u"0" ? QStringLiteral("未审核") : v;
    if (lower == u"isfp" || lower == u"isover" || lower == u"isprint" || lower == u"isys" || lower == u"isyf")
        return v == u"1" ? QStringLiteral("是") : v == u"0" ? QStringLiteral("否") : v;
    if (lower == u"usestate")
        return v == u"1" ? QStringLiteral("使用") : v == u"0" ? QStringLiteral("停用") : v;
    // Only numbers with at least three decimals are trimmed; "2.5" or "12" pass through unchanged.
    static const QRegularExpression stored(QStringLiteral("^-?\\d+\\.\\d{3,}$"));
    if (stored.match(v).hasMatch()) {
        // Four stored decimals: keep two, and more only where they count.
        QString t = v;
        // Zeros are chopped while more than two decimals remain: "40.0000" becomes "40.00", and
        // "2.1250" becomes "2.125" and stops at the 5.
        while (t.endsWith(u'0') && t.indexOf(u'.') < t.size() - 3)
            t.chop(1);
        return t;
    }
    // Drops the nine characters of a midnight time, so "yyyy-MM-dd 00:00:00" shows as the date
    // alone.
    if (v.endsWith(QLatin1String(" 00:00:00")))
        return v.left(v.size() - 9);
    return v;
}

// Matches the same three warehouse columns that caption names, without regard to case.
bool isWarehouseId(const QString &column)
{
    const QString lower = column.toLower();
    return lower == u"ckid" || lower == u"inck" || lower == u"outck";
}

// Case-insensitive, so "ID" and "Id" count too.
bool isInternal(const QString &column)
{
    const QString lower = column.toLower();
    return lower == u"dlineid" || lower == u"id" || lower == u"iid";
}

} // namespace DocumentDiff
