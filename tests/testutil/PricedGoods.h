#pragma once

// The fixture of the list-footer tests: goods with a price to sum, shown by
// a list of two columns whose second one is summed in the footer.

#include "TestSql.h"
#include "core/Money.h"
#include "data/Transaction.h"
#include "data/models/ListModel.h"

#include <QTest>

namespace PricedGoods {

constexpr int AmountColumn = 1;

// `rows` goods G00001...: ClassID = i % 5, SpOutPrice = i yuan.
inline void fill(Tdm &dm, int rows)
{
    Transaction tx(dm.ADOCon(), dm.dialect());
    for (int i = 1; i <= rows; ++i)
        QVERIFY(TestSql::exec(dm, QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, ClassID, SpOutPrice) VALUES (?, ?, ?, ?)"),
                              {QStringLiteral("G%1").arg(i, 5, 10, QChar(u'0')), QStringLiteral("商品"), i % 5,
                               Money::fromInt(i).toVariant()}));
    QVERIFY(tx.commit());
}

// The code and the summed price ("金额"), read 16 rows a window.
inline void showColumns(ListModel &m)
{
    ListColumns columns{col(QStringLiteral("SpCode"), QStringLiteral("商品编码")),
                        col(QStringLiteral("SpOutPrice"), QStringLiteral("金额"), ColumnKind::Money)};
    columns[AmountColumn].sum = true;
    m.setWindowSize(16);
    m.setColumns(columns);
}

} // namespace PricedGoods
