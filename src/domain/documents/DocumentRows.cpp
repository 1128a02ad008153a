/*
 * Turns a Document into the column and value lists its save writes, and checks its texts against
 * the schema's column limits. headerValues builds the header row, keeping only columns the kind's
 * table has, and appends the document's extra fields unless a column is already set or belongs to
 * the life-cycle set. lineColumns fixes the order of the line columns; lineColumnId gives the
 * thirteen common ones a number, and lineValue switches on that number to pick each line's value.
 * tooLongText runs the header through headerValues as for a new document, then walks the lines,
 * and reports the first text over its limit with a caption and the control to focus.
 */
#include "domain/documents/DocumentRows.h"

#include "domain/documents/DocumentKind.h"

#include "data/schema/SchemaDef.h"
#include "data/schema/TextLimits.h"

#include <QHash>

namespace DocumentRows {

namespace {
// Texts are stored trimmed, so surrounding blanks never count against a column's limit or reach
// the database.
QVariant text(const QString &value) { return value.trimmed(); }
// An absent amount becomes a null QVariant, so its column is written as NULL rather than as zero.
QVariant money(const std::optional<Money> &value) { return value ? value->toVariant() : QVariant(); }
} // namespace

QList<QPair<QString, QVariant>> headerValues(const Document &doc, const Dialect &dialect, bool isNew,
                                              const QString &operatorName)
{
    // doc.kind is dereferenced unchecked; the callers in DocumentService refuse a document without
    // a kind before they get here.
    const DocumentKind &k = *doc.kind;
    QList<QPair<QString, QVariant>> v;
    // Every pair reaches v through this filter, extra fields included, so the list never names a
    // column the kind's header table lacks.
    auto add = [&](const QString &column, const QVariant &value) {
        if (k.hasColumn(column))
            v.append({column, value});
    };
    // Read once, so that a new document's LastDate and InputDate carry the same instant.
    const QDateTime now = QDateTime::currentDateTime();
    // An unset (invalid) business date is saved as today.
    add(QStringLiteral("dDate"), dialect.dateValue(doc.dDate.isValid() ? doc.dDate : QDate::currentDate()));
    add(k.personColumn, text(doc.person));
    for (int i = 0; i < k.noteColumns.size(); ++i)
        add(k.noteColumns.at(i), text(doc.notes.value(i)));
    add(QStringLiteral("UnitCode"), text(doc.unitCode));
    add(QStringLiteral("TheUnit"), text(doc.theUnit));
    add(QStringLiteral("UnitAddr"), text(doc.unitAddr));
    add(QStringLiteral("UnitPhone"), text(doc.unitPhone));
    add(QStringLiteral("UnitMan"), text(doc.unitMan));
    // A negative ckId means no warehouse; it is written as a null of integer type, so the column
    // gets NULL instead of -1.
    add(QStringLiteral("CKid"), doc.ckId >= 0 ? QVariant(doc.ckId) : QVariant(QMetaType(QMetaType::Int)));
    add(QStringLiteral("BillQty"), doc.billQty.toVariant());
    add(QStringLiteral("BillMoney"), doc.billMoney.toVariant());
    add(QStringLiteral("NotGetMoney"), doc.notGetMoney.toVariant());
    add(QStringLiteral("DBillCode"), text(doc.dBillCode));
    if (!k.moneyTypeColumn().isEmpty())
        add(k.moneyTypeColumn(), text(doc.moneyType));
    // Orders: the net amount in GetedMoney ("本单应付"), the delivery date
    // (the business date unless given), and at creation nothing delivered.
    const bool order = k.hasColumn(QStringLiteral("DHState"));
    // Only order kinds write GetedMoney from getPay() on every save; other kinds set it only at
    // creation, below.
    if (order) {
        add(QStringLiteral("GetedMoney"), doc.getPay().toVariant());
        // When the extra fields carry a non-null ODate it is not set here, so no pair is taken yet
        // and the extra-field loop below writes the given date instead; a null ODate is replaced
        // by the business date.
        if (extraValue(doc.extra, QStringLiteral("ODate")).isNull())
            add(QStringLiteral("ODate"), dialect.dateValue(doc.dDate.isValid() ? doc.dDate : QDate::currentDate()));
        // An order's delivery progress starts at zero only at creation; a modify leaves DHState,
        // BillDHQty and IsPrint out, so the stored progress is not overwritten.
        if (isNew) {
            add(QStringLiteral("DHState"), QStringLiteral("未到货"));
            add(QStringLiteral("BillDHQty"), Money().toVariant());
            add(QStringLiteral("IsPrint"), 0);
        }
    }
    add(QStringLiteral("FpCode"), text(doc.fpCode));
    add(QStringLiteral("IsFp"), doc.isFp() ? 1 : 0);
    add(QStringLiteral("OperMan"), operatorName);
    add(QStringLiteral("LastDate"), dialect.dateTimeValue(now));
    // Creation-only columns: a modify never rewrites InputDate, the audit mark or IsOver, and
    // never resets GetedMoney.
    if (isNew) {
        add(QStringLiteral("InputDate"), dialect.dateTimeValue(now));
        if (!order)
            add(QStringLiteral("GetedMoney"), Money().toVariant());
        add(QStringLiteral("IsSH"), 0);
        add(QStringLiteral("IsOver"), 0);
    }
    // Extra fields only fill columns still unset, compared case-insensitively, so a computed value
    // always wins over a typed one. v grows inside this loop, so of two keys that differ only in
    // case, the one iterated first is kept. For example, extra {"billcode": x, "SpRemark": y}
    // drops billcode as a life-cycle column and adds SpRemark only if the table has it.
    for (auto it = doc.extra.cbegin(); it != doc.extra.cend(); ++it) {
        const bool taken = std::any_of(v.cbegin(), v.cend(), [&](const auto &p) {
            return p.first.compare(it.key(), Qt::CaseInsensitive) == 0;
        });
        static const QStringList lifeCycle = {QStringLiteral("BillCode"), QStringLiteral("IsSH"), QStringLiteral("SHMan"),
                                              QStringLiteral("GetedMoney"), QStringLiteral("InputDate"),
                                              // an order's progress: only audits of receipts and deliveries move it
                                              QStringLiteral("DHState"), QStringLiteral("BillDHQty")};
        // Life-cycle columns are never taken from the extra fields, whatever their case, so a save
        // cannot renumber, audit or mark a document paid.
        const bool protectedColumn = std::any_of(lifeCycle.cbegin(), lifeCycle.cend(), [&](const QString &c) {
            return c.compare(it.key(), Qt::CaseInsensitive) == 0;
        });
        if (!taken && !protectedColumn)
            add(it.key(), it.value());
    }
    return v;
}

// The order returned here is the INSERT's column order, and queueLines builds each row's values by
// walking this same list, so the two always match.
QStringList lineColumns(const DocumentKind &k, const Document &doc)
{
    static const QStringList common = {
        QStringLiteral("BillCode"), QStringLiteral("SH"), QStringLiteral("SpCode"), QStringLiteral("SpName"),
        QStringLiteral("SpKg"), QStringLiteral("SpDw"), QStringLiteral("SpColor"), QStringLiteral("SpQty"),
        QStringLiteral("SpPrice"), QStringLiteral("JK"), QStringLiteral("JKPrice"), QStringLiteral("SpMoney"),
        QStringLiteral("SpNote")};
    QStringList columns;
    // The common columns keep this fixed order, each only if the kind's lines table has it.
    for (const QString &c : common)
        if (k.hasLineColumn(c))
            columns.append(c);
    // An order line's delivered quantity is written always (0 for a new
    // line), and kept on a modified one.
    if (k.hasLineColumn(QStringLiteral("SpDHQty")))
        columns.append(QStringLiteral("SpDHQty"));
    // Every line's extra fields are scanned, so a column set on one line alone still gets into the
    // statement; lines without it receive lineValue's fallback, a null.
    for (const DocumentLine &line : doc.lines)
        for (auto it = line.extra.cbegin(); it != line.extra.cend(); ++it)
            if (k.hasLineColumn(it.key()) && !columns.contains(it.key(), Qt::CaseInsensitive)
                && it.key().compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0) // the database numbers lines
                columns.append(it.key());
    return columns;
}

int lineColumnId(const QString &column)
{
    static const QStringList ids = {
        QStringLiteral("billcode"), QStringLiteral("sh"), QStringLiteral("spcode"), QStringLiteral("spname"),
        QStringLiteral("spkg"), QStringLiteral("spdw"), QStringLiteral("spcolor"), QStringLiteral("spqty"),
        QStringLiteral("spprice"), QStringLiteral("jk"), QStringLiteral("jkprice"), QStringLiteral("spmoney"),
        QStringLiteral("spnote")};
    // The lowercase lookup makes "SPCODE" and "SpCode" both 2; any other column, SpDHQty and extra
    // fields included, gives -1 from indexOf. The numbers are the case labels of lineValue's
    // switch.
    return int(ids.indexOf(column.toLower()));
}

// The bill code and line number come from the caller, not from the line, so a new document's lines
// get the number allotted inside the save's transaction.
QVariant lineValue(const DocumentLine &line, int id, const QString &column, const QString &billCode, int sh)
{
    switch (id) {
    case 0: return billCode;
    case 1: return sh;
    case 2: return text(line.spCode);
    case 3: return text(line.spName);
    case 4: return text(line.spKg);
    case 5: return text(line.spDw);
    case 6: return text(line.spColor);
    case 7: return money(line.spQty);
    case 8: return money(line.spPrice);
    case 9: return money(line.jk);
    case 10: return money(line.jkPrice);
    case 11: return money(line.spMoney);
    case 12: return text(line.spNote);
    default: break;
    }
    // Columns beyond the common thirteen are looked up among the line's extra fields by name,
    // ignoring case.
    for (auto it = line.extra.cbegin(); it != line.extra.cend(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return it.value().isNull() && column.compare(QLatin1String("SpDHQty"), Qt::CaseInsensitive) == 0
                ? Money().toVariant() : it.value();
    if (column.compare(QLatin1String("SpDHQty"), Qt::CaseInsensitive) == 0)
        return Money().toVariant();
    // Any other column the line does not carry is written as NULL.
    return {};
}

namespace {

// What the entry form calls a column, and the control it lives in.
QPair<QString, QString> captionOf(const DocumentKind &k, const QString &column)
{
    // Keys are lowercase because the lookup below lowers the column name.
    static const QHash<QString, QPair<QString, QString>> known = {
        {QStringLiteral("unitcode"), {QStringLiteral("往来单位编码"), QStringLiteral("edtCustomName")}},
        {QStringLiteral("theunit"), {QStringLiteral("往来单位名称"), QStringLiteral("edtCustomName")}},
        {QStringLiteral("unitaddr"), {QStringLiteral("联系地址"), QStringLiteral("edtCustomName")}},
        {QStringLiteral("unitphone"), {QStringLiteral("联系电话"), QStringLiteral("edtCustomName")}},
        {QStringLiteral("unitman"), {QStringLiteral("联系人"), QStringLiteral("edtCustomName")}},
        {QStringLiteral("dbillcode"), {QStringLiteral("订单号码"), QStringLiteral("edtDBillCode")}},
        {QStringLiteral("moneytype"), {QStringLiteral("结算方式"), QStringLiteral("cbbMoneyType")}},
        {QStringLiteral("fpcode"), {QStringLiteral("发票号码"), QStringLiteral("edtFpCode")}},
        {QStringLiteral("operman"), {QStringLiteral("操作员"), QString()}},
        {QStringLiteral("spcode"), {QStringLiteral("商品编码"), QStringLiteral("strGrid")}},
        {QStringLiteral("spname"), {QStringLiteral("商品名称"), QStringLiteral("strGrid")}},
        {QStringLiteral("spkg"), {QStringLiteral("规格型号"), QStringLiteral("strGrid")}},
        {QStringLiteral("spdw"), {QStringLiteral("计量单位"), QStringLiteral("strGrid")}},
        {QStringLiteral("spcolor"), {QStringLiteral("商品颜色"), QStringLiteral("strGrid")}},
        {QStringLiteral("spnote"), {QStringLiteral("备注"), QStringLiteral("strGrid")}},
    };
    // The person and remark columns differ by kind, so they are matched before the fixed table.
    if (column.compare(k.personColumn, Qt::CaseInsensitive) == 0)
        return {QStringLiteral("经手人"), QStringLiteral("edtEmp")};
    if (column.compare(k.remarkColumn(), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("摘要说明"), QStringLiteral("edtRemark")};
    // An unknown column is shown under its own name with no control to focus.
    return known.value(column.toLower(), {column, QString()});
}

QString tooLongMessage(const QString &caption, const Schema::TooLongText &p)
{
    // With caption "商品名称", limit 255 and length 300 this reads "商品名称最多255个字符（现有300个）。".
    return QStringLiteral("%1最多%2个字符（现有%3个）。").arg(caption).arg(p.limit).arg(p.length);
}

} // namespace

std::optional<TextProblem> tooLongText(const Document &doc)
{
    const DocumentKind &k = *doc.kind;
    // The header is checked through headerValues with isNew true, so creation-only columns are
    // checked as well; the operator is the document's own, trimmed.
    if (auto p = Schema::firstTooLong(k.code, headerValues(doc, Dialect(), true, doc.operMan.trimmed()))) {
        const auto [caption, focus] = captionOf(k, p->column);
        return TextProblem{tooLongMessage(caption, *p), focus};
    }
    // The limits of the lines' text columns looked up once; a text whose
    // stored length is within its limit needs no more (most of them).
    const QStringList columns = lineColumns(k, doc);
    struct Limited
    {
        QString column;
        int id;
        int limit;
    };
    // Only columns with a positive limit are kept; others are never checked.
    QList<Limited> limited;
    for (const QString &c : columns)
        if (const int limit = Schema::textLimit(k.linesTable, c); limit > 0)
            limited.append({c, lineColumnId(c), limit});
    for (qsizetype i = 0; i < doc.lines.size(); ++i) {
        const DocumentLine &line = doc.lines.at(i);
        // A line with neither goods nor extra fields is skipped.
        if (!line.hasGoods() && line.extra.isEmpty())
            continue;
        // A line without its own number is shown by its 1-based position: the third line with sh 0
        // is reported as "第3行".
        const int sh = line.sh > 0 ? line.sh : int(i + 1);
        for (const Limited &c : limited) {
            const QString *raw = nullptr;
            switch (c.id) {
            case 2: raw = &line.spCode; break;
            case 3: raw = &line.spName; break;
            case 4: raw = &line.spKg; break;
            case 5: raw = &line.spDw; break;
            case 6: raw = &line.spColor; break;
            case 12: raw = &line.spNote; break;
            default: break;
            }
            // Only the six plain text columns have a raw string to measure. If the untrimmed text
            // fits, its trimmed stored value fits too, so the schema is not asked; amounts and
            // extra columns always go through firstTooLong.
            if (raw && raw->size() <= c.limit)
                continue;
            const QVariant value = lineValue(line, c.id, c.column, doc.billCode, sh);
            if (auto p = Schema::firstTooLong(k.linesTable, {{c.column, value}})) {
                const auto [caption, focus] = captionOf(k, p->column);
                return TextProblem{QStringLiteral("第%1行的").arg(sh) + tooLongMessage(caption, *p),
                                   focus.isEmpty() ? QStringLiteral("strGrid") : focus};
            }
        }
    }
    return std::nullopt;
}

std::optional<Money> optionalMoney(const QVariant &v)
{
    // A NULL amount stays absent instead of turning into zero.
    if (v.isNull())
        return std::nullopt;
    return Money::fromVariant(v);
}

} // namespace DocumentRows
