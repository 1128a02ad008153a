// The master-data pages driven offscreen: the goods, partner and employee
// choosers searching as keys are typed, the goods dialog (add, code change),
// the list page's delete check, the import with a bad row, barcode labels.
#include "ModalDriver.h"
#include "TestDatabases.h"
#include "EngineRows.h"
#include "TestSql.h"

#include "core/spreadsheet/SheetWriter.h"
#include "data/Tdm.h"
#include "data/models/ListModel.h"
#include "domain/masterdata/MasterKind.h"
#include "domain/masterdata/SmallMasters.h"
#include "ui/classtree/ClassTreeView.h"
#include "ui/common/MsgDialog.h"
#include "ui/framework/ListGrid.h"
#include "ui/master/MasterEditors.h"
#include "ui/master/TfrmGroup.h"
#include "ui/master/SmallMasterPages.h"
#include "ui/master/TfrmMasterImport.h"
#include "ui/master/TfrmMasterPage.h"
#include "ui/master/TfrmPrintBarCode.h"
#include "ui/master/TfrmSelectCustom.h"
#include "ui/master/TfrmSelectEmp.h"
#include "ui/master/TfrmSelectFee.h"
#include "ui/master/TfrmSelectSp.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QScopeGuard>
#include <QToolButton>

#include <functional>
#include <tuple>

using ModalDriver::MessageDriver;
using TestDatabases::Engine;
using TestDatabases::engineRows;
using TestSql::count;
using TestSql::exec;

namespace {

// Reads the class's MainID through the count helper, which returns the query's first value as an
// int. Callers use this both for COUNT(*) queries and for single-id lookups like this one.
int goodsClass(Tdm &dm, const QString &name)
{
    return count(dm, QStringLiteral("SELECT MainID FROM ZlSpClass WHERE ClassName=?"), {name});
}

// Two goods classes (besides the one a new set starts with) and a few
// goods, one of them disabled; class 1 of the list is 饮料, 2 日用品.
void fillGoods(Tdm &dm)
{
    // ParentID 0 puts both classes at the top of the class tree, next to the class a new account
    // set already has.
    exec(dm, QStringLiteral("INSERT INTO ZlSpClass (ParentID, ClassName) VALUES (0, '饮料')"));
    exec(dm, QStringLiteral("INSERT INTO ZlSpClass (ParentID, ClassName) VALUES (0, '日用品')"));
    // Entry 0 keeps the array in step with the G::cls numbers, so cls 1 and 2 pick the two classes
    // just inserted. No goods below uses cls 0.
    const int classes[] = {0, goodsClass(dm, QStringLiteral("饮料")), goodsClass(dm, QStringLiteral("日用品"))};
    // The texts are UTF-8 literals, which is why each one goes through QString::fromUtf8 when it
    // is bound.
    struct G { const char *code, *name, *kg, *sn, *im, *state; int cls; };
    const G goods[] = {
        {"S00001", "矿泉水", "550ml", "6901234500011", "KQS", "启用", 1},
        {"S00002", "橙汁饮料", "1L", "6901234500028", "CZYL", "启用", 1},
        {"S00003", "绿茶", "500ml", "6920000000035", "LC", "启用", 1},
        {"S00004", "牙膏", "120g", "", "YG", "启用", 2},
        {"S00005", "旧款牙刷", "软毛", "6930000000059", "JKYS", "停用", 2},
        {"A10001", "洗衣粉", "2kg", "", "XYF", "启用", 2},
    };
    // Every goods gets the same unit, purchase price 2 (SpPrice) and sale price 3 (SpOutPrice),
    // plus zero stock and limits. Only code, name, model, barcode, pinyin code, state and class
    // differ between rows.
    for (const G &g : goods)
        exec(dm,
             QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, SpKg, SpSN, IMCode, SpState, ClassID, SpDw, SpPrice,"
                            " SpOutPrice, SpCount, SpHi, SpLow) VALUES (?, ?, ?, ?, ?, ?, ?, '瓶', ?, ?, 0, 0, 0)"),
             {QString::fromUtf8(g.code), QString::fromUtf8(g.name), QString::fromUtf8(g.kg), QString::fromUtf8(g.sn),
              QString::fromUtf8(g.im), QString::fromUtf8(g.state), classes[g.cls], Money::fromInt(2).toVariant(),
              Money::fromInt(3).toVariant()});
}

// Like MessageDriver, but records "title: text", so an error is told from a
// warning; answers in turn (none left: yes).
class TitledDriver : public QObject
{
public:
    // With no answers given, every box is accepted. Each answer is used for one box, in the order
    // the boxes appear.
    explicit TitledDriver(QList<bool> answers = {}) : m_answers(std::move(answers))
    {
        // Polls the active modal widget rather than waiting for a signal, because the boxes run
        // their own modal loop inside the call under test.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *dlg = QApplication::activeModalWidget();
            // Other modal dialogs, such as edit dialogs driven by their own code, are left alone.
            // Only message dialogs are recorded and answered.
            if (!dlg || !dlg->inherits("TfrmMsgDialog"))
                return;
            // A dialog without the lbMsg label is still recorded, with its title and an empty
            // text.
            auto *msg = dlg->findChild<QLabel *>(QStringLiteral("lbMsg"));
            seen.append(dlg->windowTitle() + QStringLiteral(": ") + (msg ? msg->text() : QString()));
            // takeFirst consumes the answers front to back.
            const bool yes = m_answers.isEmpty() ? true : m_answers.takeFirst();
            // Closing through the named slot lets the message dialog's modal loop end with the
            // matching result.
            QMetaObject::invokeMethod(dlg, yes ? "accept" : "reject");
        });
        // The timer starts in the constructor and dies with the driver. A driver therefore catches
        // only the boxes shown while it is alive, so create it before the call that raises them.
        m_timer.start(5);
    }
    // Entries have the form "title: text", in the order the boxes appeared.
    QStringList seen;

private:
    QTimer m_timer;
    QList<bool> m_answers;
};

// Reads the code column named by the chooser's spec for every listed row. Trimming keeps padding
// in stored codes out of the comparisons.
QStringList listedCodes(const TfrmMasterChooser &c)
{
    QStringList codes;
    // Row order is kept, so the comparisons also check the order the chooser lists in.
    for (int i = 0; i < c.rowCount(); ++i)
        codes << c.row(i).value(c.spec().codeField).toString().trimmed();
    return codes;
}

// Types a text one character at a time, as keystrokes would insert it
// (QTest's key clicks take Latin-1 only).
void typeText(QLineEdit *edit, const QString &text)
{
    // Focus goes to the edit first so it behaves as the typed-into widget. Each character is a
    // separate insert at the cursor, so the chooser sees every intermediate text. Nothing already
    // in the edit is cleared.
    edit->setFocus();
    for (QChar c : text)
        edit->insert(QString(c));
}

} // namespace

// Each slot opens its own account set through QH_OPEN_ACCOUNT_SET, so the slots share no data.
class TestMasterPages : public QObject
{
    Q_OBJECT
private slots:
    // Slots ending in _data supply rows, and QtTest runs the slot of the same name once per row.
    void goodsChooserSearchesAsTyped_data();
    void goodsChooserSearchesAsTyped();
    void chooserPriceColumnsAndPick();
    void goodsChooserStockPanel_data();
    void goodsChooserStockPanel();
    void chooserKeepsGridLayout();
    void partnerAndEmployeeChoosers();
    void goodsChooserKeys();
    void goodsDialogAddsRow();
    void goodsCodeChange();
    void deleteRefusedWhileUsed();
    void importBadRowStoresNothing();
    void barcodeLabelsRepeatRows();
    void dictionaryDialog();
    void warehouseAndBankDialogs();
    void feeChooser();
    void defaultMarkColumns();
    void pinyinCodesOfTheFilteredList();
    void newRecordStartsInTheChosenClass();
    void warehouseListShowsTheDefault();
    void pageTexts_data();
    void pageTexts();
};

// Every search case is listed once for each of the two engines, so both SQL dialects must agree on
// the matches.
void TestMasterPages::goodsChooserSearchesAsTyped_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("codes");
    // The engine name becomes the first word of each row tag.
    const QList<std::pair<Engine, const char *>> es{{Engine::SQLite, "SQLite"}, {Engine::PostgreSQL, "PostgreSQL"}};
    for (const auto &[e, name] : es) {
        // Tags read like "SQLite pinyin prefix", which keeps rows of the two engines apart in the
        // output.
        auto row = [&](const char *tag, const QString &key, const QStringList &codes) {
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(name), QLatin1String(tag))))
                << e << key << codes;
        };
        // An empty key lists every enabled goods in code order. S00005 is missing because its
        // state is disabled.
        row("all in use", QString(), {"A10001", "S00001", "S00002", "S00003", "S00004"});
        // LC is the stored pinyin code of S00003, matched from its start.
        row("pinyin prefix", QStringLiteral("LC"), {"S00003"});
        // A10001 does not start with the key and S00005 is disabled, which leaves four rows.
        row("code prefix", QStringLiteral("S0000"), {"S00001", "S00002", "S00003", "S00004"});
        // 饮料 is also the class name of S00001 to S00003, yet only S00002, whose name contains it,
        // is listed. The class name is therefore not searched.
        row("name part", QStringLiteral("饮料"), {"S00002"});
        // The key is the first 12 digits of S00002's barcode. S00001's barcode starts
        // 690123450001, so it differs in the last typed digit.
        row("barcode", QStringLiteral("690123450002"), {"S00002"});
        // 500ml is the SpKg value of S00003.
        row("model", QStringLiteral("500ml"), {"S00003"});
        // 牙刷 occurs only in the name of the disabled S00005.
        row("disabled never", QStringLiteral("牙刷"), {});
        // A typed % matches nothing, so it is searched as a literal character, not as a LIKE
        // wildcard.
        row("wildcard typed", QStringLiteral("%"), {});
        // Three characters or more: anywhere in codes, barcodes and pinyin codes.
        row("code middle", QStringLiteral("0003"), {"S00003"});
        // A lowercase key still finds the uppercase code A10001, so the middle search ignores
        // case.
        row("code middle other case", QStringLiteral("a1000"), {"A10001"});
        // The key sits inside S00002's barcode 6901234500028, starting at its fifth digit.
        row("barcode middle", QStringLiteral("34500028"), {"S00002"});
        // zyl lies inside CZYL, S00002's pinyin code, and matches despite the case difference.
        row("pinyin middle", QStringLiteral("zyl"), {"S00002"});
    }
}

