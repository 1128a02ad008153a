// The receivable and payable pages offscreen: the settlement filter on the
// panel, and "查看" on a statement row opening the document's own form in
// view mode by the prefix of its number.
#include "ModalDriver.h"
#include "TestDatabases.h"
#include "TestSql.h"

#include "data/Tdm.h"
#include "data/models/ListModel.h"
#include "reports/query/QueryCatalogue.h"
#include "ui/framework/GridLayoutAdapter.h"
#include "ui/framework/ListGrid.h"
#include "ui/query/DocumentView.h"
#include "ui/query/QueryPages.h"
#include "ui/query/TfrmBaseQuery.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QTest>

#include <memory>

using TestDatabases::Engine;

// Qt Test runs these private slots in the order they are declared, and it calls prefixes once for
// each row that prefixes_data adds.
class TestLedgerPages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void prefixes_data();
    void prefixes();
    void statementPage();
};

void TestLedgerPages::initTestCase()
{
    // Installs a grid layout store whose load callback returns false on every call and whose save
    // callback ignores its arguments. It is set once here and stays in place for every later slot.
    GridLayoutAdapter::setStore([](Tdm &, const QString &, QList<GridColumnState> &) { return false; },
                                [](Tdm &, const QString &, const QList<GridColumnState> &) {});
}

void TestLedgerPages::prefixes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("viewable");
    // Each of these prefixes is expected to be viewable. The lowercase "st" row passes only if
    // canView matches the prefix without regard to case.
    for (const char *c : {"SX.20261201-00001", "st.20261201-00001", "JH.1", "TH.1", "YS.1", "YF.1"})
        QTest::newRow(c) << QString::fromLatin1(c) << true;
    QTest::newRow("receipt") << "SK.20261201-00001" << true;
    // An unknown prefix and an empty code must both be refused.
    QTest::newRow("no such kind") << "XX.20261201-00001" << false;
    QTest::newRow("empty") << "" << false;
}

void TestLedgerPages::prefixes()
{
    QFETCH(QString, code);
    QFETCH(bool, viewable);
    // The first argument is empty in every row, so only the code decides the result.
    QCOMPARE(DocumentView::canView(QString(), code), viewable);
}

void TestLedgerPages::statementPage()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    const QVariant today = dm.dialect().dateValue(QDate::currentDate());
    // One return row is inserted, approved (IsSH 1), with all three money columns after BillMoney
    // at 0. The date goes through the dialect so the bound value suits the engine. The page is
    // then expected to list exactly this row.
    QVERIFY(TestSql::exec(dm, QStringLiteral("INSERT INTO SXTH (BillCode, dDate, UnitCode, TheUnit, BillMoney, NotGetMoney, GetedMoney, IsSH)"
                                             " VALUES ('ST.20261201-00001', ?, 'K00001', '甲公司', 200, 0, 0, 1)"),
                          {today}));
    // The page is built from the catalogue entry found by its form name. The unique_ptr owns the
    // widget, and page is only a typed view of it.
    std::unique_ptr<QWidget> owner(QueryPages::create(dm, *Query::find(QStringLiteral("TfrmYsGetCount"))));
    auto *page = qobject_cast<TfrmBaseQueryLeftManager *>(owner.get());
    QVERIFY(page);
    QCOMPARE(page->windowTitle(), QStringLiteral("应收往来账款对账单"));
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page));

    // "结算状态": three choices, usable only while ticked.
    QCheckBox *state = page->filterCheck(Query::Filter::Settlement);
    FilterCombo *choice = page->filterCombo(Query::Filter::Settlement);
    QVERIFY(state && choice);
    QCOMPARE(state->text(), QStringLiteral("结算状态"));
    QCOMPARE(choice->count(), 3);
    QCOMPARE(choice->itemText(2), QStringLiteral("统计已结算"));
    // The settlement combo stays disabled until its check box is ticked.
    QVERIFY(!choice->isEnabled());
    state->setChecked(true);
    QVERIFY(choice->isEnabled());

    QCOMPARE(page->model()->rowCount(), 1);
    // RefreshRecord is called after each index change, and the row count is read only after that
    // refresh.
    choice->setCurrentIndex(2); // 统计已结算: the open return is not listed
    page->RefreshRecord();
    QCOMPARE(page->model()->rowCount(), 0);
    choice->setCurrentIndex(1); // 统计未结算
    page->RefreshRecord();
    QCOMPARE(page->model()->rowCount(), 1);

    // "查看" opens the return's own form, in view mode.
    page->DBGrid->setCurrentRow(0);
    QString opened;
    // The handler records the class of the next modal window and rejects it, so the modal call
    // returns and the test goes on.
    ModalDriver::onNextModal([&opened](QWidget *w) {
        opened = QString::fromLatin1(w->metaObject()->className());
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
    });
    page->btnView->trigger();
    // The class name shows that the "ST" prefix led to the return's own form.
    QCOMPARE(opened, QStringLiteral("TfrmSXTHBill"));
}

QTEST_MAIN(TestLedgerPages)
#include "tst_ledgerpages.moc"
