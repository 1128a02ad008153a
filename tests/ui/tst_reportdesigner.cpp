// The report designer: select, move and resize with the mouse, edit, add,
// undo, save; and the report window's template checks.
#include "ModalDriver.h"
#include "PdfPages.h"
#include "SourceTree.h"
#include "printing/Fr3Format.h"
#include "printing/ReportEngine.h"
#include "ui/common/ChineseUi.h"
#include "ui/common/MsgDialog.h"
#include "ui/printing/TfrmPreview.h"
#include "ui/printing/TfrmReport.h"
#include "ui/printing/TfrmReportDesigner.h"

#include "EngineRows.h"
#include "TestDatabases.h"

#include "domain/operators/RightsService.h"

#include "reports/binding/ReportBinding.h"

#include <QApplication>
#include <QImage>
#include <QRadioButton>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QUndoStack>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QPrinter>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace rpt;

namespace {

// Path of the small template in the source tree. Tests that save copy it into a temporary
// directory first, so the file in the tree is never written.
QString fixture()
{
    return SourceTree::path(QStringLiteral("tests/printing/fixtures/small.fr3"));
}

// Runs a prepared query with positional bind values and returns the first column of the first row.
// It returns an invalid QVariant when the query fails or finds no rows, so toInt() gives 0 and the
// comparison fails instead of crashing.
QVariant scalar(Tdm &dm, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q = dm.query();
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    return q.exec() && q.next() ? q.value(0) : QVariant();
}

// Runs a prepared statement with positional bind values. On failure QVERIFY2 records the SQL text
// as the message and returns from this helper only, so the calling test goes on after it.
void exec(Tdm &dm, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q = dm.query();
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    QVERIFY2(q.exec(), qPrintable(sql));
}

// Answers the next modal dialogs in turn: true presses "是", false "否".
void answerDialogs(QList<bool> answers, QStringList *seen)
{
    // A modal dialog runs its own event loop and blocks the code under test, so only a timer
    // ticking inside that loop can reach it. The 10 ms poll does that. The timer has no parent and
    // deletes itself once the answers run out.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answers, seen]() mutable {
        // Ticks while no message dialog is up do nothing, so no answer is used before a dialog
        // actually appears.
        auto *dialog = qobject_cast<TfrmMsgDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (seen) {
            QStringList texts;
            for (QLabel *l : dialog->findChildren<QLabel *>())
                texts << l->text();
            *seen << texts.join(u'|');
        }
        // If the list is empty from the start, the first dialog is refused and polling stops.
        const bool yes = answers.isEmpty() ? false : answers.takeFirst();
        yes ? dialog->accept() : dialog->reject();
        // Stopping after the last answer leaves any later dialogs in the test untouched.
        if (answers.isEmpty()) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

} // namespace

// Qt Test runs each private slot as a test case. designRight runs once for every row that
// designRight_data adds.
class TestReportDesigner : public QObject
{
    Q_OBJECT

private slots:
    // Works on a copy of the fixture in a temporary directory, so the save at the end writes over
    // the copy only.
    void moveResizeUndoSave()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.fr3"));
        QVERIFY(QFile::copy(fixture(), path));
        TfrmReportDesigner d(path);
        QVERIFY(d.load().ok());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        DesignCanvas *canvas = d.canvas();
        // Object 1 of band 0 is the memo dragged below. Its rectangle, in millimetres, is kept so
        // the undo steps can be checked against it.
        const QRectF before = d.page().bands[0].objects[1].rect;

