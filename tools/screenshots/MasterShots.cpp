// Master data: the goods and partner pages, the goods, employee and fee
// choosers, and the goods and partner dialogs.
#include "Shots.h"

#include "TestSql.h"

#include "core/Money.h"
#include "data/Tdm.h"
#include "data/models/ListModel.h"
#include "domain/masterdata/SmallMasters.h"
#include "ui/master/MasterEditors.h"
#include "ui/master/TfrmMasterPage.h"
#include "ui/master/TfrmSelectEmp.h"
#include "ui/master/TfrmSelectFee.h"
#include "ui/master/TfrmSelectSp.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using TestSql::exec;

namespace {

// Two goods classes (饮料, 日用品) and six goods, one of them not in use.
void fillGoods(Tdm &dm)
{
    // The classes get their MainID from the database, so each is read back by name below and
    // stored in the goods' cls field.
    exec(dm, QStringLiteral("INSERT INTO ZlSpClass (ParentID, ClassName) VALUES (0, '饮料'), (0, '日用品')"));
    const int drinks = TestSql::count(dm, QStringLiteral("SELECT MainID FROM ZlSpClass WHERE ClassName='饮料'"));
    const int daily = TestSql::count(dm, QStringLiteral("SELECT MainID FROM ZlSpClass WHERE ClassName='日用品'"));
    struct G { const char *code, *name, *kg, *sn, *im, *state; int cls; };
    // Six goods: two have an empty sn, one has state 停用, and A10001 has a code outside the S0
    // prefix typed into the choosers.
    const G goods[] = {
        {"S00001", "矿泉水", "550ml", "6901234500011", "KQS", "启用", drinks},
        {"S00002", "橙汁饮料", "1L", "6901234500028", "CZYL", "启用", drinks},
        {"S00003", "绿茶", "500ml", "6920000000035", "LC", "启用", drinks},
        {"S00004", "牙膏", "120g", "", "YG", "启用", daily},
        {"S00005", "旧款牙刷", "软毛", "6930000000059", "JKYS", "停用", daily},
        {"A10001", "洗衣粉", "2kg", "", "XYF", "启用", daily},
    };
    // Each is written with unit 瓶, price 2 and out price 3 through Money, and with stock, high and
    // low all 0.
    for (const G &g : goods)
        exec(dm,
             QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, SpKg, SpSN, IMCode, SpState, ClassID, SpDw, SpPrice,"
                            " SpOutPrice, SpCount, SpHi, SpLow) VALUES (?, ?, ?, ?, ?, ?, ?, '瓶', ?, ?, 0, 0, 0)"),
             {QString::fromUtf8(g.code), QString::fromUtf8(g.name), QString::fromUtf8(g.kg), QString::fromUtf8(g.sn),
              QString::fromUtf8(g.im), QString::fromUtf8(g.state), g.cls, Money::fromInt(2).toVariant(),
              Money::fromInt(3).toVariant()});
}

