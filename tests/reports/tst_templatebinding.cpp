// Templates bound to the program: the variables and functions every template
// gets, template names, and the shipped templates rendered to PDF.
#include "SourceTree.h"
#include "core/CommonText.h"
#include "printing/ReportEngine.h"
#include "reports/binding/BillType.h"
#include "reports/binding/ReportBinding.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace rpt;

class TestTemplateBinding : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs an expression with what it must evaluate to against the fixed inputs that
    // variablesAndFunctions builds. The detail's first row is 12.5, so the capitals row expects
    // 12.5 + 107.25 = 119.75.
    void variablesAndFunctions_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QVariant>("expected");
        // The expression sees the first row of each source (a line of 12.5).
        QTest::newRow("capitals") << "SmallToBig(<从表.\"SpMoney\"> + 107.25)"
                                  << QVariant(CommonText::MoneyInCapitals(Money::parse(u"119.75").value()));
        // Called with no argument, SmallToBig must give the same text as MoneyInCapitals of a
        // default-constructed Money.
        QTest::newRow("capitals of nothing") << "SmallToBig()" << QVariant(CommonText::MoneyInCapitals(Money()));
        // The test's page sets nothing, so 10 is what the bound SumRow gives for a default
        // ReportPage.
        QTest::newRow("rows per page") << "SumRow" << QVariant(10);
        // The master source has one row and the detail source has three, so RecordCount follows
        // the detail rows.
        QTest::newRow("record count") << "RecordCount" << QVariant(3);
        // The single quote, double quotes and closing bracket must come back exactly as set in
        // state.CompanyName.
        QTest::newRow("company with quotes") << "CompanyName" << QVariant(QStringLiteral("O'Neil \"青禾\" 商贸']"));
        QTest::newRow("operator") << "OperatorName" << QVariant(QStringLiteral("管理员"));
        QTest::newRow("account set") << "AccountSetName" << QVariant(QStringLiteral("默认账套"));
        // Both period dates come straight from in.beginDate and in.endDate.
        QTest::newRow("period begin") << "bBeginDate" << QVariant(QDate(2026, 12, 1));
        QTest::newRow("period end") << "bEndDate" << QVariant(QDate(2026, 12, 31));
        // The master source, named "h", must also be reachable under 主表, giving its first row's
        // BillCode.
        QTest::newRow("header bound as 主表") << "<主表.\"BillCode\">" << QVariant(QStringLiteral("SX.1"));
        // Without an account set the warehouse name is empty, not an error.
        QTest::newRow("warehouse without account set") << "GetCKName(1)" << QVariant(QString());
    }

    // Builds an engine on a template of one empty page, binds the state and two in-memory sources
    // without a database, prepares it, and evaluates one expression.
    void variablesAndFunctions()
    {
        QFETCH(QString, expression);
        QFETCH(QVariant, expected);
        ReportTemplate t;
        t.pages << ReportPage();
        ReportEngine e(t);
        AppState state;
        state.CompanyName = QStringLiteral("O'Neil \"青禾\" 商贸']");
        state.OperatorName = QStringLiteral("管理员");
        ReportInputs in;
        in.master = std::make_shared<MemoryDataSource>(QStringLiteral("h"), QStringList{QStringLiteral("BillCode")},
                                                       QList<QVariantList>{{QStringLiteral("SX.1")}});
        // The detail column mixes a double, a numeric string and an int, and only its first row
        // feeds the capitals expression.
        in.detail = std::make_shared<MemoryDataSource>(QStringLiteral("d"), QStringList{QStringLiteral("SpMoney")},
                                                       QList<QVariantList>{{12.5}, {QStringLiteral("7.25")}, {100}});
        in.beginDate = QDate(2026, 12, 1);
        in.endDate = QDate(2026, 12, 31);
        // The null second argument is the no-account-set case that the GetCKName row depends on.
        ReportBinding::bind(e, nullptr, state, in);
        // evaluate runs only after prepare has succeeded, and a failing prepare reports its error
        // text.
        const Status prepared = e.prepare();
        QVERIFY2(prepared.ok(), qPrintable(prepared.error()));
        const QVariant v = e.evaluate(expression);
        // Dates are compared as QDate. Every other value is compared by its string form, so an int
        // 10 and a string "10" count as equal.
        if (expected.typeId() == QMetaType::QDate)
            QCOMPARE(v.toDate(), expected.toDate());
        else
            QCOMPARE(v.toString(), expected.toString());
        // A row also fails if binding or evaluation left any warning, even when the value matched.
        QVERIFY2(e.warnings().isEmpty(), qPrintable(e.warnings().join(u'\n')));
    }

    // Valid names must contain no folder part (a slash, a backslash, a parent folder or a drive
    // prefix), and must not be empty.
    void templateNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "销售出货" << true;
        QTest::newRow("parent folder") << "../销售出货" << false;
        QTest::newRow("sub folder") << "a/b" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("drive") << "C:x" << false;
        QTest::newRow("empty") << "" << false;
    }

    // A template name is a name, never a path.
    void templateNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        AppState state;
        // AppPath already ends with a slash, so "销售出货" must map to "/home/qh/Reports/销售出货.fr3".
        state.AppPath = QStringLiteral("/home/qh/");
        QCOMPARE(ReportBinding::checkTemplateName(name).ok(), valid);
        // A rejected name must give an empty path, so checkTemplateName and templatePath have to
        // agree on every row.
        QCOMPARE(ReportBinding::templatePath(state, name),
                 valid ? QStringLiteral("/home/qh/Reports/") + name + QStringLiteral(".fr3") : QString());
    }

    // Every name that BillTypes::allTemplateNames returns needs a matching .fr3 file under
    // resources/Reports in the source tree.
    void everyKindsTemplateIsShipped()
    {
        const QDir dir(SourceTree::path(QStringLiteral("resources/Reports")));
        for (const QString &name : BillTypes::allTemplateNames())
            QVERIFY2(dir.exists(name + QStringLiteral(".fr3")), qPrintable(name));
    }

    // A shipped document template with sample rows: the PDF's text shows the
    // values (pdftotext), and the PDF is kept when QINGHE_REPORT_SAMPLES
    // names a folder.
    void shippedTemplateToPdf_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("rows");
        QTest::newRow("销售出货") << "销售出货" << 45;
        QTest::newRow("销售出货单二") << "销售出货单二" << 8;
        QTest::newRow("销售出货单三") << "销售出货单三" << 4;
        QTest::newRow("条码") << "条码" << 10;
        QTest::newRow("条码EAN13") << "条码EAN13" << 7;
        QTest::newRow("条码二维码") << "条码二维码" << 5;
        QTest::newRow("销售出货明细") << "销售出货明细" << 60;
    }

    void shippedTemplateToPdf()
    {
        QFETCH(QString, name);
        QFETCH(int, rows);
        AppState state;
        state.CompanyName = QStringLiteral("青禾商贸有限公司");
        state.CompanyAddr = QStringLiteral("杭州市西湖区文三路 100 号");
        state.CompanyPhone = QStringLiteral("0571-88886666");
        state.OperatorName = QStringLiteral("管理员");
        // A single header row. Its bill code and date are checked later in the PDF text.
        auto head = std::make_shared<MemoryDataSource>(
            QStringLiteral("h"),
            QStringList{"BillCode", "dDate", "TheUnit", "UnitMan", "UnitPhone", "UnitAddr", "SXMan", "MoneyType",
                        "SXNote", "CKid", "BillMoney", "NotGetMoney", "GetedMoney", "OperMan", "SHMan"},
            QList<QVariantList>{{"SX.20261213-00001", "2026-12-13 00:00:00", "K00001)杭州联华超市", "王经理",
                                 "13800000000", "杭州市拱墅区", "张三", "现金", "月底前结清", 1, 0.0, 10.0, 0.0,
                                 "管理员", "李四"}});
        // Label templates, whose names start with 条码, get their own detail columns and only a
        // product-name check on the output.
        const bool labels = name.startsWith(QStringLiteral("条码"));
        std::shared_ptr<MemoryDataSource> detail;
        if (labels) {
            detail = std::make_shared<MemoryDataSource>(
                QStringLiteral("d"), QStringList{"SpCode", "SpName", "SpKg", "SpDw", "SpSN", "SpOutPrice"});
            const QStringList eans = {"6901234567892", "6920152400012", "6954767410173", "4006381333931",
                                      "6903148094501"};
            // Label rows are S00001, S00002 and so on, priced 3.5 + i. The five barcodes repeat
            // every five rows, so row 6 reuses the first one.
            for (int i = 0; i < rows; ++i)
                detail->appendRow({QStringLiteral("S%1").arg(i + 1, 5, 10, QChar(u'0')), QStringLiteral("青禾绿茶 %1").arg(i + 1),
                                   "500ml", "瓶", eans[i % eans.size()], 3.5 + i});
        } else {
            detail = std::make_shared<MemoryDataSource>(
                QStringLiteral("d"), QStringList{"序号", "商品编码", "商品名称", "规格型号", "单位", "数量", "单价",
                                                 "折扣", "折后价", "金额", "备注", "条码", "品牌"});
            // Row i has quantity 2i at 45.5, giving an amount of 91i (row 2 is 91.0 × 2 = 182).
            // Row 2 carries the note 赠品, and row 3 has a long name so that cell wrapping gets
            // exercised.
            for (int i = 1; i <= rows; ++i)
                detail->appendRow({i, QStringLiteral("S%1").arg(i, 5, 10, QChar(u'0')),
                                   i == 3 ? QStringLiteral("特别长的商品名称用来检查自动换行是否正常显示在单元格里面")
                                          : QStringLiteral("青禾绿茶 %1").arg(i),
                                   "500ml×24", "箱", 2.0 * i, 45.5, 1.0, 45.5, 91.0 * i, i == 2 ? "赠品" : "",
                                   "6901234567892", "青禾"});
        }
        const QString path = SourceTree::path(QStringLiteral("resources/Reports/") + name + QStringLiteral(".fr3"));
        // Loading binds the same inputs that variablesAndFunctions builds by hand, with no
        // database.
        auto engine = ReportBinding::load(path, nullptr, state, {head, detail, QDate(2026, 12, 1), QDate(2026, 12, 31)});
        QVERIFY2(engine.ok(), qPrintable(engine.error()));
        QVERIFY2(engine.value()->warnings().isEmpty(), qPrintable(engine.value()->warnings().join(u'\n')));
        QTemporaryDir dir;
        // When QINGHE_REPORT_SAMPLES is unset, the PDF goes into the temporary folder and is
        // deleted with it at the end of the test.
        QString outDir = QString::fromLocal8Bit(qgetenv("QINGHE_REPORT_SAMPLES"));
        if (outDir.isEmpty())
            outDir = dir.path();
        const QString pdf = outDir + u'/' + name + QStringLiteral(".pdf");
        QVERIFY(engine.value()->exportPdf(pdf, name).ok());
        // Anything of 1000 bytes or less is taken as an empty or broken export.
        QVERIFY(QFileInfo(pdf).size() > 1000);
        // Warnings are checked again after the export, so problems found only while rendering also
        // fail the row.
        QVERIFY2(engine.value()->warnings().isEmpty(), qPrintable(engine.value()->warnings().join(u'\n')));

        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        // The export checks above have already passed, and only the text checks need pdftotext.
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is not installed");
        QProcess proc;
        // -layout keeps the page's line layout, and "-" sends the text to standard output, where
        // it is read below.
        proc.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(proc.waitForFinished(20000));
        const QString text = QString::fromUtf8(proc.readAllStandardOutput());
        if (labels) {
            QVERIFY2(text.contains(QStringLiteral("青禾绿茶 1")), qPrintable(text));
            return;
        }
        QVERIFY2(text.contains(QStringLiteral("青禾商贸有限公司")), qPrintable(text));
        // The 明细 template is checked for the period's begin date instead of a bill code and a
        // total.
        if (name.endsWith(QStringLiteral("明细"))) {
            QVERIFY2(text.contains(QStringLiteral("2026-12-01")), qPrintable(text));
            return;
        }
        QVERIFY2(text.contains(QStringLiteral("SX.20261213-00001")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("2026-12-13")), qPrintable(text));
        // The total is 91 × (1 + … + rows). For 45 rows that is 91 × 1035 = 94185, and for 4 rows
        // it is 91 × 10 = 910.
        Money total;
        for (int i = 1; i <= rows; ++i)
            total += Money::fromInt(91 * i);
        // The total must appear both in its toString(2, true) form and in capitals.
        QVERIFY2(text.contains(total.toString(2, true)), qPrintable(text));
        QVERIFY2(text.contains(CommonText::MoneyInCapitals(total)), qPrintable(text));
    }
};

int main(int argc, char **argv)
{
    // The tests run under a QGuiApplication created before qExec.
    QGuiApplication app(argc, argv);
    TestTemplateBinding t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_templatebinding.moc"