        // Drag Memo2 by 10 mm to the right and 5 mm down.
        const QRectF px = canvas->objectRectPx(0, 1);
        // canvas->scale() turns millimetres into pixels. At a scale of 4, for example, the 10 mm
        // and 5 mm offsets become 40 px right and 20 px down. The 0.5 mm tolerance below absorbs
        // the rounding.
        const QPoint start = px.center().toPoint();
        const QPoint end = start + QPoint(qRound(10 * canvas->scale()), qRound(5 * canvas->scale()));
        // The press on the object's centre already selects it, before any movement; the checks
        // confirm band 0, object 1.
        QTest::mousePress(canvas, Qt::LeftButton, {}, start);
        QCOMPARE(d.selectedBand(), 0);
        QCOMPARE(d.selectedObject(), 1);
        QTest::mouseMove(canvas, end);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, end);
        const QRectF moved = d.page().bands[0].objects[1].rect;
        QVERIFY(qAbs(moved.left() - before.left() - 10) <= 0.5);
        QVERIFY(qAbs(moved.top() - before.top() - 5) <= 0.5);
        QCOMPARE(moved.size(), before.size());
        QVERIFY(d.isModified());

        // Resize through the handle at the bottom-right corner.
        const QPoint corner = canvas->objectRectPx(0, 1).bottomRight().toPoint();
        const QPoint bigger = corner + QPoint(qRound(6 * canvas->scale()), 0);
        QTest::mousePress(canvas, Qt::LeftButton, {}, corner);
        QTest::mouseMove(canvas, bigger);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, bigger);
        QVERIFY(qAbs(d.page().bands[0].objects[1].rect.width() - before.width() - 6) <= 0.5);

        // Two undos revert the resize and then the move, back to the state as loaded, so the
        // designer counts as unmodified again. The single redo replays only the move.
        d.undoStack()->undo();
        d.undoStack()->undo();
        QCOMPARE(d.page().bands[0].objects[1].rect, before);
        QVERIFY(!d.isModified());
        d.undoStack()->redo();
        QCOMPARE(d.page().bands[0].objects[1].rect, moved);

        // A new memo with a field, a changed font size, a new band.
        d.select(1, -1);
        d.insertField(QStringLiteral("从表.商品名称"));
        const int added = d.selectedObject();
        // The field is written as a bracketed expression with its name quoted: 从表.商品名称 becomes
        // [从表."商品名称"].
        QCOMPARE(d.page().bands[1].objects[added].text, QStringLiteral("[从表.\"商品名称\"]"));
        // The value typed into edtSize reaches the selected memo through the btnApply button.
        d.findChild<QDoubleSpinBox *>(QStringLiteral("edtSize"))->setValue(12);
        d.findChild<QPushButton *>(QStringLiteral("btnApply"))->click();
        QCOMPARE(d.page().bands[1].objects[added].font.size, 12.0);
        // The new band is placed relative to the selected data band, and the barcode goes into
        // that new band.
        d.addBand(BandType::ReportSummary);
        d.addObject(ObjectKind::Barcode);
        QVERIFY(d.save().ok());
        QVERIFY(!d.isModified());

        // Reading the written file back and comparing it with the designer's report checks that
        // saving loses nothing.
        auto back = Fr3Format::readFile(path);
        QVERIFY2(back.ok(), qPrintable(back.error()));
        QCOMPARE(back->report, d.report());
        const ReportPage &page = back->report.pages.first();
        // The fixture's three bands plus the new summary make four. The page footer moves to index
        // 3.
        QCOMPARE(page.bands.size(), 4);
        QCOMPARE(page.bands[1].objects[added].font.size, 12.0);
        // The new band follows the selected data band.
        QCOMPARE(page.bands[2].type, BandType::ReportSummary);
        QCOMPARE(page.bands[2].objects.first().kind, ObjectKind::Barcode);
        QCOMPARE(page.bands[3].type, BandType::PageFooter);
        d.close();
    }

    // With QINGHE_REPORT_SAMPLES set, a picture of the designer on a shipped template.
    void designerPicture()
    {
        // The output directory comes from the environment. Without it the test is skipped rather
        // than failed.
        const QString out = QString::fromLocal8Bit(qgetenv("QINGHE_REPORT_SAMPLES"));
        if (out.isEmpty())
            QSKIP("QINGHE_REPORT_SAMPLES is not set");
        TfrmReportDesigner d(SourceTree::path(QStringLiteral("resources/Reports/销售出货.fr3")));
        QVERIFY(d.load().ok());
        d.resize(1400, 900);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // Band 2, object 3 is selected so that the picture shows a selection.
        d.select(2, 3);
        QVERIFY(d.grab().save(out + QStringLiteral("/designer.png")));
        d.hide();
    }

    void checkNamesUnknownFields()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.fr3"));
        QVERIFY(QFile::copy(fixture(), path));
        TfrmReportDesigner d(path);
        QVERIFY(d.load().ok());
        // check() tests the template's fields against the sources given here: BillCode in the
        // master and 金额 in the detail.
        d.setDataSources(std::make_shared<MemoryDataSource>(MasterName, QStringList{QStringLiteral("BillCode")},
                                                            QList<QVariantList>{{QStringLiteral("X")}}),
                         std::make_shared<MemoryDataSource>(DetailName, QStringList{QStringLiteral("金额")},
                                                            QList<QVariantList>{{1.5}}));
        // Every field the fixture uses exists in these sources, so there is no warning at first.
        QVERIFY(d.check().isEmpty());
        d.select(1, 0);
        // A new memo refers to a field the detail source lacks. check() gives exactly one warning,
        // and that warning names the field.
        d.insertField(QStringLiteral("从表.不存在"));
        const QStringList warnings = d.check();
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings.first().contains(QStringLiteral("不存在")));
    }

    void malformedTemplateIsNotOverwritten()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.fr3"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The template is cut off after two opening tags.
        f.write("<TfrxReport>\n<TfrxReportPage>\n");
        f.close();
        TfrmReportDesigner d(path);
        const Status s = d.load();
        QVERIFY(!s.ok());
        // Load must fail with a message that names a line (行), and the file on disk must stay byte
        // for byte as written.
        QVERIFY(s.error().contains(QStringLiteral("行")));
        QFile again(path);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), QByteArray("<TfrxReport>\n<TfrxReportPage>\n"));
    }

    // The design right is a catalogue row like any other: a new set holds
    // it, an older set gets it (admin granted, others not) when opened, and
    // only an operator it was granted to may design.
    void designRight_data()
    {
        // The rows are every engine times a new or older account set times granted or not, so each
        // engine runs all four cases.
        QTest::addColumn<TestDatabases::Engine>("engine");
        QTest::addColumn<bool>("older");
        QTest::addColumn<bool>("granted");
        for (TestDatabases::Engine e : TestDatabases::allEngines())
            for (bool older : {false, true})
                for (bool granted : {false, true})
                    QTest::addRow("%s %s %s", TestDatabases::engineName(e), older ? "older set" : "new set",
                                  granted ? "granted" : "not granted")
                        << e << older << granted;
    }
    void designRight()
    {
        QFETCH(TestDatabases::Engine, engine);
        QFETCH(bool, older);
        QFETCH(bool, granted);
        QH_OPEN_ACCOUNT_SET(set, engine);
        Tdm &dm = set.dm();
        const QString right = QStringLiteral("mmDesReport");
        // Operator u1 gets every module from ZlFunModule with CanPop 0, so u1 starts with no right
        // ticked.
        exec(dm, QStringLiteral("INSERT INTO ZlUserInfo (UserCode, UserName, UserPassWord, UseState, UserWenTi, UserDaan, "
                                "UserNote) VALUES ('u1', 'u1', '', 1, 'q', 'a', '')"));
        exec(dm, QStringLiteral("INSERT INTO ZlUserModule (UserCode, MainKey, UpKey, ModuleEnName, ModuleChName, IfForm, "
                                "CanPop) SELECT 'u1', MainKey, UpKey, ModuleEnName, ModuleChName, IfForm, 0 FROM ZlFunModule"));
        // An older set is imitated by deleting the design right from both tables and connecting
        // again. Connecting is expected to add the right back.
        if (older) {
            exec(dm, QStringLiteral("DELETE FROM ZlUserModule WHERE ModuleEnName=?"), {right});
            exec(dm, QStringLiteral("DELETE FROM ZlFunModule WHERE ModuleEnName=?"), {right});
            const Status reopened = dm.ConnToAccount(set.config());
            QVERIFY2(reopened.ok(), qPrintable(reopened.error()));
        }
        // One row, after the system menu's items, under the system menu.
        QCOMPARE(scalar(dm, QStringLiteral("SELECT count(*) FROM ZlFunModule WHERE ModuleEnName=?"), {right}).toInt(), 1);
        // The right takes MainKey 109, right after mmClean's 108.
        QCOMPARE(scalar(dm, QStringLiteral("SELECT MainKey FROM ZlFunModule WHERE ModuleEnName=?"), {right}).toInt(), 109);
        QCOMPARE(scalar(dm, QStringLiteral("SELECT ModuleChName FROM ZlFunModule WHERE ModuleEnName=?"), {right}).toString(),
                 QStringLiteral("设计单据"));
        QCOMPARE(scalar(dm, QStringLiteral("SELECT MainKey FROM ZlFunModule WHERE ModuleEnName='mmClean'")).toInt(), 108);
        // admin holds the right ticked (CanPop 1) and u1 holds an unticked row, so there are two
        // user rows in all, in both the new and the older case.
        QCOMPARE(scalar(dm, QStringLiteral("SELECT CanPop FROM ZlUserModule WHERE UserCode='admin' AND ModuleEnName=?"), {right})
                     .toInt(),
                 1);
        QCOMPARE(scalar(dm, QStringLiteral("SELECT count(*) FROM ZlUserModule WHERE ModuleEnName=?"), {right}).toInt(), 2);

        // Rights are edited as admin. The map given to save holds only the design right, keyed by
        // its MainKey and ticked as the data row says.
        dm.appState().OperatorCode = QStringLiteral("admin");
        RightsService rights(dm);
        QHash<int, bool> ticks;
        for (const RightsService::Node &n : rights.load(QStringLiteral("u1")))
            if (n.enName == right)
                ticks.insert(n.mainKey, granted);
        // Exactly one node in u1's rights tree carries the design right.
        QCOMPARE(ticks.size(), 1);
        QVERIFY(rights.save(QStringLiteral("u1"), ticks).ok());

        dm.appState().OperatorCode = QStringLiteral("u1");
        TfrmReport form(dm);
        // The form is built after switching to u1. Both mayDesign and the design button follow the
        // tick saved above.
        QCOMPARE(form.mayDesign(), granted);
        QCOMPARE(form.btnDes->isEnabled(), granted);
    }

    void reportWindow()
    {
        QH_OPEN_ACCOUNT_SET(set, TestDatabases::Engine::SQLite);
        Tdm &dm = set.dm();
        dm.appState().OperatorCode = QStringLiteral("admin");
        const QString income = dm.appState().reportsDir() + QStringLiteral("收入单.fr3");
        // Removing the income template makes prepare find it missing.
        QFile::remove(income);

        // Missing: the message, then "否" to the offer: not shown, nothing created.
        QStringList seen;
        // The first answer dismisses the missing-file message and the second declines the offer to
        // restore the template. seen collects each dialog's label texts joined with "|".
        answerDialogs({false, false}, &seen);
        {
            TfrmReport form(dm);
            QVERIFY(!form.prepare(btSRDJ, nullptr, nullptr, {}, {}, false));
        }
        QVERIFY(seen.first().contains(QStringLiteral("报表文件不存在，请联系软件开发商。")));
        QVERIFY(!QFile::exists(income));
        // "是" restores the shipped template.
        answerDialogs({false, true}, nullptr);
        TfrmReport form(dm);
        QVERIFY(form.prepare(btSRDJ, nullptr, nullptr, {}, {}, false));
        QVERIFY(QFile::exists(income));
        // This bill type has a single template, listed under the caption 报表模版.
        QCOMPARE(form.ltvReport->topLevelItemCount(), 1);
        QCOMPARE(form.ltvReport->topLevelItem(0)->text(0), QStringLiteral("报表模版"));
        QVERIFY(form.btnDes->isEnabled());

        // A sales delivery offers three templates; the second is loaded from its own file.
        for (const QString &n : {QStringLiteral("销售出货"), QStringLiteral("销售出货单二"), QStringLiteral("销售出货单三")})
            QFile::copy(SourceTree::path(QStringLiteral("resources/Reports/") + n + QStringLiteral(".fr3")),
                        dm.appState().reportsDir() + n + QStringLiteral(".fr3"));
        // One header with a bill code and three lines with amounts 1, 2 and 3.
        auto head = std::make_shared<MemoryDataSource>(QStringLiteral("h"), QStringList{QStringLiteral("BillCode")},
                                                       QList<QVariantList>{{QStringLiteral("SX.1")}});
        auto lines = std::make_shared<MemoryDataSource>(QStringLiteral("d"), QStringList{QStringLiteral("金额")},
                                                        QList<QVariantList>{{1.0}, {2.0}, {3.0}});
        TfrmReport sx(dm);
        QVERIFY(sx.prepare(btSXCH, head, lines, {}, {}, true));
        QCOMPARE(sx.ltvReport->topLevelItemCount(), 3);
        // Selecting the second list item makes loadReport read 销售出货单二.fr3.
        sx.ltvReport->setCurrentItem(sx.ltvReport->topLevelItem(1));
        auto report = sx.loadReport();
        QVERIFY2(report.ok(), qPrintable(report.error()));
        QVERIFY(sx.FstrReportFileName.endsWith(QStringLiteral("Reports/销售出货单二.fr3")));
        // RecordCount and SumRow are evaluated over the bound rows and must give 3 and 10.
        QCOMPARE(report.value()->evaluate(QStringLiteral("RecordCount")).toInt(), 3);
        QCOMPARE(report.value()->evaluate(QStringLiteral("SumRow")).toInt(), 10);

        // Preview: navigation and the spreadsheet of the bound rows.
        TfrmPreview preview(report.value(), QStringLiteral("销售出货单二"), QString());
        // A page number past the end is clamped to the last page.
        preview.goToPage(5);
        QCOMPARE(preview.pageView()->page(), report.value()->pageCount() - 1);
        QTemporaryDir out;
        QVERIFY(preview.exportXlsx(out.filePath(QStringLiteral("rows.xlsx"))).ok());
        QVERIFY(QFileInfo(out.filePath(QStringLiteral("rows.xlsx"))).size() > 0);
        QVERIFY(preview.exportPdf(out.filePath(QStringLiteral("p.pdf"))).ok());

        // Without the design right the designer stays closed.
        dm.appState().OperatorCode = QStringLiteral("E00001");
        TfrmReport other(dm);
        QVERIFY(!other.btnDes->isEnabled());
        QVERIFY(!other.mayDesign());
    }

    // "页面设置" turns the paper in Qt's page setup dialog: the preview lays
    // the pages out again on it (its page size and count change) and the
    // exports follow; cancelling changes nothing.
    void previewPageSetupAndExports()
    {
        // Eighty detail rows span several pages, so a change of paper shows up in the page count.
        auto t = Fr3Format::readFile(fixture());
        QVERIFY2(t.ok(), qPrintable(t.error()));
        auto engine = std::make_shared<ReportEngine>(t->report);
        auto rows = std::make_shared<MemoryDataSource>(QStringLiteral("从表"),
                                                       QStringList{QStringLiteral("金额"), QStringLiteral("条码")});
        for (int i = 1; i <= 80; ++i)
            rows->appendRow({i, QStringLiteral("6901234567892")});
        engine->addDataSource(rows);
        QVERIFY(engine->prepare().ok());
        TfrmPreview preview(engine, QStringLiteral("单据"), QString());
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        // The page count and view size on the template's own paper are recorded. Taller than wide
        // means portrait.
        const int portraitPages = engine->pageCount();
        const QSize portrait = preview.pageView()->sizeHint();
        QVERIFY(portrait.height() > portrait.width());
        // Page 1 is shown before the setup, and the view must still be on page 1 after the new
        // layout.
        preview.goToPage(1);
        auto *setup = preview.findChild<QPushButton *>(QStringLiteral("btnPageSetup"));
        QVERIFY(setup);
        QCOMPARE(setup->text(), QStringLiteral("页面设置"));

        // Qt's dialog speaks Chinese with the rest of the program.
        const bool chinese = ChineseUi::install(*qApp);
        QString title;
        QString landscapeCaption;
        bool turned = false;
        // whenModal hands the next QPageSetupDialog to this handler. It records the title, clicks
        // the landscape button if the dialog has one, and accepts.
        ModalDriver::whenModal("QPageSetupDialog", [&](QWidget *w) {
            title = w->windowTitle();
            if (auto *landscape = w->findChild<QRadioButton *>(QStringLiteral("landscape"))) {
                landscapeCaption = landscape->text();
                landscape->click();
                turned = landscape->isChecked();
            }
            static_cast<QDialog *>(w)->accept();
        });
        // Accepting lays the report out again on 297 × 210 mm paper. The pages become wider than
        // tall, and the same rows need more of them.
        setup->click();
        QCOMPARE(title, QStringLiteral("页面设置"));
        QVERIFY(turned);
        if (chinese)
            QVERIFY2(!landscapeCaption.contains(QStringLiteral("Landscape")), qPrintable(landscapeCaption));
        QCOMPARE(engine->pageSizeMm(0).toSize(), QSize(297, 210));
        const QSize landscape = preview.pageView()->sizeHint();
        QVERIFY(landscape.width() > landscape.height());
        QVERIFY(engine->pageCount() > portraitPages);
        QCOMPARE(preview.pageView()->page(), 1);
        // The page label shows the new total as 共 N 页.
        QVERIFY(preview.findChild<QLabel *>(QStringLiteral("lblPage"))->text().contains(
            QStringLiteral("共 %1 页").arg(engine->pageCount())));

        const int pages = engine->pageCount();
        // Rejecting the dialog leaves both the page count and the page size as they were.
        ModalDriver::whenModal("QPageSetupDialog", [](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
        setup->click();
        QCOMPARE(engine->pageCount(), pages);
        QCOMPARE(preview.pageView()->sizeHint(), landscape);

        // The exports take the pages on the paper chosen.
        QTemporaryDir out;
        // exportPng writes one file per page, numbered from 1 after a dash. The first one is
        // checked to be landscape.
        const auto pngs = preview.exportPng(out.filePath(QStringLiteral("单据.png")));
        QVERIFY2(pngs.ok(), qPrintable(pngs.error()));
        QCOMPARE(pngs.value().size(), pages);
        const QImage first(out.filePath(QStringLiteral("单据-1.png")));
        QVERIFY(first.width() > first.height());
        QVERIFY(preview.exportHtml(out.filePath(QStringLiteral("单据.html"))).ok());
        QVERIFY(preview.exportText(out.filePath(QStringLiteral("单据.txt"))).ok());
        QFile html(out.filePath(QStringLiteral("单据.html")));
        QVERIFY(html.open(QIODevice::ReadOnly));
        // The HTML gives each page's size in millimetres with two decimals.
        QVERIFY(html.readAll().contains("width:297.00mm;height:210.00mm;"));
    }

    // "直接打印" lays the pages out on the paper chosen with the window's
    // "页面设置", as the preview does; without a choice on the template's
    // own paper. Cancelling the setup keeps the choice there was.
    void directPrintUsesPageSetup()
    {
        QH_OPEN_ACCOUNT_SET(set, TestDatabases::Engine::SQLite);
        Tdm &dm = set.dm();
        dm.appState().OperatorCode = QStringLiteral("admin");
        const QString income = dm.appState().reportsDir() + QStringLiteral("收入单.fr3");
        QFile::remove(income);
        // A fresh copy of the shipped income template.
        QVERIFY(QFile::copy(SourceTree::path(QStringLiteral("resources/Reports/收入单.fr3")), income));
        auto head = std::make_shared<MemoryDataSource>(QStringLiteral("h"), QStringList{QStringLiteral("BillCode")},
                                                       QList<QVariantList>{{QStringLiteral("SR.1")}});
        // Sixty lines of 房租, with amount and number both equal to the row index, fill several
        // pages.
        auto lines = std::make_shared<MemoryDataSource>(
            QStringLiteral("d"), QStringList{QStringLiteral("费用项目"), QStringLiteral("收入金额"), QStringLiteral("序号")});
        for (int i = 1; i <= 60; ++i)
            lines->appendRow({QStringLiteral("房租"), i, i});
        TfrmReport form(dm);
        QVERIFY(form.prepare(btSRDJ, head, lines, {}, {}, true));
        QCOMPARE(form.btnPageSetup->text(), QStringLiteral("页面设置"));
        // When QINGHE_REPORT_SAMPLES is set, a picture of the window is also saved. The test runs
        // the same either way.
        if (const QString pictures = QString::fromLocal8Bit(qgetenv("QINGHE_REPORT_SAMPLES")); !pictures.isEmpty()) {
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QVERIFY(form.grab().save(pictures + QStringLiteral("/report-window.png")));
            form.hide();
        }
        QTemporaryDir out;
        // Prints the form to a high-resolution PDF and returns each page's size as read back from
        // the file. It returns an empty list if printTo fails, which the isEmpty checks catch.
        const auto printPdf = [&form, &out](const QString &name) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(out.filePath(name));
            const Status s = form.printTo(printer);
            return s.ok() ? pdfPages(out.filePath(name)) : QList<QSizeF>();
        };

        // Before any page setup, no layout is chosen and the template's portrait paper is used.
        const QList<QSizeF> portrait = printPdf(QStringLiteral("template.pdf"));
        QVERIFY(!portrait.isEmpty());
        QVERIFY(portrait.first().height() > portrait.first().width());
        QVERIFY(!form.chosenPageLayout());

        // The landscape button is clicked only if the dialog has one. Accepting stores the chosen
        // layout on the form.
        ModalDriver::whenModal("QPageSetupDialog", [](QWidget *w) {
            if (auto *landscape = w->findChild<QRadioButton *>(QStringLiteral("landscape")))
                landscape->click();
            static_cast<QDialog *>(w)->accept();
        });
        form.btnPageSetup->click();
        QVERIFY(form.chosenPageLayout());
        QCOMPARE(form.chosenPageLayout()->orientation(), QPageLayout::Landscape);
        const QList<QSizeF> landscape = printPdf(QStringLiteral("chosen.pdf"));
        QVERIFY(!landscape.isEmpty());
        for (const QSizeF &page : landscape)
            QVERIFY(page.width() > page.height());
        // Landscape pages hold fewer lines, so the same sixty lines need more pages.
        QVERIFY(landscape.size() > portrait.size());
        // The preview of this window shows the same pages.
        auto report = form.loadReport();
        QVERIFY2(report.ok(), qPrintable(report.error()));
        QCOMPARE(report.value()->pageCount(), landscape.size());
        QCOMPARE(report.value()->pageSizeMm(0).toSize(), QSize(297, 210));

        // Rejecting keeps the earlier landscape choice, and a further print has the same page
        // count.
        ModalDriver::whenModal("QPageSetupDialog", [](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
        form.btnPageSetup->click();
        QCOMPARE(form.chosenPageLayout()->orientation(), QPageLayout::Landscape);
        QCOMPARE(printPdf(QStringLiteral("again.pdf")).size(), landscape.size());
    }
};

// QTEST_MAIN supplies main() with an application object. The moc include is needed because this
// .cpp declares a Q_OBJECT class.
QTEST_MAIN(TestReportDesigner)
#include "tst_reportdesigner.moc"