void TestMasterPages::goodsChooserSearchesAsTyped()
{
    QFETCH(Engine, engine);
    QFETCH(QString, key);
    QFETCH(QStringList, codes);
    // db is the opened account set for the given engine; its dm() is the data module every page
    // needs.
    QH_OPEN_ACCOUNT_SET(db, engine);
    fillGoods(db.dm());
    TfrmSelectSp chooser(db.dm());
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    // The key edit must keep this objectName.
    QCOMPARE(chooser.edtKey->objectName(), QStringLiteral("edtSpKey"));
    // Each keystroke lists again: typing the key char by char ends on its matches.
    typeText(chooser.edtKey, key);
    // Results are checked only after the last character, once all intermediate searches are done.
    QCOMPARE(listedCodes(chooser), codes);
    chooser.close();
}

// Checks which price columns each document kind shows, multi-row picks, header sorting and the
// empty-list warning.
void TestMasterPages::chooserPriceColumnsAndPick()
{
    QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
    fillGoods(db.dm());
    // Each tuple is (document kind, purchase-price column shown, sale-price column shown).
    // Lowercase "sx" behaves as a sale kind, so the kind is matched without regard to case. PD
    // shows neither price.
    const QList<std::tuple<QString, bool, bool>> cases{
        {QStringLiteral("sx"), false, true}, {QStringLiteral("CK"), false, true},
        {QStringLiteral("JH"), true, false}, {QStringLiteral("RK"), true, false}, {QStringLiteral("PD"), false, false}};
    for (const auto &[kind, in, out] : cases) {
        TfrmSelectSp chooser(db.dm());
        chooser.BillType = kind;
        chooser.show();
        // Columns 7 and 8 are fixed positions. The header check just below makes sure column 7
        // really is the purchase-price column.
        const int inCol = 7, outCol = 8;
        QCOMPARE(chooser.gdGrid->model()->headerData(inCol, Qt::Horizontal).toString(), QStringLiteral("参考入库价"));
        // The negation turns "hidden" into "shown", so it can be compared with the table's flag.
        QCOMPARE(!chooser.gdGrid->isColumnHidden(inCol), in);
        QCOMPARE(!chooser.gdGrid->isColumnHidden(outCol), out);
        chooser.close();
    }
    // Several rows picked; the first is the code returned.
    TfrmSelectSp chooser(db.dm());
    // The pick tests use a chooser with no document kind set.
    chooser.show();
    // The key S0000 lists S00001 to S00004 as rows 0 to 3.
    typeText(chooser.edtKey, QStringLiteral("S0000"));
    // selectRow makes row 1 (S00002) current and selected. The later select call adds row 3
    // (S00004) without clearing row 1.
    chooser.gdGrid->selectRow(1);
    chooser.gdGrid->selectionModel()->setCurrentIndex(chooser.gdGrid->model()->index(1, 0),
                                                      QItemSelectionModel::Rows | QItemSelectionModel::Select);
    chooser.gdGrid->selectionModel()->select(chooser.gdGrid->model()->index(3, 0),
                                             QItemSelectionModel::Rows | QItemSelectionModel::Select);
    // btnSelect gathers every selected row, not just the current one.
    chooser.btnSelect->click();
    // S00002 is returned as the picked code: the current row, which is also the first selected in
    // row order.
    QCOMPARE(chooser.GetSpCode(), QStringLiteral("S00002"));
    // selected() holds one record per picked row, each keyed by field name.
    QCOMPARE(chooser.selected().size(), 2);
    QCOMPARE(chooser.selected().at(1).value("SpCode").toString(), QStringLiteral("S00004"));

    // A title click orders by that column in the database, a second click
    // the other way round; the typed key still applies.
    {
        // A fresh chooser, so no key is typed and no earlier sort applies.
        TfrmSelectSp sorted(db.dm());
        sorted.show();
        // Column 2 holds the goods name. Its header text is checked before the clicks so they land
        // on the intended column.
        const int nameCol = 2;
        QCOMPARE(sorted.gdGrid->model()->headerData(nameCol, Qt::Horizontal).toString(), QStringLiteral("商品名称"));
        QHeaderView *header = sorted.gdGrid->horizontalHeader();
        // Clicking 5 pixels into the section at mid-height hits that section, not the border
        // between columns.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(nameCol) + 5, header->height() / 2));
        // 橙 U+6A59, 洗 U+6D17, 牙 U+7259, 矿 U+77FF, 绿 U+7EFF
        QCOMPARE(listedCodes(sorted), QStringList({"S00002", "A10001", "S00004", "S00001", "S00003"}));
        // The header shows the sort indicator on the clicked column.
        QCOMPARE(header->sortIndicatorSection(), nameCol);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(nameCol) + 5, header->height() / 2));
        // The second click gives exactly the reversed order.
        QCOMPARE(listedCodes(sorted), QStringList({"S00003", "S00001", "S00004", "A10001", "S00002"}));
        typeText(sorted.edtKey, QStringLiteral("S0000"));
        // Typing after the sort keeps the descending name order and only drops A10001, which the
        // key excludes.
        QCOMPARE(listedCodes(sorted), QStringList({"S00003", "S00001", "S00004", "S00002"}));
        sorted.close();
    }

    // Nothing listed: "确定" warns and stays open.
    TfrmSelectSp empty(db.dm());
    // The key matches no goods, so the grid stays empty.
    empty.show();
    typeText(empty.edtKey, QStringLiteral("没有这个"));
    // The driver exists before the click, so it sees the warning box that the click raises.
    MessageDriver driver;
    empty.btnSelect->click();
    // QTRY_COMPARE polls until the driver has recorded the box or the wait times out.
    QTRY_COMPARE(driver.seen, QStringList{QStringLiteral("没有商品信息。")});
    QVERIFY(empty.isVisible());
    // A refused pick leaves the result empty.
    QVERIFY(empty.GetSpCode().isEmpty());
}

void TestMasterPages::goodsChooserStockPanel_data()
{
    // engineRows() adds the engine column with one row per database engine.
    engineRows();
}

void TestMasterPages::goodsChooserStockPanel()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(db, engine);
    Tdm &dm = db.dm();
    fillGoods(dm);
    // CountSet is the quantity format. With "0.000" the label shows three decimals, as in 12.500
    // below.
    dm.settings().CountSet = QStringLiteral("0.000");
    // Warehouse 3 stocks 12.5 of S00002 and warehouse 4 stocks 99 of S00001. The quantities are
    // bound through Money, as the other amounts are.
    QVERIFY(exec(dm, QStringLiteral("INSERT INTO StockInfo (StockID, SpCode, SpName, SpCount, SpMoney)"
                                    " VALUES (3, 'S00002', '橙汁饮料', ?, 0), (4, 'S00001', '矿泉水', ?, 0)"),
                 {Money::fromString(u"12.5").toVariant(), Money::fromInt(99).toVariant()}));
    // Every stock text starts with this prefix, followed by the formatted quantity.
    const QString prefix = QStringLiteral("此商品当前库存数量：");
    {
        // No warehouse: no panel.
        TfrmSelectSp chooser(dm);
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        // Rows are listed, yet the panel stays hidden, because FCKID is not set.
        QVERIFY(chooser.rowCount() > 0);
        QVERIFY(!chooser.Panel5->isVisible());
        QVERIFY(!chooser.lbckqty->isVisible());
        chooser.close();
    }
    TfrmSelectSp chooser(dm);
    // FCKID is set before show(), which is when the chooser decides whether to show the stock
    // panel.
    chooser.FCKID = 3;
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    QVERIFY(chooser.Panel5->isVisible());
    QVERIFY(chooser.lbCKID->isVisible());
    // The label names the warehouse ID given in FCKID.
    QCOMPARE(chooser.lbCKID->text(), QStringLiteral("所在的仓库ID：3"));
    typeText(chooser.edtKey, QStringLiteral("S0000"));
    // Row 1 after the key is S00002, the goods that warehouse 3 stocks.
    QCOMPARE(listedCodes(chooser).value(1), QStringLiteral("S00002"));
    // S00001 is stocked in another warehouse only.
    QCOMPARE(chooser.lbckqty->text(), prefix + QStringLiteral("0"));
    // Moving the current row re-reads the stock for that goods.
    chooser.gdGrid->setCurrentIndex(chooser.gdGrid->model()->index(1, 0));
    // 12.5 is formatted by CountSet to 12.500.
    QCOMPARE(chooser.lbckqty->text(), prefix + QStringLiteral("12.500"));
    chooser.gdGrid->setCurrentIndex(chooser.gdGrid->model()->index(0, 0));
    QCOMPARE(chooser.lbckqty->text(), prefix + QStringLiteral("0"));
    // typeText appends, so the key becomes "S0000没有", which matches no goods.
    typeText(chooser.edtKey, QStringLiteral("没有"));
    QCOMPARE(chooser.rowCount(), 0);
    // With no rows the label is cleared rather than showing 0.
    QVERIFY(chooser.lbckqty->text().isEmpty());
    chooser.close();

    // A scanned key searched before the show keeps its rows; the show still
    // loads the class tree.
    TfrmSelectSp scan(dm);
    // Warehouse 4 is where S00001 has 99 in stock.
    scan.FCKID = 4;
    // bIsSnScan is set together with a search made before show(). The check below expects show()
    // to keep that result instead of listing again.
    scan.bIsSnScan = true;
    // 矿泉 is part of S00001's name.
    scan.search(QStringLiteral("矿泉"));
    scan.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scan));
    QCOMPARE(listedCodes(scan), QStringList{QStringLiteral("S00001")});
    QVERIFY(scan.trvClass->topLevelItemCount() > 0);
    // The stock label is filled for the scanned row, formatted by CountSet.
    QCOMPARE(scan.lbckqty->text(), prefix + QStringLiteral("99.000"));
    scan.close();
}