void goodsPictures(Shots &shots, Tdm &dm)
{
    TfrmZlSp page(dm);
    page.resize(1200, 620);
    page.show();
    (void)QTest::qWaitForWindowExposed(&page);
    // The list may fill after the window is exposed. The picture waits until the model has at
    // least one row, or until qWaitFor's default timeout.
    QTest::qWaitFor([&] { return page.model()->rowCount() > 0; });
    Shots::settle();
    shots.save(&page, QStringLiteral("goods-page.png"));

    TfrmSelectSp chooser(dm);
    chooser.BillType = QStringLiteral("SX");
    chooser.show();
    Shots::typeText(chooser.edtKey, QStringLiteral("S0"));
    Shots::settle();
    shots.save(&chooser, QStringLiteral("goods-chooser.png"));
    chooser.close();

    // With the document's warehouse: the stock of the current goods.
    exec(dm, QStringLiteral("INSERT INTO StockInfo (StockID, SpCode, SpName, SpCount, SpMoney) VALUES (1, 'S00002', '橙汁饮料', 36, 0)"));
    TfrmSelectSp stock(dm);
    stock.BillType = QStringLiteral("SX");
    // FCKID 1 is the StockID of the stock row just inserted for S00002.
    stock.FCKID = 1;
    stock.show();
    Shots::typeText(stock.edtKey, QStringLiteral("S0"));
    stock.gdGrid->selectRow(1);
    Shots::settle();
    shots.save(&stock, QStringLiteral("goods-chooser-stock.png"));
    stock.close();

    // A new goods record typed in, its class chosen.
    const int drinks = TestSql::count(dm, QStringLiteral("SELECT MainID FROM ZlSpClass WHERE ClassName='饮料'"));
    dm.settings().AutoSpCode = 1;
    {
        TfrmEditSp d(dm);
        // The lambda runs from the event loop once showAdd() has been called, so it finds the
        // dialog already shown. With d as the timer's context, it cannot run after d is gone.
        QTimer::singleShot(0, &d, [&] {
            Shots::typeText(d.field(QStringLiteral("edtName")), QStringLiteral("绿豆糕"));
            if (auto *price = qobject_cast<QLineEdit *>(d.field(QStringLiteral("edtPrices"))))
                price->setText(QStringLiteral("12.5"));
            // setClass takes the text "<id>)<name>", so a class id of 1 gives 1)饮料.
            d.setClass(QStringLiteral("%1)饮料").arg(drinks));
            Shots::settle();
            shots.save(&d, QStringLiteral("goods-dialog.png"));
            // "数据已修改，是否保存？": 否, nothing is written.
            Shots::whenModal("TfrmMsgDialog", [](QWidget *w) {
                // Every button labelled 否 is clicked; any other button is left alone.
                for (QPushButton *b : w->findChildren<QPushButton *>())
                    if (b->text() == QStringLiteral("否"))
                        b->click();
            });
            d.reject();
        });
        d.showAdd();
    }
    {
        // The second dialog opens S00002 for editing and is closed unchanged after its picture.
        TfrmEditSp d(dm);
        QTimer::singleShot(0, &d, [&] {
            Shots::settle();
            shots.save(&d, QStringLiteral("goods-dialog-edit.png"));
            d.reject();
        });
        d.showEdit(QStringLiteral("S00002"));
    }
}

void partnerPictures(Shots &shots, Tdm &dm)
{
    TfrmZlCustom partners(dm);
    partners.resize(1200, 620);
    // Unlike the goods page, this one is not waited on for exposure; settle() alone lets it paint.
    partners.show();
    Shots::settle();
    shots.save(&partners, QStringLiteral("partner-page.png"));
    TfrmEditCustom pd(dm);
    QTimer::singleShot(0, &pd, [&] {
        Shots::settle();
        shots.save(&pd, QStringLiteral("partner-dialog.png"));
        pd.reject();
    });
    pd.showAdd();
}

void chooserPictures(Shots &shots, Tdm &dm)
{
    // The chooser is set to search on 姓名 with the key 四, which appears in two of the three names,
    // one of them with state 离职.
    exec(dm, QStringLiteral("INSERT INTO ZlEmployeeClass (ParentID, ClassName) VALUES (0, '销售部')"));
    exec(dm, QStringLiteral("INSERT INTO ZlEmployee (EmpCode, EmpName, EmpState, IMCode, ClassID) VALUES"
                            " ('E00011', '张三', '在职', 'ZS', 1), ('E00012', '张四', '离职', 'ZS', 1),"
                            " ('E00013', '李四', '在职', 'LS', 1)"));
    TfrmSelectEmp emps(dm);
    emps.show();
    emps.cbbField->setCurrentText(QStringLiteral("姓名"));
    emps.edtKey->setText(QStringLiteral("四"));
    QTest::keyClick(emps.edtKey, Qt::Key_Down);
    Shots::settle();
    shots.save(&emps, QStringLiteral("employee-chooser.png"));
    emps.close();

    // The fees go in through FeeService rather than raw SQL.
    for (const char *fee : {"运费", "房租", "水电费", "办公用品"})
        MasterData::FeeService::insert(dm, QString::fromUtf8(fee));
    TfrmSelectFee fees(dm);
    fees.show();
    Shots::settle();
    shots.save(&fees, QStringLiteral("fee-chooser.png"));
    fees.close();
}

} // namespace

void shootMasterData(Shots &shots)
{
    // One account set serves all three groups, so the classes, goods and stock row written early
    // are still there for the later pages.
    const auto set = shots.accountSet();
    if (!set)
        return;
    Tdm &dm = set->dm();
    fillGoods(dm);
    goodsPictures(shots, dm);
    partnerPictures(shots, dm);
    chooserPictures(shots, dm);
}
