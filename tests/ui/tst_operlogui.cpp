// The operation log as the program shows it: a document's history after
// save, modify, audit, cancel and delete, and the 操作日志 page.
#include "../domain/DocumentFixture.h"
#include "ModalDriver.h"

#include "data/models/ListModel.h"
#include "domain/documents/DocumentService.h"
#include "domain/documents/PostingRules.h"
#include "reports/query/QueryDef.h"
#include "ui/documents/TfrmDocHistory.h"
#include "ui/framework/ListGrid.h"
#include "ui/framework/GridLayoutAdapter.h"
#include "ui/query/QueryPages.h"
#include "ui/query/TfrmBaseQuery.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTableWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

using TestDatabases::Engine;
using namespace DocumentFixture;

// historyAfterLifeCycle runs once per engine row; logPage and logPageOverManyRows use SQLite only.
class TestOperLogUi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // engineRows adds the engine column and the rows that QFETCH reads.
    void historyAfterLifeCycle_data() { TestDatabases::engineRows(); }
    void historyAfterLifeCycle();
    void logPage();
    void logPageOverManyRows();
};

namespace {

const DocumentKind &SX() { return DocumentKinds::salesDelivery(); }

// Pictures go to QINGHE_SHOTS_DIR when it is set, and otherwise to the system temp directory.
QString shotPath(const QString &name)
{
    const QString dir = qEnvironmentVariable("QINGHE_SHOTS_DIR", QDir::tempPath());
    return QDir(dir).filePath(name);
}

// save -> modify (one quantity, one note) -> audit -> cancel -> delete
QString lifeCycle(Tdm &dm)
{
    // Returns an empty string as soon as any step fails, so callers check for a non-empty code
    // before using it.
    DocumentService service(dm);
    // Two lines, on goods 1 and goods 2, with quantities 2 and 3.
    Document doc = makeDocument(dm, SX(), MainWarehouse, {{goods(1), "2", "10"}, {goods(2), "3", "5"}});
    if (!service.saveNew(doc).ok())
        return {};
    Document stored = service.load(SX(), doc.billCode).value();
    // The second line's quantity goes from 3 to 4. computeLine recalculates that line's values
    // from the settings before the modify is saved.
    stored.lines[1].spQty = Money::fromInt(4);
    DocumentMath::computeLine(stored.lines[1], dm.settings());
    stored.notes = {QStringLiteral("改为4件")};
    // Modify, audit, cancel and delete run in that order; the history below expects exactly these
    // operations after the first save.
    if (!service.saveExisting(stored).ok() || !service.audit(SX(), doc.billCode, QStringLiteral("审核员")).ok()
        || !service.cancel(SX(), doc.billCode, QStringLiteral("审核员")).ok() || !service.remove(SX(), doc.billCode).ok())
        return {};
    return doc.billCode;
}

} // namespace

void TestOperLogUi::initTestCase()
{
    // Loading a layout always reports nothing stored and saving does nothing, so column layouts
    // stay in memory and no stored layout changes the grids.
    GridLayoutAdapter::setStore([](Tdm &, const QString &, QList<GridColumnState> &) { return false; },
                                [](Tdm &, const QString &, const QList<GridColumnState> &) {});
}