// Checks that column widths and order persist across chooser sessions, separately for each
// chooser.
void TestMasterPages::chooserKeepsGridLayout()
{
    QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
    Tdm &dm = db.dm();
    fillGoods(dm);
    // Column positions in the model: name, purchase price, sale price.
    const int name = 2, inPrice = 7, outPrice = 8;
    {
        TfrmSelectSp c(dm);
        c.BillType = QStringLiteral("SX");
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        QCOMPARE(c.gdGrid->columnWidth(name), 130); // declared width: nothing saved yet
        // The widths are chosen so they cannot be mistaken for the declared ones.
        c.gdGrid->setColumnWidth(name, 261);
        c.gdGrid->setColumnWidth(outPrice, 97);
        // The name column is moved to visual position 0. Its logical index stays 2.
        c.gdGrid->horizontalHeader()->moveSection(name, 0);
        // Closing writes the layout, which the file check below relies on.
        c.close();
    }
    // The layout is stored in a per-chooser file under the application path's GridDB folder.
    QVERIFY(QFile::exists(QDir(dm.appState().AppPath).filePath(QStringLiteral("GridDB/frmSelectSp.db"))));
    {
        TfrmSelectSp c(dm);
        // JH shows the purchase price and hides the sale price, which is the reverse of SX.
        c.BillType = QStringLiteral("JH");
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        // The width and the moved position are both restored from the saved layout.
        QCOMPARE(c.gdGrid->columnWidth(name), 261);
        QCOMPARE(c.gdGrid->horizontalHeader()->visualIndex(name), 0);
        // The kind of document still decides the price columns.
        QVERIFY(!c.gdGrid->isColumnHidden(inPrice));
        QVERIFY(c.gdGrid->isColumnHidden(outPrice));
        // This change is made after loading and is only kept if picking saves.
        c.gdGrid->setColumnWidth(name, 199);
        c.btnSelect->click(); // picking saves too
        // The pick with rows listed closes the chooser.
        QVERIFY(!c.isVisible());
    }
    TfrmSelectSp c(dm);
    c.BillType = QStringLiteral("CK");
    c.show();
    // CK is a sale kind again, so the sale-price column shows with the width set in the first
    // session.
    QCOMPARE(c.gdGrid->columnWidth(name), 199);
    // During the JH session this column was hidden, and its saved width of 97 still survived.
    QCOMPARE(c.gdGrid->columnWidth(outPrice), 97); // kept while hidden in between
    c.close();
    // Each chooser has its own layout.
    TfrmSelectCustom partners(dm);
    partners.show();
    // 261 was only saved for the goods chooser, so the partner chooser's first column has some
    // other width.
    QVERIFY(partners.gdGrid->columnWidth(0) != 261);
    partners.close();
}

// Covers the partner chooser (search, pick, balances) and the employee chooser (search fields,
// keyboard, find button).
void TestMasterPages::partnerAndEmployeeChoosers()
{
    QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
    Tdm &dm = db.dm();
    // The partner class the two partners below refer to.
    exec(dm, QStringLiteral("INSERT INTO ZlCustomClass (ParentID, ClassName) VALUES (0, '客户')"));
    // K00004 is disabled. K00003 carries an advance received of 120.5 and an advance paid of 7.
    QVERIFY(exec(dm, QStringLiteral("INSERT INTO ZlCustom (CusCode, CusName, CusMan, CusPhone, CusState, IMCode, ClassID, YsMoney, YfMoney)"
                                    " VALUES ('K00003', '某公司', '王五', '0571-1', '启用', 'MGS', 1, ?, ?),"
                                    " ('K00004', '别家公司', '赵六', '0571-2', '停用', 'BJGS', 1, 0, 0)"),
                     {Money::fromString(u"120.5").toVariant(), Money::fromInt(7).toVariant()}));
    TfrmSelectCustom partners(dm);
    partners.show();
    QStringList partnerTitles;
    // Only the first eight column titles are checked.
    for (int c = 0; c < 8; ++c)
        partnerTitles.append(partners.gdGrid->model()->headerData(c, Qt::Horizontal).toString());
    QCOMPARE(partnerTitles, QStringList({"往来单位简码", "往来单位名称", "联系人", "联系地址", "联系电话", "电子邮箱",
                                         "企业网址", "传真号码"}));
    // 公司 occurs in both names, but K00004 is disabled and stays out.
    typeText(partners.edtKey, QStringLiteral("公司"));
    QCOMPARE(listedCodes(partners), QStringList{QStringLiteral("K00003")});
    partners.btnSelect->click();
    // The pick returns "code)name", the same form the goods dialog uses for classes.
    QCOMPARE(partners.GetCusCode(), QStringLiteral("K00003)某公司"));
    // The two advance balances are returned as Money, so they compare exactly.
    QCOMPARE(partners.GetysMoney(), Money::fromString(u"120.5"));
    QCOMPARE(partners.GetyfMoney(), Money::fromInt(7));

    // The employee class the employees below refer to.
    exec(dm, QStringLiteral("INSERT INTO ZlEmployeeClass (ParentID, ClassName) VALUES (0, '销售部')"));
    // E00012 has left the company (离职) and so is never listed. E00011 and E00012 share the pinyin
    // code ZS.
    QVERIFY(exec(dm, QStringLiteral("INSERT INTO ZlEmployee (EmpCode, EmpName, EmpState, IMCode, ClassID) VALUES"
                                    " ('E00011', '张三', '在职', 'ZS', 1), ('E00012', '张四', '离职', 'ZS', 1),"
                                    " ('E00013', '李四', '在职', 'LS', 1)")));
    TfrmSelectEmp emps(dm);
    emps.show();
    // A new employee chooser searches the pinyin code by default.
    QCOMPARE(emps.cbbField->currentText(), QStringLiteral("拼音简码"));
    // Z is a prefix of ZS. Of the two ZS employees only E00011 is still employed, and LS does not
    // match.
    typeText(emps.edtKey, QStringLiteral("Z"));
    QCOMPARE(listedCodes(emps), QStringList{QStringLiteral("E00011")});
    // setText replaces the key, unlike typeText. 四 occurs in 张四 (excluded) and 李四, which leaves
    // E00013.
    emps.cbbField->setCurrentText(QStringLiteral("姓名"));
    emps.edtKey->setText(QStringLiteral("四"));
    QCOMPARE(listedCodes(emps), QStringList{QStringLiteral("E00013")});
    // Down in the key line moves focus into the grid.
    QTest::keyClick(emps.edtKey, Qt::Key_Down);
    QCOMPARE(emps.focusWidget(), static_cast<QWidget *>(emps.gdGrid));
    // Return in the grid takes the current row. GetEmpCode then gives the employee name, as
    // compared here.
    QTest::keyClick(emps.gdGrid, Qt::Key_Return);
    QCOMPARE(emps.GetEmpCode(), QStringLiteral("李四"));

    // "查询(&F)": a field and a key are needed; Enter in the key line finds.
    TfrmSelectEmp finder(dm);
    // A second chooser, to exercise the find button.
    finder.show();
    // btnFind must exist.
    QVERIFY(finder.btnFind);
    QCOMPARE(finder.btnFind->text(), QStringLiteral("查询(&F)"));
    // Column 5 is the hire date.
    QCOMPARE(finder.gdGrid->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("入职日期"));
    {
        MessageDriver driver;
        // With the default field set and no key, the key is asked for.
        finder.btnFind->click();
        QTRY_COMPARE(driver.seen, QStringList{QStringLiteral("请输入查询关键字。")});
        // Index -1 leaves the field box with no choice.
        finder.cbbField->setCurrentIndex(-1);
        finder.edtKey->setText(QStringLiteral("张"));
        finder.btnFind->click();
        // The second box is a separate entry, so the list grows to two.
        QTRY_COMPARE(driver.seen.size(), 2);
        QCOMPARE(driver.seen.at(1), QStringLiteral("请选择一个查询字段。"));
    }
    // With both a field and a key set, the find is allowed.
    finder.cbbField->setCurrentText(QStringLiteral("姓名"));
    finder.edtKey->setText(QStringLiteral("李"));
    finder.edtKey->setFocus();
    // Enter in the key line both finds and, with one match, takes it.
    QTest::keyClick(finder.edtKey, Qt::Key_Return);
    QCOMPARE(finder.GetEmpCode(), QStringLiteral("李四")); // the one match taken
}

