#pragma once
// Master data and small helpers for the document tests: two warehouses,
// a few goods, a customer and a supplier, inserted with plain SQL.

#include "data/Tdm.h"
#include "domain/documents/Document.h"
#include "domain/documents/DocumentMath.h"
#include "domain/documents/StockEffect.h"
#include "EngineRows.h"
#include "TestDatabases.h"
#include "TestSql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace DocumentFixture {

constexpr int MainWarehouse = 1;
constexpr int SecondWarehouse = 2;

inline bool seedMasterData(Tdm &dm)
{
    bool ok = true;
    // A new account set starts with 主仓库 (ID 1).
    ok &= TestSql::exec(dm, QStringLiteral("INSERT INTO ZlCKInfo (ID, CKName) VALUES (2, '分仓库')"));
    QStringList rows;
    QVariantList values;
    for (int i = 1; i <= 120; ++i) {
        rows.append(QStringLiteral("(?, ?, ?, ?, ?, ?, ?)"));
        values << QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0')) << QStringLiteral("商品%1").arg(i)
               << QStringLiteral("规格%1").arg(i) << QStringLiteral("个") << QStringLiteral("红")
               << Money::fromInt(8).toVariant() << Money::fromInt(12).toVariant();
    }
    ok &= TestSql::exec(dm, QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, SpKg, SpDw, SpColor, SpPrice, SpOutPrice) VALUES ")
                       + rows.join(QStringLiteral(", ")),
               values);
    ok &= TestSql::exec(dm, QStringLiteral("INSERT INTO ZlCustom (CusCode, CusName, CusAddr, CusPhone, CusMan, CusPrice, CusType)"
                                  " VALUES ('K00001', '东方商贸', '东街1号', '555-1', '王五', 1, '客户'),"
                                  " ('K00002', '西山工厂', '西路2号', '555-2', '赵六', 1, '供应商')"));
    dm.appState().OperatorName = QStringLiteral("测试员");
    return ok;
}

inline QString goods(int i) { return QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0')); }

struct LineInput
{
    QString code;
    QString qty;
    QString price;        // before discount
    QString discount = {}; // empty: 1
    QString amount = {};   // empty: qty x discounted price
};

// A complete document of `kind` ready to save; amounts computed as the
// entry form does (display formats of the fixture's settings).
inline Document makeDocument(Tdm &dm, const DocumentKind &kind, int warehouse, const QList<LineInput> &lines)
{
    Document doc;
    doc.kind = &kind;
    doc.dDate = QDate::currentDate();
    doc.person = QStringLiteral("张三");
    doc.notes = {QStringLiteral("测试单据")};
    const bool customer = kind.partnerRole == PartnerRole::Customer;
    doc.unitCode = customer ? QStringLiteral("K00001") : QStringLiteral("K00002");
    doc.theUnit = customer ? QStringLiteral("东方商贸") : QStringLiteral("西山工厂");
    doc.ckId = warehouse;
    doc.moneyType = QStringLiteral("现金");
    int sh = 0;
    for (const LineInput &input : lines) {
        DocumentLine line;
        line.sh = ++sh;
        line.spCode = input.code;
        line.spName = QStringLiteral("名称") + input.code;
        line.spKg = QStringLiteral("规格");
        line.spDw = QStringLiteral("个");
        line.spColor = QStringLiteral("红");
        line.spQty = Money::fromString(input.qty);
        line.spPrice = Money::fromString(input.price);
        line.jk = input.discount.isEmpty() ? Money::fromInt(1) : Money::fromString(input.discount);
        DocumentMath::computeLine(line, dm.settings());
        if (!input.amount.isEmpty())
            line.spMoney = Money::fromString(input.amount);
        doc.lines.append(line);
    }
    return doc;
}

// The stock row, or nullopt when the warehouse never held the goods.
inline std::optional<StockState> stockOf(Tdm &dm, int warehouse, const QString &code)
{
    QSqlQuery q = dm.query();
    q.prepare(QStringLiteral("SELECT SpCount, SpMoney FROM StockInfo WHERE StockID = ? AND SpCode = ?"));
    q.addBindValue(warehouse);
    q.addBindValue(code);
    if (!q.exec() || !q.next())
        return std::nullopt;
    return StockState{Money::fromVariant(q.value(0)), Money::fromVariant(q.value(1))};
}

} // namespace DocumentFixture

