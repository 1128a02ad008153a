#include "domain/documents/DocumentRows.h"

#include "domain/documents/DocumentKind.h"

namespace DocumentRows {

namespace {
QVariant text(const QString &value) { return value.trimmed(); }
QVariant money(const std::optional<Money> &value) { return value ? value->toVariant() : QVariant(); }
} // namespace

QList<QPair<QString, QVariant>> headerValues(const Document &doc, const Dialect &dialect, bool isNew,
                                              const QString &operatorName)
{
    const DocumentKind &k = *doc.kind;
    QList<QPair<QString, QVariant>> v;
    auto add = [&](const QString &column, const QVariant &value) {
        if (k.hasColumn(column))
            v.append({column, value});
    };
    const QDateTime now = QDateTime::currentDateTime();
    add(QStringLiteral("dDate"), dialect.dateValue(doc.dDate.isValid() ? doc.dDate : QDate::currentDate()));
    add(k.personColumn, text(doc.person));
    for (int i = 0; i < k.noteColumns.size(); ++i)
        add(k.noteColumns.at(i), text(doc.notes.value(i)));
    add(QStringLiteral("UnitCode"), text(doc.unitCode));
    add(QStringLiteral("TheUnit"), text(doc.theUnit));
    add(QStringLiteral("UnitAddr"), text(doc.unitAddr));
    add(QStringLiteral("UnitPhone"), text(doc.unitPhone));
    add(QStringLiteral("UnitMan"), text(doc.unitMan));
    add(QStringLiteral("CKid"), doc.ckId >= 0 ? QVariant(doc.ckId) : QVariant(QMetaType(QMetaType::Int)));
    add(QStringLiteral("BillQty"), doc.billQty.toVariant());
    add(QStringLiteral("BillMoney"), doc.billMoney.toVariant());
    add(QStringLiteral("NotGetMoney"), doc.notGetMoney.toVariant());
    add(QStringLiteral("DBillCode"), text(doc.dBillCode));
    add(QStringLiteral("MoneyType"), text(doc.moneyType));
    add(QStringLiteral("FpCode"), text(doc.fpCode));
    add(QStringLiteral("IsFp"), doc.isFp() ? 1 : 0);
    add(QStringLiteral("OperMan"), operatorName);
    add(QStringLiteral("LastDate"), dialect.dateTimeValue(now));
    if (isNew) {
        add(QStringLiteral("InputDate"), dialect.dateTimeValue(now));
        add(QStringLiteral("GetedMoney"), Money().toVariant());
        add(QStringLiteral("IsSH"), 0);
        add(QStringLiteral("IsOver"), 0);
    }
    for (auto it = doc.extra.cbegin(); it != doc.extra.cend(); ++it) {
        const bool taken = std::any_of(v.cbegin(), v.cend(), [&](const auto &p) {
            return p.first.compare(it.key(), Qt::CaseInsensitive) == 0;
        });
        static const QStringList lifeCycle = {QStringLiteral("BillCode"), QStringLiteral("IsSH"), QStringLiteral("SHMan"),
                                              QStringLiteral("GetedMoney"), QStringLiteral("InputDate")};
        const bool protectedColumn = std::any_of(lifeCycle.cbegin(), lifeCycle.cend(), [&](const QString &c) {
            return c.compare(it.key(), Qt::CaseInsensitive) == 0;
        });
        if (!taken && !protectedColumn)
            add(it.key(), it.value());
    }
    return v;
}

QStringList lineColumns(const DocumentKind &k, const Document &doc)
{
    static const QStringList common = {
        QStringLiteral("BillCode"), QStringLiteral("SH"), QStringLiteral("SpCode"), QStringLiteral("SpName"),
        QStringLiteral("SpKg"), QStringLiteral("SpDw"), QStringLiteral("SpColor"), QStringLiteral("SpQty"),
        QStringLiteral("SpPrice"), QStringLiteral("JK"), QStringLiteral("JKPrice"), QStringLiteral("SpMoney"),
        QStringLiteral("SpNote")};
    QStringList columns;
    for (const QString &c : common)
        if (k.hasLineColumn(c))
            columns.append(c);
    for (const DocumentLine &line : doc.lines)
        for (auto it = line.extra.cbegin(); it != line.extra.cend(); ++it)
            if (k.hasLineColumn(it.key()) && !columns.contains(it.key(), Qt::CaseInsensitive))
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
    return int(ids.indexOf(column.toLower()));
}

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
    for (auto it = line.extra.cbegin(); it != line.extra.cend(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

std::optional<Money> optionalMoney(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    return Money::fromVariant(v);
}

} // namespace DocumentRows