// Enter and Escape behaviour of the goods chooser from the key line and from the grid.
void TestMasterPages::goodsChooserKeys()
{
    QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
    fillGoods(db.dm());
    // Enter on a key that finds one goods takes it, as a scanner's Enter does.
    TfrmSelectSp one(db.dm());
    one.show();
    QVERIFY(QTest::qWaitForWindowExposed(&one));
    // The full code S00003 matches a single goods.
    one.edtKey->setText(QStringLiteral("S00003"));
    one.edtKey->setFocus();
    QTest::keyClick(one.edtKey, Qt::Key_Return);
    QCOMPARE(one.GetSpCode(), QStringLiteral("S00003"));
    // Taking the goods also closes the chooser.
    QVERIFY(!one.isVisible());
    // Several matches: Enter goes on to the grid, a second Enter takes the row.
    TfrmSelectSp many(db.dm());
    many.show();
    QVERIFY(QTest::qWaitForWindowExposed(&many));
    // S0000 matches four goods, so Enter cannot pick one.
    many.edtKey->setText(QStringLiteral("S0000"));
    many.edtKey->setFocus();
    QTest::keyClick(many.edtKey, Qt::Key_Return);
    QVERIFY(many.isVisible());
    QCOMPARE(many.focusWidget(), static_cast<QWidget *>(many.gdGrid));
    QTest::keyClick(many.gdGrid, Qt::Key_Return);
    // The row taken is the grid's current one. Only its presence is checked.
    QVERIFY(!many.GetSpCode().isEmpty());
    // Escape closes it, from the key line and from the grid, taking nothing.
    for (bool fromGrid : {false, true}) {
        TfrmSelectSp c(db.dm());
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        typeText(c.edtKey, QStringLiteral("S0000"));
        // The cast gives both branches of the conditional the same type.
        QWidget *w = fromGrid ? static_cast<QWidget *>(c.gdGrid) : c.edtKey;
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY(!c.isVisible());
        // Escape rejects the dialog rather than just hiding it.
        QCOMPARE(c.result(), int(QDialog::Rejected));
        QVERIFY(c.GetSpCode().isEmpty());
    }
}

// Adds a goods through the dialog with an automatic code and checks what it stores.
void TestMasterPages::goodsDialogAddsRow()
{
    QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
    Tdm &dm = db.dm();
    fillGoods(dm);
    // The class's MainID in the account set, needed for both the dialog text and the stored
    // ClassID.
    const int drinksId = goodsClass(dm, QStringLiteral("饮料"));
    // Class values are passed as "id)name".
    const QString drinks = QStringLiteral("%1)饮料").arg(drinksId);
    // AutoSpCode 1 lets the dialog propose the code. With S00001 to S00005 stored it proposes
    // S00006, and A10001 does not count.
    dm.settings().AutoSpCode = 1;
    // All checks on the dialog run inside its modal loop, in the lambda below.
    TfrmEditSp d(dm);
    // A zero timeout fires once showAdd's modal loop is running, so the lambda works on the open
    // dialog.
    QTimer::singleShot(0, &d, [&] {
        // The guard rejects the dialog when a failing check returns early from the lambda, so
        // showAdd returns and the test does not hang.
        const auto closing = qScopeGuard([&] { d.reject(); });
        QCOMPARE(d.edtCode->text(), QStringLiteral("S00006"));
        // Under the automatic code the code field cannot be edited.
        QVERIFY(!d.edtCode->isEnabled());
        // field() finds a dialog field by objectName.
        auto *name = qobject_cast<QLineEdit *>(d.field(QStringLiteral("edtName")));
        // QTRY is needed because focus arrives after the dialog is shown.
        QTRY_VERIFY(name->hasFocus());
        typeText(name, QStringLiteral("绿豆糕"));
        // The pinyin code is filled from the name while it is typed.
        QCOMPARE(d.edtIMCode->text(), QStringLiteral("LDG"));
        // Enter moves on to the next field.
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("edtKg"));
        // Numeric keys only.
        auto *price = qobject_cast<QLineEdit *>(d.field(QStringLiteral("edtPrices")));
        // keyClicks is used here because the text is Latin-1. Letters are dropped and the digits
        // and dot remain.
        QTest::keyClicks(price, QStringLiteral("1a2.5x"));
        QCOMPARE(price->text(), QStringLiteral("12.5"));
        // Without a class the save is refused and nothing is written.
        {
            MessageDriver driver;
            d.btnSave->click();
            QTRY_COMPARE(driver.seen.size(), 1);
            // This save is refused for lack of a class, since the name and price are already
            // filled.
            QCOMPARE(driver.seen.first(), QStringLiteral("该商品所属分类不能为空，请检查是否添加了商品分类信息。"));
        }
        // The refused save wrote nothing.
        QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM ZlSpInfo WHERE SpName='绿豆糕'")), 0);
        // The class is given as "id)饮料".
        d.setClass(drinks);
        {
            MessageDriver driver;
            d.btnSave->click();
            QTRY_COMPARE(driver.seen.size(), 1);
            // The success box offers to go on entering, so the dialog stays open.
            QCOMPARE(driver.seen.first(), QStringLiteral("保存成功，可继续录入下笔记录。"));
        }
        // Ready for the next one, with a fresh code; the class is kept.
        QCOMPARE(d.edtCode->text(), QStringLiteral("S00007"));
        // The field shows the class's name, not its number.
        QCOMPARE(qobject_cast<QLineEdit *>(d.field(QStringLiteral("edtClass")))->text(), QStringLiteral("饮料"));
        // The dialog is closed here, after the row was stored, so showAdd returns.
        d.reject();
    });
    // showAdd blocks until the lambda closes the dialog. The queries below then see what the
    // dialog wrote.
    d.showAdd();
    QSqlQuery q = dm.query();
    QVERIFY(q.exec(QStringLiteral("SELECT SpCode, SpPrice, IMCode, ClassID, SpState, OperMan FROM ZlSpInfo WHERE SpName='绿豆糕'")));
    QVERIFY(q.next());
    // The stored code is trimmed before comparing, as listedCodes does.
    QCOMPARE(q.value(0).toString().trimmed(), QStringLiteral("S00006"));
    // The 12.5 typed into the price field is stored as the purchase price.
    QCOMPARE(Money::fromVariant(q.value(1)), Money::fromString(u"12.5"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("LDG"));
    // The ClassID is the id that the "id)name" text carried.
    QCOMPARE(q.value(3).toInt(), drinksId);
    // A new goods is stored as enabled.
    QCOMPARE(q.value(4).toString(), QStringLiteral("启用"));
}

// Changing a goods code: refused when the code exists, otherwise carried into other tables.
void TestMasterPages::goodsCodeChange()
{
    QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
    Tdm &dm = db.dm();
    fillGoods(dm);
    // A document line and a stock row refer to S00003. Any code change must also reach them.
    QVERIFY(exec(dm, QStringLiteral("INSERT INTO CKJH_2 (BillCode, SpCode) VALUES ('JH1', 'S00003')")));
    QVERIFY(exec(dm, QStringLiteral("INSERT INTO StockInfo (StockID, SpCode, SpCount) VALUES (1, 'S00003', 5)")));

    // A code that exists is refused before anything is written.
    {
        TfrmEditSp d(dm);
        // setCodePrompt replaces the dialog's input box for the new code. S00001 already exists.
        TfrmMasterEdit::setCodePrompt([](QWidget *) { return std::optional<QString>(QStringLiteral("S00001")); });
        MessageDriver driver;
        QTimer::singleShot(0, &d, [&] {
            const auto closing = qScopeGuard([&] { d.reject(); });
            // btn1 is the code-change button, shown when an existing goods is edited.
            QVERIFY(d.btn1->isVisible());
            d.btn1->click();
            // Waits until the refusal box has been answered before closing the dialog.
            QTRY_COMPARE(driver.seen.size(), 1);
            d.reject();
        });
        // showEdit opens S00003 and blocks until the lambda rejects the dialog.
        d.showEdit(QStringLiteral("S00003"));
        QCOMPARE(driver.seen, QStringList{QStringLiteral("系统已存在该编码，请输入另一个。")});
        // The refused change left the document line untouched.
        QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM CKJH_2 WHERE SpCode='S00003'")), 1);
    }
    // A new code (typed with blanks) reaches every table.
    {
        TfrmEditSp d(dm);
        // The surrounding blanks are trimmed, which is why the checks below look for T00003.
        TfrmMasterEdit::setCodePrompt([](QWidget *) { return std::optional<QString>(QStringLiteral("  T00003 ")); });
        MessageDriver driver;
        // No guard is needed here: after a successful change the dialog closes itself, accepted.
        QTimer::singleShot(0, &d, [&] { d.btn1->click(); });
        // The change closes the dialog with Accepted, as the success text says.
        QCOMPARE(d.showEdit(QStringLiteral("S00003")), int(QDialog::Accepted));
        QCOMPARE(driver.seen.size(), 2); // the question, then the success
        QCOMPARE(driver.seen.at(1), QStringLiteral("编码更新成功。将关闭该窗口"));
    }
    // The prompt hook is static, so it is cleared before other tests use the real input box.
    TfrmMasterEdit::setCodePrompt({});
    // The goods row, the document line and the stock row all carry the new code. None is left with
    // the old one.
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM ZlSpInfo WHERE SpCode='T00003'")), 1);
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM CKJH_2 WHERE SpCode='T00003'")), 1);
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM StockInfo WHERE SpCode='T00003'")), 1);
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM ZlSpInfo WHERE SpCode='S00003'")), 0);
}