void TestOperLogUi::historyAfterLifeCycle()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    const QString code = lifeCycle(dm);
    QVERIFY(!code.isEmpty());

    // The history is built for a document that is already deleted; its log rows remain.
    TfrmDocHistory history(dm, code);
    QTableWidget *grid = history.grdHistory;
    // Newest first: the operation on the first row of its block.
    QStringList actions;
    // Column 3 holds the action only on the first row of each operation's block and is empty on
    // the rest. Collecting the non-empty cells therefore gives one entry per operation.
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 3) && !grid->item(r, 3)->text().isEmpty())
            actions.append(grid->item(r, 3)->text());
    QCOMPARE(actions, (QStringList{QStringLiteral("删除"), QStringLiteral("去审"), QStringLiteral("审核"),
                                   QStringLiteral("修改"), QStringLiteral("新增")}));
    // The modify's changed values side by side.
    bool quantitySeen = false;
    // Finds the 数量 row whose column 4 is "2", the second line: column 5 is the field, 6 the old
    // value, 7 the new. The old value must be 3 and the new one 4.
    for (int r = 0; r < grid->rowCount(); ++r) {
        if (grid->item(r, 5) && grid->item(r, 5)->text() == QStringLiteral("数量") && grid->item(r, 4)->text() == "2"
            && !grid->item(r, 6)->text().isEmpty() && !grid->item(r, 7)->text().isEmpty()) {
            QCOMPARE(Money::fromString(grid->item(r, 6)->text()), Money::fromInt(3));
            QCOMPARE(Money::fromString(grid->item(r, 7)->text()), Money::fromInt(4));
            quantitySeen = true;
        }
    }
    QVERIFY(quantitySeen);
    // Values as a reader knows them: the audit mark by name, amounts with
    // two decimals, no line ids.
    QStringList audits;
    int warehousesShown = 0;
    for (int r = 0; r < grid->rowCount(); ++r) {
        // Internal line ids never appear as a field.
        QVERIFY(!grid->item(r, 5) || grid->item(r, 5)->text() != QStringLiteral("DLineID"));
        // The warehouse by its name, not the number it is stored by.
        if (grid->item(r, 5) && grid->item(r, 5)->text() == QStringLiteral("仓库")) {
            // Neither the old nor the new warehouse value may be all digits. warehousesShown
            // counts the values checked, so the test fails if no warehouse row was shown.
            for (int c : {6, 7}) {
                const QString v = grid->item(r, c) ? grid->item(r, c)->text() : QString();
                if (!v.isEmpty()) {
                    QVERIFY2(!v.contains(QRegularExpression(QStringLiteral("^\\d+$"))), qPrintable(v));
                    ++warehousesShown;
                }
            }
        }
        // Each audit-mark change is recorded as old>new; both directions must appear, one from the
        // audit and one from the cancel.
        if (grid->item(r, 5) && grid->item(r, 5)->text() == QStringLiteral("审核") && grid->item(r, 7))
            audits.append(grid->item(r, 6)->text() + u'>' + grid->item(r, 7)->text());
        // Every non-empty total in the new-value column must have exactly two decimals, with an
        // optional minus sign.
        if (grid->item(r, 5) && grid->item(r, 5)->text() == QStringLiteral("总金额") && grid->item(r, 7)
            && !grid->item(r, 7)->text().isEmpty())
            QVERIFY2(grid->item(r, 7)->text().contains(QRegularExpression(QStringLiteral("^-?\\d+\\.\\d\\d$"))),
                     qPrintable(grid->item(r, 7)->text()));
    }
    QVERIFY(warehousesShown > 0);
    QVERIFY2(audits.contains(QStringLiteral("未审核>已审核")) && audits.contains(QStringLiteral("已审核>未审核")),
             qPrintable(audits.join(u',')));
    history.resize(1000, 1700); // every row in the picture
    history.show();
    QVERIFY(QTest::qWaitForWindowExposed(&history));
    QVERIFY(history.grab().save(
        shotPath(QStringLiteral("qinghe-doc-history-%1.png").arg(QLatin1String(TestDatabases::engineName(engine))))));

    // No document chosen: a warning, no dialog.
    QString text;
    // A null title pointer captures only the message text.
    ModalDriver::answerMessage(nullptr, &text);
    // An empty code shows the warning instead of opening the history.
    TfrmDocHistory::showFor(dm, QString(), nullptr);
    QCOMPARE(text, QStringLiteral("请先选择单据。"));
}

