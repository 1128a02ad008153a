// The detail report pages offscreen: each lists March's lines with the
// audit choice (income and expense without it), "查看" opens the row's
// document in its own kind's entry form, unaudited rows are red, and an
// empty grid refuses "查看".
#include "../reports/DetailFixture.h"
#include "ModalDriver.h"
#include "TestDatabases.h"

#include "data/models/ListModel.h"
#include "reports/query/QueryCatalogue.h"
#include "ui/framework/GridLayoutAdapter.h"
#include "ui/framework/ListGrid.h"
#include "ui/query/QueryPages.h"
#include "ui/query/QueryRowStyle.h"
#include "ui/query/TfrmBaseQuery.h"

#include <QAction>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

using ModalDriver::MessageDriver;
using TestDatabases::Engine;

// One seeded SQLite account set serves every data row; it is made in initTestCase and released in
// cleanupTestCase.
class TestDetailPages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void pages_data();
    void pages();
    void cleanupTestCase() { m_set.reset(); }

private:
    std::unique_ptr<TestDatabases::AccountSet> m_set;
};

namespace {

std::unique_ptr<TfrmBaseQueryLeftManager> openPage(Tdm &dm, const Query::Report &report)
{
    std::unique_ptr<TfrmBaseQueryLeftManager> page(static_cast<TfrmBaseQueryLeftManager *>(QueryPages::create(dm, report)));
    page->setAttribute(Qt::WA_DeleteOnClose, false);
    page->resize(1100, 600);
    page->show();
    return page;
}

// The dates alone do not rerun the report; the count button does.
void setRange(TfrmBaseQueryLeftManager &page, const QDate &begin, const QDate &end)
{
    page.dDate1->setDate(begin);
    page.dDate2->setDate(end);
    page.btnCount->click();
}

} // namespace

void TestDetailPages::initTestCase()
{
    // The layout store loads nothing and saves nothing, so saved column layouts do not change the
    // grids.
    GridLayoutAdapter::setStore([](Tdm &, const QString &, QList<GridColumnState> &) { return false; },
                                [](Tdm &, const QString &, const QList<GridColumnState> &) {});
    m_set = std::make_unique<TestDatabases::AccountSet>(Engine::SQLite);
    // Without an account set the whole run fails here instead of each row failing.
    QVERIFY2(m_set->isReady(), qPrintable(m_set->reason()));
    QVERIFY(DetailFixture::seed(m_set->dm()));
}

void TestDetailPages::pages_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("everyDocument");
    // One row per fixture member. Members whose lines are fees list every document and have no
    // audit choice.
    for (const DetailFixture::Member &m : DetailFixture::members())
        QTest::newRow(m.report) << QString::fromLatin1(m.report) << QString::fromLatin1(m.table)
                                << (m.lines == DetailFixture::LineKind::Fee);
}

void TestDetailPages::pages()
{
    QFETCH(QString, name);
    QFETCH(QString, table);
    QFETCH(bool, everyDocument);
    Tdm &dm = m_set->dm();
    const Query::Report &report = *Query::find(name);
    auto page = openPage(dm, report);
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QCOMPARE(page->windowTitle(), report.caption);
    // The object name is the page class less its first letter.
    QCOMPARE(page->objectName(), report.pageClass.mid(1));
    QVERIFY(page->btnView->isVisible());

    setRange(*page, QDate(2026, 3, 1), QDate(2026, 3, 31));
    // March holds three documents of each kind. Fee pages show all three; the others start without
    // the unaudited one and show two.
    QCOMPARE(page->model()->rowCount(), everyDocument ? 3 : 2);
    QCOMPARE(page->RadioGroup1 == nullptr, everyDocument);
    if (!everyDocument) {
        page->RadioButton3->click(); // every document: runs at once
        QCOMPARE(page->model()->rowCount(), 3);
        // The unaudited line is drawn red.
        auto *style = static_cast<QueryRowStyle *>(page->DBGrid->itemDelegate());
        // The row delegate decides colours; of the three rows exactly one, the unaudited line, is
        // (220, 0, 0).
        int red = 0;
        for (int r = 0; r < 3; ++r)
            red += style->colourOf(page->model()->index(r, 0)) == QColor(220, 0, 0) ? 1 : 0;
        QCOMPARE(red, 1);
    }

    // "查看" opens the row's document in the entry form of its kind.
    int row = -1;
    // The last row whose code ends in 20260331-00001 is the one viewed.
    for (int r = 0; r < page->model()->rowCount(); ++r)
        if (page->model()->value(r, QStringLiteral("BillCode")).toString().endsWith(u"20260331-00001"))
            row = r;
    QVERIFY(row >= 0);
    page->DBGrid->setCurrentRow(row);
    const QString code = page->model()->value(row, QStringLiteral("BillCode")).toString();
    QString formName, shownCode;
    // The entry form opens modally; the handler records its object name and shown code, then
    // rejects it so the trigger returns.
    ModalDriver::onNextModal([&](QWidget *w) {
        formName = w->objectName();
        if (auto *edit = w->findChild<QLineEdit *>(QStringLiteral("edtCode")))
            shownCode = edit->text();
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
    });
    page->btnView->trigger();
    // Each kind opens its own form: for example, table SXCH gives frmSXCHBill.
    QCOMPARE(formName, QStringLiteral("frm%1Bill").arg(table));
    QCOMPARE(shownCode, code);

    // Nothing in the range: "查看" is refused.
    setRange(*page, QDate(2020, 1, 1), QDate(2020, 1, 31));
    // January 2020 holds none of the seeded documents.
    QCOMPARE(page->model()->rowCount(), 0);
    {
        MessageDriver driver;
        page->btnView->trigger();
        QCOMPARE(driver.seen, QStringList({QStringLiteral("没有数据可查看。")}));
    }
    // Closed explicitly; with WA_DeleteOnClose off, the unique_ptr still deletes it.
    page->close();
}

QTEST_MAIN(TestDetailPages)
#include "tst_detailpages.moc"