// Delete on the goods list page: refused while the goods is used, asked and done otherwise, plus
// the state filter.
void TestMasterPages::deleteRefusedWhileUsed()
{
    QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
    Tdm &dm = db.dm();
    fillGoods(dm);
    // An order line is enough to refuse (the page's check covers orders too).
    QVERIFY(exec(dm, QStringLiteral("INSERT INTO SXCHD_2 (BillCode, SpCode) VALUES ('DH1', 'A10001')")));
    TfrmZlSp page(dm);
    // A fixed size gives the page's grid room to lay out offscreen.
    page.resize(1100, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Waits until the list page has listed its rows.
    QTRY_VERIFY(page.model()->rowCount() > 0);
    // selectCode makes the goods current and reports whether it was found.
    QVERIFY(page.selectCode(QStringLiteral("A10001")));
    {
        MessageDriver driver;
        // With the goods in use only the refusal appears, not the delete question.
        page.DelRecord();
        QTRY_COMPARE(driver.seen.size(), 1);
        // The refusal text comes from the goods master-data kind, so it is compared to that value.
        QCOMPARE(driver.seen.first(), MasterData::goodsKind().inUseMessage);
    }
    // The refused delete left the row in place.
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM ZlSpInfo WHERE SpCode='A10001'")), 1);
    // An unused one goes after Yes.
    QVERIFY(page.selectCode(QStringLiteral("S00004")));
    {
        // The one question is answered Yes.
        MessageDriver driver({true});
        page.DelRecord();
        // No QTRY is needed, since DelRecord returns only after its box is closed.
        QCOMPARE(driver.seen, QStringList{QStringLiteral("是否真的要删除当前选中的商品资料。")});
    }
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM ZlSpInfo WHERE SpCode='S00004'")), 0);
    // The state filter hides disabled goods.
    const int all = page.model()->rowCount();
    // S00005 is the only disabled goods left, so switching the filter on removes exactly one row.
    page.btnState->click();
    QCOMPARE(page.model()->rowCount(), all - 1);
    page.close();
}

// Imports goods from a spreadsheet. One bad row must store nothing at all; a clean sheet stores
// every row.
void TestMasterPages::importBadRowStoresNothing()
{
    QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
    Tdm &dm = db.dm();
    fillGoods(dm);
    // The temporary directory and both sheets are removed when the test ends.
    QTemporaryDir dir;
    using Spreadsheet::Cell;
    // The heading row is sheet row 1. Data rows follow, with the code, name and purchase-price
    // columns.
    Spreadsheet::SheetContent sheet{QStringLiteral("商品"),
                                    {{Cell::fromText(QStringLiteral("商品编码")), Cell::fromText(QStringLiteral("商品名称")),
                                      Cell::fromText(QStringLiteral("预设进价"))}}};
    // Six rows G1 to G6, priced 1.5, 3, 4.5, 6, 7.5 and 9.
    for (int i = 1; i <= 6; ++i)
        sheet.rows.append({Cell::fromText(QStringLiteral("G%1").arg(i)), Cell::fromText(QStringLiteral("商品%1").arg(i)),
                           Cell::fromNumber(i * 1.5)});
    // Goods already present, to compare the import against.
    const int before = count(dm, QStringLiteral("SELECT COUNT(*) FROM ZlSpInfo"));
    // The bad sheet runs first. Because it stores nothing, the clean run can expect exactly six
    // new rows.
    for (const bool bad : {true, false}) {
        // Each run starts from an unmodified copy of the sheet.
        Spreadsheet::SheetContent s = sheet;
        // rows[0] is the heading, so rows[4] is the fourth data row, G4, in sheet row 5.
        if (bad)
            s.rows[4][1] = Cell::fromText(QStringLiteral("  ")); // sheet row 5: no name
        const QString path = dir.filePath(bad ? QStringLiteral("bad.xlsx") : QStringLiteral("good.xlsx"));
        // writeXlsx returns a status whose ok() tells whether the file was written.
        QVERIFY(Spreadsheet::SheetWriter::writeXlsx(path, {s}).ok());
        TfrmExcelToSp d(dm);
        // openFile fills the grid with the data rows. The heading row is not among them.
        QVERIFY(d.openFile(path));
        QCOMPARE(d.DBGrid->rowCount(), 6);
        // Headings named as the columns are mapped already.
        QCOMPARE(d.columnBox(QStringLiteral("cbbSpCode"))->currentText(), QStringLiteral("商品编码"));
        // The class is required.
        {
            MessageDriver driver;
            // Without a class, btnYesClick returns false and stores nothing.
            QVERIFY(!d.btnYesClick());
                QTRY_COMPARE(driver.seen.size(), 1);
            QCOMPARE(driver.seen.first(), QStringLiteral("请选择商品类别，如果没有商品类别请在商品资料中新增。"));
            // Closes any popup still open after the refusal, so the next steps start without it.
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
        }
        // The first class in the box is chosen.
        d.classBox->setCurrentIndex(0);
        MessageDriver driver;
        const bool stored = d.btnYesClick();
        QTRY_COMPARE(driver.seen.size(), 1);
        if (bad) {
            QVERIFY(!stored);
            // The error text names sheet row 5, where the blank name is.
            QVERIFY2(driver.seen.first().contains(QStringLiteral("5")), qPrintable(driver.seen.first()));
            // Even the rows before the bad one were not kept.
            QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM ZlSpInfo")), before);
        } else {
            QVERIFY(stored);
            QCOMPARE(driver.seen.first(), QStringLiteral("导入商品资料成功。"));
            // All six rows were added.
            QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM ZlSpInfo")), before + 6);
        }
    }
}

// Barcode labels: goods without a barcode are skipped, rows repeat per copy count, and long names
// are kept whole.
void TestMasterPages::barcodeLabelsRepeatRows()
{
    QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
    TfrmPrintBarCode d(db.dm());
    // A name of 60 characters, long enough to be cut if the print list shortened names.
    const QString longName(60, u'名');
    // S2's barcode is only a blank, which counts as none. Only S1 carries a sale price.
    d.addGoods({{{"SpCode", "S1"}, {"SpName", longName}, {"SpSN", "690001"}, {"SpOutPrice", 3.5}},
                {{"SpCode", "S2"}, {"SpName", "无条码"}, {"SpSN", " "}},
                {{"SpCode", "S3"}, {"SpName", "b"}, {"SpSN", "690003"}}});
    QCOMPARE(d.labelRows(), 2); // the goods without a barcode is skipped
    // Column 10 is the copy count. S1 gets 3 copies and S3 gets 0.
    d.DBGrid->item(0, 10)->setText(QStringLiteral("3"));
    d.DBGrid->item(1, 10)->setText(QStringLiteral("0"));
    const auto list = d.printList();
    // Three rows means 3 copies of S1 and none of S3, so a count of 0 gives no label.
    QCOMPARE(list->rowCount(), 3);
    // The print list's column is looked up by field name, not by a fixed position.
    const int name = list->columnIndex(QStringLiteral("SpName"));
    for (int r = 0; r < 3; ++r)
        QCOMPARE(list->value(r, name).toString(), longName); // whole names
}

// The dictionary dialog: adding a name, refusing a duplicate, and picking.
void TestMasterPages::dictionaryDialog()
{
    QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
    TfrmGroup d(db.dm());
    // Dictionary 1 is the goods colour list, as the title check shows.
    QVERIFY(d.load(1));
    QCOMPARE(d.windowTitle(), QStringLiteral("商品颜色管理"));
    const int before = d.DBGrid->rowCount();
    // The prompt hook returns this text with blanks around it.
    QString typed = QStringLiteral(" 天蓝 ");
    // setPrompt replaces the dialog's input box. The hook is static and is cleared at the end.
    TfrmGroup::setPrompt([&typed](QWidget *, const QString &, const QString &, const QString &) {
        return std::optional<QString>(typed);
    });
    d.btnAddClick();
    // The name was added once, as one new row.
    QCOMPARE(d.DBGrid->rowCount(), before + 1);
    {
        MessageDriver driver;
        d.btnAddClick(); // the same name again
        // The trimmed name already exists, so the second add is refused.
        QTRY_COMPARE(driver.seen, QStringList{QStringLiteral("已存在该名称，请重新输入。")});
    }
    QCOMPARE(d.DBGrid->rowCount(), before + 1);
    // The grid shows the stored, trimmed name, which is how the row is found.
    for (int r = 0; r < d.DBGrid->rowCount(); ++r)
        if (d.DBGrid->item(r, 0)->text() == QStringLiteral("天蓝"))
            d.DBGrid->setCurrentCell(r, 0);
    // btnSelectClick takes the current row.
    d.btnSelectClick();
    QCOMPARE(d.GetName(), QStringLiteral("天蓝"));
    // The static hook is cleared for later tests.
    TfrmGroup::setPrompt({});
}

// The generic small-master dialog with the warehouse spec and with the bank spec.
void TestMasterPages::warehouseAndBankDialogs()
{
    QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
    Tdm &dm = db.dm();
    // The spec lists the warehouse's fields and columns for the generic small dialogs.
    const SmallSpec ck = TfrmZlCKInfo::warehouseSpec();
    {
        // The dialog is driven through the spec's fields, inside its modal loop as in the goods
        // test.
        TfrmSmallEdit d(dm, ck);
        QTimer::singleShot(0, &d, [&] {
            const auto closing = qScopeGuard([&] { d.reject(); });
            // For a warehouse, edtCode holds the name.
            d.edtCode->setText(QStringLiteral("东区仓库"));
            // Checking btnDefault asks for this warehouse to become the default one.
            d.btnDefault->setChecked(true);
            {
                MessageDriver driver; // the keeper is required
                d.btnSave->click();
                QTRY_COMPARE(driver.seen, QStringList{QStringLiteral("仓库管理员不能为空。")});
            }
            // A refused save must not have changed the default warehouse setting.
            QVERIFY(dm.settings().DefaultCK != QStringLiteral("东区仓库"));
            // The keeper and the contact person are filled, so the save can succeed.
            d.field(QStringLiteral("edtCKMan"))->setText(QStringLiteral("张三"));
            d.field(QStringLiteral("edtLinkman"))->setText(QStringLiteral("李四"));
            MessageDriver driver;
            d.btnSave->click();
            QTRY_COMPARE(driver.seen.size(), 1);
            QCOMPARE(driver.seen.first(), QStringLiteral("保存成功，可继续录入下笔记录。"));
        });
        d.showAdd();
    }
    // The row is stored and the DefaultCK setting now names it.
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM ZlCKInfo WHERE CKName='东区仓库'")), 1);
    QCOMPARE(dm.settings().DefaultCK, QStringLiteral("东区仓库"));

    const SmallSpec bank = TfrmZlBank::bankSpec();
    {
        TfrmSmallEdit d(dm, bank);
        QTimer::singleShot(0, &d, [&] {
            const auto closing = qScopeGuard([&] { d.reject(); });
            // For a bank account, edtCode holds the account number.
            d.edtCode->setText(QStringLiteral("6222000011112222"));
            d.field(QStringLiteral("edtName"))->setText(QStringLiteral("基本户"));
            // The letter is dropped, which leaves 1500.5.
            QTest::keyClicks(d.field(QStringLiteral("edtInitMoney")), QStringLiteral("1x500.5"));
            QCOMPARE(d.field(QStringLiteral("edtInitMoney"))->text(), QStringLiteral("1500.5"));
            MessageDriver driver;
            d.btnSave->click();
            // Only the arrival of a box is awaited here. Its text is not checked.
            QTRY_COMPARE(driver.seen.size(), 1);
        });
        d.showAdd();
    }
    QSqlQuery q = dm.query();
    QVERIFY(q.exec(QStringLiteral("SELECT BankInitMoney, BankMoney FROM ZlBank WHERE BankName='基本户'")));
    QVERIFY(q.next());
    // The opening balance is stored as typed.
    QCOMPARE(Money::fromVariant(q.value(0)), Money::fromString(u"1500.5"));
    // The current balance is filled in as well, not left NULL.
    QVERIFY(!q.value(1).isNull());
}

// The fee chooser: empty list, invalid name, adding through its dialog, picking, closing, and the
// add right.
void TestMasterPages::feeChooser()
{
    QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
    Tdm &dm = db.dm();
    {
        // No fee items: the pick warns and the chooser stays open.
        TfrmSelectFee d(dm);
        d.show();
        // The title is checked while no fee items exist.
        QCOMPARE(d.windowTitle(), QStringLiteral("费用项目选择"));
        QCOMPARE(d.rowCount(), 0);
        MessageDriver driver;
        d.btnSelect->click();
        QTRY_COMPARE(driver.seen, QStringList{QStringLiteral("当前没有费用项目，请在基础资料中新增。")});
        QVERIFY(d.isVisible());
        QVERIFY(d.GetFeeName().isEmpty());
    }
    // One name padded with blanks and one made only of blanks. Both are listed.
    QVERIFY(exec(dm, QStringLiteral("INSERT INTO ZlFeeClass (FeeName, OperMan) VALUES (' 运费 ', 'admin'), ('  ', 'admin')")));
    TfrmSelectFee d(dm);
    d.show();
    QCOMPARE(d.rowCount(), 2);
    QCOMPARE(d.DBGrid->horizontalHeaderItem(0)->text(), QStringLiteral("费用项目名称"));
    {
        MessageDriver driver;
        // Row 1 is the blank-only name, which the pick refuses.
        d.DBGrid->setCurrentCell(1, 0);
        d.btnSelect->click();
        QTRY_COMPARE(driver.seen, QStringList{QStringLiteral("费用项目名称非法。")});
        QVERIFY(d.isVisible());
    }
    // "增加费用" runs the fee item dialog in add mode and lists the new item.
    QVERIFY(d.btnAdd->isEnabled());
    // btnAdd's click blocks in the fee dialog's modal loop, so the dialog is driven from a polling
    // timer.
    QTimer poll;
    bool added = false;
    // The flag makes the body run only once, even if a later tick still finds the dialog open.
    connect(&poll, &QTimer::timeout, &d, [&] {
        auto *edit = qobject_cast<TfrmSmallEdit *>(QApplication::activeModalWidget());
        if (!edit || added)
            return;
        added = true;
        // The guard closes the fee dialog after its save, so the click on btnAdd returns.
        const auto closing = qScopeGuard([&] { edit->reject(); });
        // The dialog is the fee item editor, identified by its objectName.
        QCOMPARE(edit->objectName(), QStringLiteral("frmEditFeeClass"));
        // For a fee item, edtCode holds the name.
        edit->edtCode->setText(QStringLiteral("电费"));
        MessageDriver driver;
        edit->btnSave->click();
        QTRY_COMPARE(driver.seen.size(), 1);
    });
    // The poll runs only while btnAdd's click is blocking.
    poll.start(5);
    d.btnAdd->click();
    poll.stop();
    QVERIFY(added);
    // After the add the chooser lists again, with the new item as the last row.
    QCOMPARE(d.rowCount(), 3);
    QCOMPARE(d.DBGrid->item(2, 0)->text(), QStringLiteral("电费"));
    // Enter in the grid picks the current row, trimmed.
    d.DBGrid->setCurrentCell(0, 0);
    // Focus must be in the grid for Enter to pick.
    d.DBGrid->setFocus();
    QTest::keyClick(d.DBGrid, Qt::Key_Return);
    // The pick accepts the dialog, and the name 运费 comes back without its padding.
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(d.GetFeeName(), QStringLiteral("运费"));
    // "关闭(&C)" empties the result.
    d.show();
    // The close button clears a result taken earlier.
    d.btnClose->click();
    QVERIFY(d.GetFeeName().isEmpty());

    // Without the fee list's add right there is no "增加费用".
    dm.appState().OperatorCode = QStringLiteral("nobody");
    // The operator "nobody" is used to build a chooser without the add right.
    TfrmSelectFee denied(dm);
    denied.show();
    QVERIFY(!denied.btnAdd->isEnabled());
}

// Where the default-mark column sits in the employee and warehouse specs, and how the employee
// page shows it.
void TestMasterPages::defaultMarkColumns()
{
    // Collects the field names of the columns in order.
    auto fields = [](const ListColumns &columns) {
        QStringList out;
        for (const ListColumn &c : columns)
            out << c.field;
        return out;
    };
    const ListColumns emp = TfrmZlEmployee::employeeSpec().columns;
    const QStringList empFields = fields(emp);
    // IfDefault comes right after ClassName and right before IMCode.
    QCOMPARE(empFields.indexOf(QStringLiteral("IfDefault")), empFields.indexOf(QStringLiteral("ClassName")) + 1);
    QCOMPARE(empFields.indexOf(QStringLiteral("IMCode")), empFields.indexOf(QStringLiteral("IfDefault")) + 1);
    QCOMPARE(emp.at(empFields.indexOf(QStringLiteral("IfDefault"))).caption, QStringLiteral("是否默认"));
    const ListColumns ck = TfrmZlCKInfo::warehouseSpec().columns;
    // In the warehouse spec the mark is the last column.
    QCOMPARE(ck.constLast().field, QStringLiteral("IfDefault"));
    QCOMPARE(ck.constLast().caption, QStringLiteral("是否默认"));

    QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
    Tdm &dm = db.dm();
    // After the employee a new set starts with (E00001).
    QVERIFY(exec(dm, QStringLiteral("INSERT INTO ZlEmployee (EmpCode, EmpName, EmpState, IfDefault, ClassID)"
                                    " VALUES ('E00002', '张三', '在职', 1, 0), ('E00003', '李四', '在职', 0, 0)")));
    TfrmZlEmployee page(dm);
    page.show();
    // Three rows: E00001 from the new set plus the two inserted here.
    QTRY_COMPARE(page.model()->rowCount(), 3);
    // columnOf finds the model column of a field by name.
    const int c = page.model()->columnOf(QStringLiteral("IfDefault"));
    // Rows 1 and 2 are E00002 and E00003. A stored 1 reads as 是 and a 0 as 否.
    QCOMPARE(page.model()->text(1, c), QStringLiteral("是"));
    QCOMPARE(page.model()->text(2, c), QStringLiteral("否"));
}

// Generating pinyin codes covers only the rows the page currently lists.
void TestMasterPages::pinyinCodesOfTheFilteredList()
{
    QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
    Tdm &dm = db.dm();
    fillGoods(dm);
    // All pinyin codes are cleared, so every code found afterwards was generated.
    QVERIFY(exec(dm, QStringLiteral("UPDATE ZlSpInfo SET IMCode=''")));
    dm.settings().SpState = 1; // "不显示已停用商品"
    TfrmZlSp page(dm);
    page.show();
    // The button starts checked because of the setting.
    QVERIFY(page.btnState->isChecked());
    // Class 日用品, disabled goods left out: 牙膏 and 洗衣粉.
    page.RefreshRecord(SqlCondition::text(QStringLiteral("ClassID=?"), {goodsClass(dm, QStringLiteral("日用品"))}));
    QTRY_COMPARE(page.model()->rowCount(), 2);
    MessageDriver driver;
    // BitBtn1Click generates the codes and reports success.
    page.BitBtn1Click();
    QTRY_COMPARE(driver.seen, QStringList{QStringLiteral("生成拼音简码成功。")});
    // Only the two listed goods got codes. The disabled S00005 and the 饮料 goods stay empty.
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM ZlSpInfo WHERE IMCode<>''")), 2);
    // The generated codes are the initials of the names.
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM ZlSpInfo WHERE SpCode='S00004' AND IMCode='YG'")), 1);
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM ZlSpInfo WHERE SpCode='A10001' AND IMCode='XYF'")), 1);
}

// The class chosen in the page's tree is the new record's class; with the
// root chosen and a single class (a new account set's), that one. The page
// opens with a search field chosen (the name).
void TestMasterPages::newRecordStartsInTheChosenClass()
{
    // The employee page's add dialog starts in the class chosen in the page's tree.
    QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
    Tdm &dm = db.dm();
    TfrmZlEmployee page(dm);
    page.show();
    // The name field is stored as the box's item data.
    QCOMPARE(page.cbbField->currentData().toString(), QStringLiteral("EmpName"));
    // Opens the add dialog, reads its class field and closes it. The text is empty when that field
    // is missing.
    auto classShown = [&page] {
        QString text;
        // onNextModal is set before AddRecord, which blocks while the dialog is open.
        ModalDriver::onNextModal([&text](QWidget *w) {
            if (auto *e = w->findChild<QLineEdit *>(QStringLiteral("edtClass")))
                text = e->text();
            qobject_cast<QDialog *>(w)->reject();
        });
        // AddRecord returns once the hook has rejected the dialog.
        page.AddRecord();
        return text;
    };
    QCOMPARE(classShown(), QStringLiteral("默认分类")); // the field shows the class's name

    // A second employee class is added.
    QVERIFY(exec(dm, QStringLiteral("INSERT INTO ZlEmployeeClass (ParentID, ClassName) VALUES (0, '销售部')")));
    const int sales = count(dm, QStringLiteral("SELECT MainID FROM ZlEmployeeClass WHERE ClassName='销售部'"));
    // The tree is reloaded so it shows the new class.
    QVERIFY(page.tvClass->LoadClassTree(dm, QStringLiteral("ZlEmployeeClass")).ok());
    QCOMPARE(classShown(), QString()); // the root, two classes: none chosen
    // itemOf finds the tree item of a class id, and making it current chooses that class.
    page.tvClass->setCurrentItem(page.tvClass->itemOf(sales));
    QCOMPARE(classShown(), QStringLiteral("销售部"));
}

// "是否默认" tells the warehouse [SysSet] DefaultCK names, also after the
// default changed.
void TestMasterPages::warehouseListShowsTheDefault()
{
    // The warehouse page's 是否默认 column follows the DefaultCK setting.
    QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
    Tdm &dm = db.dm();
    // A new set already has 主仓库, so there are two warehouses.
    QVERIFY(exec(dm, QStringLiteral("INSERT INTO ZlCKInfo (CKName, CKMan, CKLinkMan) VALUES ('二号仓库', '管理员', '管理员')")));
    TfrmZlCKInfo page(dm);
    page.show();
    QTRY_COMPARE(page.model()->rowCount(), 2);
    const int name = page.model()->columnOf(QStringLiteral("CKName"));
    const int mark = page.model()->columnOf(QStringLiteral("IfDefault"));
    // Each entry is "name=mark", with rows in list order.
    auto marks = [&] {
        QStringList out;
        for (int r = 0; r < page.model()->rowCount(); ++r)
            out << page.model()->text(r, name) + u'=' + page.model()->text(r, mark);
        return out;
    };
    // At first 主仓库 is the default one.
    QCOMPARE(marks(), (QStringList{QStringLiteral("主仓库=是"), QStringLiteral("二号仓库=否")}));
    // Only the setting changes. No table is updated.
    dm.settings().DefaultCK = QStringLiteral("二号仓库");
    // An empty condition lists the page again. The marks then follow the new setting.
    page.RefreshRecord({});
    QCOMPARE(marks(), (QStringList{QStringLiteral("主仓库=否"), QStringLiteral("二号仓库=是")}));
}

// The texts of the small master pages, the dictionary dialog, the partner
// code change and the class tree's menu, each as the operator sees it.
namespace {

using TextCase = std::function<QStringList(Tdm &)>;

// Runs `action` on a shown small page over `table`, emptied first when
// `empty`; returns what the message boxes said (answering `answers`).
template <typename Page>
QStringList onSmallPage(Tdm &dm, const char *table, bool empty, void (TfrmSmallPage::*action)(),
                        QList<bool> answers = {false})
{
    // When `empty` is set, the table is emptied first so the page shows no records.
    if (empty)
        exec(dm, QStringLiteral("DELETE FROM ") + QLatin1String(table));
    Page page(dm);
    page.resize(900, 500);
    page.show();
    // Failures come back as marker texts, so the comparison in pageTexts shows what went wrong.
    if (!QTest::qWaitForWindowExposed(&page))
        return {QStringLiteral("<not shown>")};
    if (!empty) {
        // qWaitFor's default wait applies here. Once rows appear, the first one is made current
        // for the action.
        if (!QTest::qWaitFor([&page] { return page.model()->rowCount() > 0; }))
            return {QStringLiteral("<no rows>")};
        page.setCurrentRow(0);
    }
    // The driver is made just before the action. The default answer, No, declines a delete
    // question, so nothing is removed.
    TitledDriver driver(std::move(answers));
    (page.*action)();
    // Waits up to two seconds for the first box, then 50 ms more for any box that follows.
    QTest::qWaitFor([&driver] { return !driver.seen.isEmpty(); }, 2000);
    QTest::qWait(50);
    return driver.seen;
}

// The prompt hook records each "title / label" it is asked with and answers with `answer`.
QStringList onGroup(Tdm &dm, void (TfrmGroup::*action)(), const QString &answer, QList<bool> answers = {false})
{
    QStringList asked;
    TfrmGroup::setPrompt([&asked, answer](QWidget *, const QString &title, const QString &label, const QString &) {
        asked << title + QStringLiteral(" / ") + label;
        return std::optional<QString>(answer);
    });
    // The guard restores the real input box on every return path.
    const auto restore = qScopeGuard([] { TfrmGroup::setPrompt({}); });
    TfrmGroup d(dm);
    // load(1) opens the goods colour dictionary.
    if (!d.load(1))
        return {QStringLiteral("<not loaded>")};
    // The first row is made current for modify and delete.
    d.DBGrid->setCurrentCell(0, 0);
    TitledDriver driver(std::move(answers));
    (d.*action)();
    QTest::qWait(50);
    // Prompts come first in the list, then the boxes.
    return asked + driver.seen;
}

// The page is built but not shown. The class-tree actions already exist by objectName.
QStringList classMenu(Tdm &dm)
{
    TfrmZlSp page(dm);
    QStringList items;
    for (const char *name : {"N16", "N17", "N18", "N19"}) {
        auto *a = page.findChild<QAction *>(QLatin1String(name));
        items << QLatin1String(name) + QStringLiteral(" ") + (a ? a->text() : QStringLiteral("<none>"));
    }
    return items;
}

// The code-change texts of the partner dialog, from a partner K00001 renamed to K00009.
QStringList partnerCodeChange(Tdm &dm)
{
    exec(dm, QStringLiteral("INSERT INTO ZlCustom (CusCode, CusName, ClassID, CusState) VALUES ('K00001', '甲商行', 0, '启用')"));
    TfrmMasterEdit::setCodePrompt([](QWidget *) { return std::optional<QString>(QStringLiteral("K00009")); });
    const auto restore = qScopeGuard([] { TfrmMasterEdit::setCodePrompt({}); });
    TfrmEditCustom d(dm);
    TitledDriver driver;
    // The code-change button is clicked once the dialog's modal loop runs.
    QTimer::singleShot(0, &d, [&d] { d.btn1->click(); });
    d.showEdit(QStringLiteral("K00001"));
    // The first box is the question, answered yes by the driver's default.
    return driver.seen.mid(1); // after the question
}

// The window caption of an edit dialog in each mode: add, then modify and
// view of `code`.
template <typename Dialog>
QStringList modeCaptions(Tdm &dm, const QString &code)
{
    // Captions are collected in mode order: add, modify, view.
    QStringList captions;
    // Each mode gets a fresh dialog. Its show call blocks until the timer rejects it.
    const auto run = [&](const std::function<void(Dialog &)> &show) {
        Dialog d(dm);
        // The title is read while the dialog is open, then the dialog is rejected so the show call
        // returns.
        QTimer::singleShot(0, &d, [&] {
            captions << d.windowTitle();
            d.reject();
        });
        show(d);
    };
    // The dialog's caption is checked in each of its three modes.
    run([](Dialog &d) { d.showAdd(); });
    run([&code](Dialog &d) { d.showEdit(code); });
    run([&code](Dialog &d) { d.showView(code); });
    return captions;
}

// "objectName kind caption" of the fields named, the caption being that of
// the label that stands for the field.
QStringList fieldCaptions(const QWidget &dialog, const QStringList &names)
{
    QStringList out;
    for (const QString &name : names) {
        QWidget *field = dialog.findChild<QWidget *>(name);
        QString caption = QStringLiteral("<no label>");
        // A label counts when its buddy is the field, or a widget whose focus proxy is the field.
        // With several such labels, the last one found wins.
        for (QLabel *l : dialog.findChildren<QLabel *>())
            if (field && l->buddy() && (l->buddy() == field || l->buddy()->focusProxy() == field))
                caption = l->text();
        // QPlainTextEdit counts as memo, QDateEdit as date, and everything else as edit.
        const char *kind = !field ? "<none>" : field->inherits("QPlainTextEdit") ? "memo"
                                             : field->inherits("QDateEdit")      ? "date"
                                                                                 : "edit";
        out << name + QLatin1Char(' ') + QLatin1String(kind) + QLatin1Char(' ') + caption;
    }
    return out;
}

// What a chooser over the renamed-away `table` says when it shows: the
// title and the text up to the database's own error.
template <typename Chooser>
QStringList chooserOverMissingTable(Tdm &dm, const char *table)
{
    // The table is renamed within this row's account set, so the chooser's list query fails.
    exec(dm, QStringLiteral("ALTER TABLE %1 RENAME TO Gone%1").arg(QLatin1String(table)));
    TitledDriver driver;
    Chooser c(dm);
    c.show();
    // Waits up to three seconds for the error box.
    QTest::qWaitFor([&driver] { return !driver.seen.isEmpty(); }, 3000);
    // The chooser is closed whether or not the box came.
    c.reject();
    QStringList said;
    for (const QString &s : driver.seen)
        said << s.section(QStringLiteral("。"), 0, 0) + QStringLiteral("。");
    // Only the first box is compared.
    return said.mid(0, 1);
}

// The titles of a list page's grid in order, hidden ones marked.
template <typename Page>
QStringList gridTitles(Tdm &dm)
{
    // The page is shown so the grid has its model and its hidden columns set.
    Page page(dm);
    page.resize(900, 500);
    page.show();
    if (!QTest::qWaitForWindowExposed(&page))
        return {QStringLiteral("<not shown>")};
    // `template` is needed because the page's type depends on the template parameter.
    auto *grid = page.template findChild<ListGrid *>(QStringLiteral("DBGrid"));
    if (!grid || !grid->model())
        return {QStringLiteral("<no grid>")};
    // A hidden column is marked " (hidden)" after its title.
    QStringList titles;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        titles << grid->model()->headerData(c, Qt::Horizontal).toString()
                      + (grid->isColumnHidden(c) ? QStringLiteral(" (hidden)") : QString());
    return titles;
}

// The dialog is built but not shown, so only its labels and fields are inspected.
QStringList employeeFields(Tdm &dm)
{
    TfrmEditEmployee d(dm);
    return fieldCaptions(d, {QStringLiteral("edtCode"), QStringLiteral("dDate"), QStringLiteral("mmNote")});
}

// Each case is (row tag, action run on a fresh account set, expected texts).
QList<std::tuple<const char *, TextCase, QStringList>> textCases()
{
    // These are the titles as TitledDriver records them, "title: " in front of the text.
    const QString warn = QStringLiteral("系统警告: ");
    const QString ask = QStringLiteral("系统询问: ");
    const QString err = QStringLiteral("错误提示: ");
    using P = TfrmSmallPage;
    return {
        {"warehouse modify, none", [](Tdm &dm) { return onSmallPage<TfrmZlCKInfo>(dm, "ZlCKInfo", true, &P::EditRecord); },
         {warn + QStringLiteral("当前没有仓库位置管理记录。")}},
        {"warehouse view, none", [](Tdm &dm) { return onSmallPage<TfrmZlCKInfo>(dm, "ZlCKInfo", true, &P::ViewRecord); },
         {warn + QStringLiteral("当前没有仓库位置管理记录。")}},
        {"warehouse delete, none", [](Tdm &dm) { return onSmallPage<TfrmZlCKInfo>(dm, "ZlCKInfo", true, &P::DelRecord); },
         {warn + QStringLiteral("当前没有仓库位置管理记录。")}},
        {"warehouse delete question",
         [](Tdm &dm) { return onSmallPage<TfrmZlCKInfo>(dm, "ZlCKInfo", false, &P::DelRecord); },
         {ask + QStringLiteral("是否真的要删除当前选中的仓库位置管理记录。")}},
        {"warehouse in use: refused before the question",
         [](Tdm &dm) {
             // A document line on the warehouse with the lowest ID.
             exec(dm, QStringLiteral("INSERT INTO CKJH (BillCode, CKid) SELECT 'JH1', MIN(ID) FROM ZlCKInfo"));
             return onSmallPage<TfrmZlCKInfo>(dm, "ZlCKInfo", false, &P::DelRecord);
         },
         {warn + QStringLiteral("该仓库已经开始在使用，不能删除，如不使用请修改为停用状态。")}},
        {"bank modify, none", [](Tdm &dm) { return onSmallPage<TfrmZlBank>(dm, "ZlBank", true, &P::EditRecord); },
         {warn + QStringLiteral("当前没有银行帐户信息。")}},
        {"bank delete, none", [](Tdm &dm) { return onSmallPage<TfrmZlBank>(dm, "ZlBank", true, &P::DelRecord); },
         {warn + QStringLiteral("当前没有银行帐户信息。")}},
        {"bank delete question", [](Tdm &dm) { return onSmallPage<TfrmZlBank>(dm, "ZlBank", false, &P::DelRecord); },
         {ask + QStringLiteral("是否真的要删除当前选中的银行帐户信息。")}},
        {"fee modify, none", [](Tdm &dm) { return onSmallPage<TfrmZlFeeClass>(dm, "ZlFeeClass", true, &P::EditRecord); },
         {warn + QStringLiteral("当前没有费用项目记录。")}},
        {"fee view, none", [](Tdm &dm) { return onSmallPage<TfrmZlFeeClass>(dm, "ZlFeeClass", true, &P::ViewRecord); },
         {warn + QStringLiteral("当前没有费用项目类别记录。")}},
        {"fee delete, none", [](Tdm &dm) { return onSmallPage<TfrmZlFeeClass>(dm, "ZlFeeClass", true, &P::DelRecord); },
         {warn + QStringLiteral("当前没有费用项目类别记录。")}},
        {"dictionary add", [](Tdm &dm) { return onGroup(dm, &TfrmGroup::btnAddClick, QStringLiteral("天蓝")); },
         {QStringLiteral("新增记录 / 新增商品颜色")}},
        {"dictionary add, name there",
         [](Tdm &dm) {
             // The colour already exists before it is added with blanks around it.
             exec(dm, QStringLiteral("INSERT INTO ZlSpColor (SpColor) VALUES ('天蓝')"));
             return onGroup(dm, &TfrmGroup::btnAddClick, QStringLiteral(" 天蓝 "));
         },
         {QStringLiteral("新增记录 / 新增商品颜色"), err + QStringLiteral("已存在该名称，请重新输入。")}},
        {"dictionary modify",
         [](Tdm &dm) {
             exec(dm, QStringLiteral("INSERT INTO ZlSpColor (SpColor) VALUES ('天蓝')"));
             return onGroup(dm, &TfrmGroup::btnModClick, QStringLiteral("湖蓝"));
         },
         {QStringLiteral("修改记录 / 输入新的商品颜色")}},
        {"dictionary delete",
         [](Tdm &dm) {
             exec(dm, QStringLiteral("INSERT INTO ZlSpColor (SpColor) VALUES ('天蓝')"));
             // Delete asks nothing through the prompt, so the answer is left empty.
             return onGroup(dm, &TfrmGroup::btnDelClick, QString());
         },
         {ask + QStringLiteral("确定要删除吗？")}},
        {"partner code change", partnerCodeChange, {QStringLiteral("友情提示: 编码更新成功，将关闭该窗口。")}},
        {"class tree menu", classMenu,
         {QStringLiteral("N16 刷新类别"), QStringLiteral("N17 新增同级类别"), QStringLiteral("N18 新增下级类别"),
          QStringLiteral("N19 修改当前类别")}},
        {"goods dialog captions by mode",
         [](Tdm &dm) {
             // S00001 must exist for the modify and view modes.
             fillGoods(dm);
             return modeCaptions<TfrmEditSp>(dm, QStringLiteral("S00001"));
         },
         {QStringLiteral("新增记录"), QStringLiteral("修改记录"), QStringLiteral("查看记录")}},
        {"partner dialog captions by mode",
         [](Tdm &dm) {
             // K00001 must exist for the modify and view modes.
             exec(dm, QStringLiteral("INSERT INTO ZlCustom (CusCode, CusName, ClassID, CusState) VALUES ('K00001', '甲商行', 0, '启用')"));
             return modeCaptions<TfrmEditCustom>(dm, QStringLiteral("K00001"));
         },
         {QStringLiteral("新增记录"), QStringLiteral("修改记录"), QStringLiteral("查看记录")}},
        {"employee dialog captions by mode",
         [](Tdm &dm) {
             // E00099 must exist for the modify and view modes.
             exec(dm, QStringLiteral("INSERT INTO ZlEmployee (EmpCode, EmpName, ClassID, EmpState) VALUES ('E00099', '张三', 0, '在职')"));
             return modeCaptions<TfrmEditEmployee>(dm, QStringLiteral("E00099"));
         },
         {QStringLiteral("新增记录"), QStringLiteral("修改记录"), QStringLiteral("查看记录")}},
        {"partner chooser, list unreadable",
         [](Tdm &dm) { return chooserOverMissingTable<TfrmSelectCustom>(dm, "ZlCustom"); },
         {QStringLiteral("错误提示: 连接数据源失败，请重试。")}},
        {"employee chooser, list unreadable",
         [](Tdm &dm) { return chooserOverMissingTable<TfrmSelectEmp>(dm, "ZlEmployee"); },
         {QStringLiteral("错误提示: 连接数据源失败，请重试。")}},
        {"partner list columns", [](Tdm &dm) { return gridTitles<TfrmZlCustom>(dm); },
         {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("联系人"), QStringLiteral("联系地址"),
          QStringLiteral("联系电话"), QStringLiteral("电子邮箱"), QStringLiteral("网站地址"), QStringLiteral("传真号码"),
          QStringLiteral("备注"), QStringLiteral("开户行"), QStringLiteral("开户帐号"), QStringLiteral("企业税号"),
          QStringLiteral("单位类型 (hidden)"), QStringLiteral("使用状态"), QStringLiteral("录入时间"),
          QStringLiteral("最后修改时间"), QStringLiteral("操作员"), QStringLiteral("预收款余额 (hidden)"),
          QStringLiteral("预付款余额 (hidden)"), QStringLiteral("商品折扣"), QStringLiteral("所属类别 (hidden)"),
          QStringLiteral("拼音简码")}},
        {"employee dialog fields", employeeFields,
         {QStringLiteral("edtCode edit 职员工号"), QStringLiteral("dDate date 入职日期"),
          QStringLiteral("mmNote memo 其它备注 ")}},
    };
}

} // namespace

// Rows carry only an index into textCases. The case's name is the row tag.
void TestMasterPages::pageTexts_data()
{
    QTest::addColumn<int>("index");
    const auto all = textCases();
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(std::get<0>(all[i])) << i;
}

// Every row opens its own SQLite account set, so each case starts from a new set.
void TestMasterPages::pageTexts()
{
    QFETCH(int, index);
    QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
    // The case list is built again and the row's tuple copied. The action then runs on this row's
    // data module.
    const auto c = textCases().at(index);
    QCOMPARE(std::get<1>(c)(db.dm()), std::get<2>(c));
}

// QTEST_MAIN creates the application and runs every slot of TestMasterPages.
QTEST_MAIN(TestMasterPages)
#include "tst_masterpages.moc"
