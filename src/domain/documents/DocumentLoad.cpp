// Reading a stored document: header and lines as saved.
#include "domain/documents/DocumentService.h"

#include "data/Tdm.h"
#include "domain/documents/DocumentRows.h"

#include <QSqlQuery>
#include <QSqlRecord>

using DocumentRows::optionalMoney;

Result<Document> DocumentService::load(const DocumentKind &kind, const QString &billCode)
{
    sync();
    return loadWith(kind, billCode);
}

Result<Document> DocumentService::loadWith(const DocumentKind &kind, const QString &billCode)
{
    const QString code = billCode.trimmed();
    Document doc;
    doc.kind = &kind;
    {
        auto r = m_sql.exec(QStringLiteral("SELECT * FROM %1 WHERE BillCode = ?").arg(kind.code), {code});
        if (!r)
            return r.status();
        QSqlQuery *q = r.value();
        if (!q->next()) {
            q->finish();
            return Result<Document>::failure(kind.messages.noDocument);
        }
        const QSqlRecord rec = q->record();
        QStringList known;
        auto value = [&](const QString &column) -> QVariant {
            known.append(column.toLower());
            const int i = rec.indexOf(column);
            return i >= 0 ? q->value(i) : QVariant();
        };
        auto str = [&](const QString &column) { return value(column).toString().trimmed(); };
        doc.billCode = str(QStringLiteral("BillCode"));
        doc.dDate = Dialect::dateTimeFromDb(value(QStringLiteral("dDate"))).date();
        doc.person = str(kind.personColumn);
        for (const QString &note : kind.noteColumns)
            doc.notes.append(str(note));
        doc.unitCode = str(QStringLiteral("UnitCode"));
        doc.theUnit = str(QStringLiteral("TheUnit"));
        doc.unitAddr = str(QStringLiteral("UnitAddr"));
        doc.unitPhone = str(QStringLiteral("UnitPhone"));
        doc.unitMan = str(QStringLiteral("UnitMan"));
        const QVariant ck = value(QStringLiteral("CKid"));
        doc.ckId = ck.isNull() ? -1 : ck.toInt();
        doc.billQty = Money::fromVariant(value(QStringLiteral("BillQty")));
        doc.billMoney = Money::fromVariant(value(QStringLiteral("BillMoney")));
        doc.notGetMoney = Money::fromVariant(value(QStringLiteral("NotGetMoney")));
        doc.getedMoney = Money::fromVariant(value(QStringLiteral("GetedMoney")));
        doc.dBillCode = str(QStringLiteral("DBillCode"));
        doc.moneyType = kind.moneyTypeColumn().isEmpty() ? QString() : str(kind.moneyTypeColumn());
        doc.fpCode = str(QStringLiteral("FpCode"));
        doc.isSH = value(QStringLiteral("IsSH")).toInt() != 0;
        doc.shMan = str(QStringLiteral("SHMan"));
        doc.operMan = str(QStringLiteral("OperMan"));
        doc.inputDate = Dialect::dateTimeFromDb(value(QStringLiteral("InputDate")));
        doc.lastDate = Dialect::dateTimeFromDb(value(QStringLiteral("LastDate")));
        value(QStringLiteral("IsFp"));
        for (int i = 0; i < rec.count(); ++i)
            if (!known.contains(rec.fieldName(i).toLower()))
                doc.extra.insert(rec.fieldName(i), q->value(i));
        q->finish();
    }
    auto r = m_sql.exec(QStringLiteral("SELECT * FROM %1 WHERE BillCode = ? ORDER BY SH").arg(kind.linesTable), {code});
    if (!r)
        return r.status();
    QSqlQuery *q = r.value();
    const QStringList known = {QStringLiteral("billcode"), QStringLiteral("sh"), QStringLiteral("spcode"),
                               QStringLiteral("spname"), QStringLiteral("spkg"), QStringLiteral("spdw"),
                               QStringLiteral("spcolor"), QStringLiteral("spqty"), QStringLiteral("spprice"),
                               QStringLiteral("jk"), QStringLiteral("jkprice"), QStringLiteral("spmoney"),
                               QStringLiteral("spnote")};
    const QSqlRecord rec = q->record();
    QHash<QLatin1String, int> index;
    for (const char *column : {"SH", "SpCode", "SpName", "SpKg", "SpDw", "SpColor", "SpQty", "SpPrice", "JK", "JKPrice",
                               "SpMoney", "SpNote"})
        index.insert(QLatin1String(column), rec.indexOf(QLatin1String(column)));
    QList<int> extraColumns;
    for (int i = 0; i < rec.count(); ++i)
        if (!known.contains(rec.fieldName(i).toLower()))
            extraColumns.append(i);
    while (q->next()) {
        auto value = [&](const char *column) {
            const int i = index.value(QLatin1String(column), -1);
            return i >= 0 ? q->value(i) : QVariant();
        };
        DocumentLine line;
        line.sh = value("SH").toInt();
        line.spCode = value("SpCode").toString().trimmed();
        line.spName = value("SpName").toString().trimmed();
        line.spKg = value("SpKg").toString().trimmed();
        line.spDw = value("SpDw").toString().trimmed();
        line.spColor = value("SpColor").toString().trimmed();
        line.spQty = optionalMoney(value("SpQty"));
        line.spPrice = optionalMoney(value("SpPrice"));
        line.jk = optionalMoney(value("JK"));
        line.jkPrice = optionalMoney(value("JKPrice"));
        line.spMoney = optionalMoney(value("SpMoney"));
        line.spNote = value("SpNote").toString().trimmed();
        for (int i : extraColumns)
            line.extra.insert(rec.fieldName(i), q->value(i));
        doc.lines.append(line);
    }
    q->finish();
    return doc;
}