void TestOperLogUi::logPage()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    // Two full life cycles log five operations each, ten rows in all.
    QVERIFY(!lifeCycle(dm).isEmpty());
    QVERIFY(!lifeCycle(dm).isEmpty());
    const Query::Report *report = Query::find(QStringLiteral("oper-log"));
    QVERIFY(report);
    auto *page = static_cast<TfrmBaseQueryLeftManager *>(QueryPages::create(dm, *report));
    // owner deletes the page when the test returns.
    std::unique_ptr<QWidget> owner(page);
    page->resize(1200, 600);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page));
    // The list fills only after btnCount; QTRY_COMPARE polls until all ten rows have arrived.
    page->btnCount->click();
    QTRY_COMPARE(page->model()->rowCount(), 10);
    // Newest first.
    QCOMPARE(page->model()->data(page->model()->index(0, 4)).toString(), QStringLiteral("删除"));
    QCOMPARE(page->model()->data(page->model()->index(9, 4)).toString(), QStringLiteral("新增"));
    // The kind by its name; the stored changes are for the history window.
    QCOMPARE(page->model()->data(page->model()->index(0, 5)).toString(), QStringLiteral("销售出货单"));
    QVERIFY(page->DBGrid->isColumnHidden(7));
    // A search by one field: Enter in the key lists the matching rows.
    QVERIFY(page->cbbField && page->edtKey);
    // A search by the action field for 审核 matches two rows, one audit per cycle; 去审 does not
    // contain it.
    page->cbbField->setCurrentText(QStringLiteral("动作"));
    page->edtKey->setText(QStringLiteral("审核"));
    page->edtKey->setFocus();
    QTest::keyClick(page->edtKey, Qt::Key_Return);
    QTRY_COMPARE(page->model()->rowCount(), 2);
    page->cbbField->setCurrentText(QStringLiteral("对象类型"));
    // The key matches part of the text: 出货 is found in the kind name 销售出货单, so all ten rows match.
    page->edtKey->setText(QStringLiteral("出货"));
    QTest::keyClick(page->edtKey, Qt::Key_Return);
    QTRY_COMPARE(page->model()->rowCount(), 10);
    // The key is cleared and the full list is shown again before the picture is taken.
    page->edtKey->clear();
    page->btnCount->click();
    QVERIFY(page->grab().save(shotPath(QStringLiteral("qinghe-oper-log-page.png"))));
}

// The page over a large log (QINGHE_OPERLOG_ROWS rows, default 20,000 so
// that the suite stays quick; 1000000 for the figure): it opens on the
// newest rows without reading the rest.
void TestOperLogUi::logPageOverManyRows()
{
    // An unset or non-positive value falls back to 20000 rows.
    const int rows = qEnvironmentVariableIntValue("QINGHE_OPERLOG_ROWS") > 0
                         ? qEnvironmentVariableIntValue("QINGHE_OPERLOG_ROWS")
                         : 20000;
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    // A recursive CTE writes every row in one statement, numbering them 1 to rows. Each row is
    // dated i % 20 days back (i = 23 gives 3 days ago) and coded "SX." followed by i; all are 修改
    // rows of kind SXCH with the same detail.
    QVERIFY(TestSql::exec(dm, QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)"
        " INSERT INTO OperLog (LogTime, OperCode, OperName, Workstation, Action, ObjKind, ObjKey, Detail)"
        " SELECT datetime('now', 'localtime', '-' || (i % 20) || ' days'), 'admin', '超级管理员', 'ws', '修改', 'SXCH',"
        " 'SX.' || i, '{\"header\":{\"SXNote\":[\"a\",\"b\"]}}' FROM n"),
        {rows}));
    const Query::Report *report = Query::find(QStringLiteral("oper-log"));
    QElapsedTimer timer;
    timer.start();
    auto *page = static_cast<TfrmBaseQueryLeftManager *>(QueryPages::create(dm, *report));
    std::unique_ptr<QWidget> owner(page);
    page->resize(1200, 600);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page));
    // shown covers creating and exposing the page; listed covers the btnCount query until the
    // first rows arrive.
    const qint64 shown = timer.elapsed();
    timer.restart();
    page->btnCount->click();
    QTRY_VERIFY(page->model()->rowCount() > 0);
    const qint64 listed = timer.elapsed();
    // The timings are reported only; the only check is that some rows were listed.
    qInfo("operation log page over %d rows: opened in %lld ms, listed in %lld ms (%d rows in the range)", rows, shown,
          listed, page->model()->rowCount());
    QVERIFY(page->model()->rowCount() > 0);
}

QTEST_MAIN(TestOperLogUi)
#include "tst_operlogui.moc"
