// The document detail reports headless, on both engines: one row per line
// with the footer sums from the database, lines of removed goods listed, the
// whole end day in the range, the audit choice bound (income and expense list
// every document), the filters as values, and the transfer detail printed
// through its own template.
#include "DetailFixture.h"
#include "EngineRows.h"
#include "SharedAccountSets.h"
#include "SourceTree.h"
#include "TestSql.h"

#include "data/models/ListModel.h"
#include "domain/documents/DocumentKind.h"
#include "printing/ReportEngine.h"
#include "reports/binding/BillType.h"
#include "reports/binding/ReportBinding.h"
#include "reports/query/QueryCatalogue.h"
#include "reports/query/QueryRun.h"

#include <QAbstractItemModelTester>
#include <QFileInfo>
#include <QSet>
#include <QTest>

using TestDatabases::Engine;
using Query::Audit;
using Query::Filter;

class TestDetailReports : public QObject
{
    Q_OBJECT
private slots:
    // Checks every fixture member's catalogue entry: its lookups, menu item, view settings, print
    // template on disk, audit choice, error kind and columns. It then compares the sales delivery
    // detail's filters and summed captions in full.
    void catalogue();
    void columns_data();
    void columns();
    void lines_data();
    void lines();
    void filters_data();
    void filters();
    void transferPrinted_data() { TestDatabases::engineRows(); }
    void transferPrinted();
    // Releases the shared account sets once every test function has run.
    void cleanupTestCase() { m_sets.clear(); }

private:
    // Returns the engine's model seeded with the DetailFixture data, seeding it only on first use.
    // It returns nullptr if the set is not ready or seeding fails.
    Tdm *seeded(Engine engine);

    // Shared between test functions, so data seeded by one test is seen by the later ones.
    TestDatabases::SharedAccountSets m_sets;
    // Engines already seeded. A failed seed is not recorded, so the next call tries again.
    QSet<int> m_seeded;
};

namespace {

using namespace DetailFixture;

// Used here with both report names and page classes, such as "TfrmSXCHDetail".
const Query::Report &report(const QString &name)
{
    const Query::Report *r = Query::find(name);
    Q_ASSERT(r);
    return *r;
}

// A fixed March 2026 range that matches the seeded documents; lines looks for a code ending in
// 20260331-00001. It defaults to audited.
Query::Params march(Audit audit = Audit::Audited)
{
    Query::Params p;
    p.begin = QDate(2026, 3, 1);
    p.end = QDate(2026, 3, 31);
    p.audit = audit;
    return p;
}

// Returns -1 when the rows have no column with that field.
int columnOf(const Query::Rows &rows, const QString &field)
{
    for (int i = 0; i < rows.columns.size(); ++i)
        if (rows.columns.at(i).field == field)
            return i;
    return -1;
}

} // namespace

Tdm *TestDetailReports::seeded(Engine engine)
{
    TestDatabases::AccountSet &set = m_sets.get(engine);
    if (!set.isReady())
        return nullptr;
    Tdm &dm = set.dm();
    if (!m_seeded.contains(int(engine))) {
        const bool ok = seed(dm);
        if (!ok)
            return nullptr;
        m_seeded.insert(int(engine));
    }
    return &dm;
}

void TestDetailReports::catalogue()
{
    // 14 detail reports. The set of menu items must also reach 14, so no two members share one.
    QCOMPARE(Query::detailReports().size(), 14);
    QSet<QString> menuItems;
    for (const Member &m : members()) {
        const Query::Report *r = Query::find(QString::fromLatin1(m.report));
        QVERIFY2(r, m.report);
        QCOMPARE(Query::find(r->pageClass), r);
        QVERIFY(r->menuItem.startsWith(u"mm"));
        menuItems.insert(r->menuItem);
        QVERIFY(!r->noData.isEmpty() && !r->errorPrefix.isEmpty());
        QCOMPARE(r->viewField, QStringLiteral("BillCode"));
        QCOMPARE(r->viewKind, QString::fromLatin1(m.table));
        // Each prints through a template that ships with the program.
        const auto kind = BillTypes::fromName(r->printKind);
        QVERIFY2(kind, qPrintable(r->printKind));
        const QString templateName = BillTypes::templateName(*kind);
        QVERIFY2(!templateName.isEmpty(), qPrintable(r->printKind));
        QVERIFY2(QFileInfo::exists(SourceTree::path(QStringLiteral("resources/Reports/%1.fr3").arg(templateName))),
                 qPrintable(templateName));
        // Fee reports (income and expense) offer no audit choice and report errors as
        // non-warnings. Among the others, only sales-delivery-detail also reports them as
        // non-warnings.
        const bool fees = m.lines == LineKind::Fee;
        QCOMPARE(r->auditChoice, !fees);
        QCOMPARE(r->errorIsWarning, QByteArray(m.report) != "sales-delivery-detail" && !fees);
        // The footer sums are those of the row's caption list.
        const Query::Shape &s = r->shapes.first();
        QVERIFY(s.columns.first().field == u"BillCode");
        for (const ListColumn &c : s.columns)
            QVERIFY2(c.visible || c.field == u"BankID", qPrintable(c.field));
    }
    QCOMPARE(menuItems.size(), 14);
    QCOMPARE(BillTypes::templateName(btCKDBDetail), QStringLiteral("调拨明细"));

    // The sales delivery detail in full: filters in order, unit price summed.
    const Query::Report &sx = report(QStringLiteral("TfrmSXCHDetail"));
    QStringList captions;
    for (const Query::FilterDef &f : sx.filters)
        captions << f.caption;
    QCOMPARE(captions, QStringList({QStringLiteral("客户名称"), QStringLiteral("经  手  人"), QStringLiteral("商品编码"),
                                    QStringLiteral("商品名称"), QStringLiteral("规格型号"), QStringLiteral("所属类别"),
                                    QStringLiteral("所属仓库")}));
    QStringList sums;
    for (const ListColumn &c : sx.shapes.first().columns)
        if (c.sum)
            sums << c.caption;
    QCOMPARE(sums, QStringList({QStringLiteral("销售数量"), QStringLiteral("单价"), QStringLiteral("销售金额")}));
    QCOMPARE(sx.caption, QStringLiteral("销售出库明细报表"));
    QCOMPARE(report(QStringLiteral("TfrmCKDBDetail")).printKind, QStringLiteral("btCKDBDetail"));
}

void TestDetailReports::columns_data()
{
    QTest::addColumn<QString>("name");
    // Visible captions are listed plainly and hidden ones in brackets, matching how columns builds
    // its string.
    QTest::addColumn<QString>("captions"); // the grid's columns in order, hidden ones in brackets
    QTest::newRow("sales return") << "sales-return-detail"
                                  << "单据编号,业务日期,客户编码,客户名称,经手人,订货单号,审核状态,商品编码,商品名称,规格及型号,"
                                     "计量单位,退货数量,单价,退货金额,备注,结算方式,摘要说明,联系地址,联系人,联系电话";
    QTest::newRow("other receipt") << "other-receipt-detail"
                                   << "单据编号,业务日期,经手人,审核状态,商品编码,商品名称,规格及型号,计量单位,数量,备注,"
                                      "单据金额,入库类型,金额,单价,入库说明,摘要说明";
    QTest::newRow("other issue") << "other-issue-detail"
                                 << "单据编号,业务日期,经手人,审核状态,商品编码,商品名称,规格及型号,计量单位,数量,备注,审核人,"
                                    "颜色,单据金额,出库类型,单价,金额,出库说明,摘要说明";
    QTest::newRow("sales order") << "sales-order-detail"
                                 << "单据编号,业务日期,到货日期,客户编码,客户名称,到货状态,经手人,审核状态,审核人,商品编码,颜色,"
                                    "折扣,折后价,商品名称,规格型号,单位,订货数量,到货数量,单价,金额,备注,结算方式,摘要说明,"
                                    "联系地址,联系人,联系电话";
    QTest::newRow("expense") << "expense-detail"
                             << "单据编号,业务日期,经手人,费用项目名称,支出金额,名称,卡号,[账户编号],银行名称,审核人,支出说明,摘要说明";
}

void TestDetailReports::columns()
{
    QFETCH(QString, name);
    QFETCH(QString, captions);
    QStringList shown;
    for (const ListColumn &c : report(name).shapes.first().columns)
        shown << (c.visible ? c.caption : u'[' + c.caption + u']');
    QCOMPARE(shown.join(u','), captions);
}

void TestDetailReports::lines_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("qtyField");
    QTest::addColumn<QString>("moneyField");
    // True for Goods and Take lines. everyDocument is true for Fee lines, whose reports ignore the
    // audit choice.
    QTest::addColumn<bool>("goods"); // lines name goods (one of them removed)
    QTest::addColumn<bool>("everyDocument");
    for (Engine e : TestDatabases::allEngines())
        for (const Member &m : members())
            QTest::newRow(QByteArray(TestDatabases::engineName(e)) + ' ' + m.report)
                << e << QString::fromLatin1(m.report) << QString::fromLatin1(m.qtyField) << QString::fromLatin1(m.moneyField)
                << (m.lines == LineKind::Goods || m.lines == LineKind::Take) << (m.lines == LineKind::Fee);
}

void TestDetailReports::lines()
{
    QFETCH(Engine, engine);
    QFETCH(QString, name);
    QFETCH(QString, qtyField);
    QFETCH(QString, moneyField);
    QFETCH(bool, goods);
    QFETCH(bool, everyDocument);
    QH_SHARED_ACCOUNT_SET(set, m_sets, engine);
    Tdm *dm = seeded(engine);
    QVERIFY(dm);
    const Query::Report &r = report(name);
    // Rows and sums per audit choice: audited = the last day's two lines
    // (the removed goods' line among them), unaudited = one line, all =
    // three; income and expense list all three whatever the choice.
    const QList<std::tuple<Audit, int, int, int>> expected = {
        {Audit::Audited, 2, 5, 50}, {Audit::Unaudited, 1, 5, 50}, {Audit::All, 3, 10, 100}};
    for (const auto &[audit, rows, qty, money] : expected) {
        const Query::Params p = march(audit);
        const Result<ListSource> src = Query::source(r, p, dm->dialect());
        QVERIFY2(src.ok(), qPrintable(src.error()));
        ListModel model(*dm);
        QAbstractItemModelTester tester(&model);
        model.setColumns(r.shapes.first().columns);
        model.setSource(*src);
        QVERIFY(model.reload().ok());
        model.ensureTotals();
        QCOMPARE(model.rowCount(), everyDocument ? 3 : rows);
        if (!qtyField.isEmpty())
            QCOMPARE(model.columnSum(model.columnOf(qtyField)), Money::fromInt(everyDocument ? 10 : qty));
        if (!moneyField.isEmpty())
            QCOMPARE(model.columnSum(model.columnOf(moneyField)), Money::fromInt(everyDocument ? 100 : money));
    }
    // march() with no argument, so only audited documents are run.
    const Result<Query::Rows> rows = Query::run(*dm, r, march());
    QVERIFY2(rows.ok(), qPrintable(rows.error()));
    // The document of the last day in the afternoon is in the range.
    const int code = columnOf(*rows, QStringLiteral("BillCode"));
    bool lastDay = false;
    for (const QVariantList &row : rows->values)
        lastDay |= row.at(code).toString().endsWith(u"20260331-00001");
    QVERIFY(lastDay);
    if (goods) {
        // The line of goods no longer in the goods table is listed.
        const int sp = columnOf(*rows, QStringLiteral("SpCode"));
        const int spName = columnOf(*rows, QStringLiteral("SpName"));
        QStringList codes;
        for (const QVariantList &row : rows->values)
            codes << row.at(sp).toString();
        QVERIFY2(codes.contains(QStringLiteral("S00009")), qPrintable(codes.join(u',')));
        for (const QVariantList &row : rows->values)
            if (row.at(sp).toString() == u"S00009")
                QCOMPARE(row.at(spName).toString(), QStringLiteral("名称S00009"));
    }
}

void TestDetailReports::filters_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("value");
    // The rows for value "K00002)某单位" and similar ones select by the part before ')'. A quote or
    // SQL-like text in a name is matched as a plain value and finds nothing. SQL-like text in the
    // class filter is refused, and a blank value adds no condition, leaving all three documents.
    QTest::addColumn<int>("rows"); // over every document of March; -1 refused
    for (Engine e : TestDatabases::allEngines()) {
        const QByteArray n = TestDatabases::engineName(e);
        const QString sx = QStringLiteral("sales-delivery-detail");
        QTest::newRow(n + " partner by code") << e << sx << int(Filter::Partner) << "K00002)某单位" << 1;
        QTest::newRow(n + " employee") << e << sx << int(Filter::Employee) << "张三" << 2;
        QTest::newRow(n + " employee with a quote") << e << sx << int(Filter::Employee) << "张'三" << 0;
        QTest::newRow(n + " goods code of removed goods") << e << sx << int(Filter::SpCode) << "S00009" << 1;
        QTest::newRow(n + " goods name as a value") << e << sx << int(Filter::SpName) << "x' OR '1'='1" << 0;
        // The class is the goods' own: removed goods have none.
        QTest::newRow(n + " class") << e << sx << int(Filter::GoodsClass) << "1)五金" << 1;
        QTest::newRow(n + " class text with SQL refused") << e << sx << int(Filter::GoodsClass) << "1 OR 1=1" << -1;
        QTest::newRow(n + " warehouse by id") << e << sx << int(Filter::Warehouse) << "2)分仓库" << 1;
        QTest::newRow(n + " blank value adds nothing") << e << sx << int(Filter::Partner) << "  " << 3;
        QTest::newRow(n + " order state") << e << QStringLiteral("purchase-order-detail") << int(Filter::OrderState) << "未到货" << 1;
        QTest::newRow(n + " stock take class") << e << QStringLiteral("stock-take-detail") << int(Filter::GoodsClass) << "2)五金" << 1;
        QTest::newRow(n + " transfer has no class filter") << e << QStringLiteral("transfer-detail") << int(Filter::GoodsClass) << "1)五金" << 3;
        QTest::newRow(n + " receipt partner") << e << QStringLiteral("sales-receipt-detail") << int(Filter::Partner) << "K00001)某单位" << 2;
        QTest::newRow(n + " fee item") << e << QStringLiteral("income-detail") << int(Filter::Fee) << "水电费" << 1;
        QTest::newRow(n + " expense employee") << e << QStringLiteral("expense-detail") << int(Filter::Employee) << "李四" << 1;
    }
}

void TestDetailReports::filters()
{
    QFETCH(Engine, engine);
    QFETCH(QString, name);
    QFETCH(int, filter);
    QFETCH(QString, value);
    QFETCH(int, rows);
    QH_SHARED_ACCOUNT_SET(set, m_sets, engine);
    Tdm *dm = seeded(engine);
    QVERIFY(dm);
    Query::Params p = march(Audit::All);
    // The filter arrives as an int from the data table and is cast back to Filter for the key.
    p.values.insert(Filter(filter), value);
    const Result<Query::Rows> r = Query::run(*dm, report(name), p);
    // A negative expected count means the run must fail, not return rows.
    if (rows < 0) {
        QVERIFY(!r.ok());
        return;
    }
    QVERIFY2(r.ok(), qPrintable(r.error()));
    QCOMPARE(int(r->values.size()), rows);
}

void TestDetailReports::transferPrinted()
{
    QFETCH(Engine, engine);
    QH_SHARED_ACCOUNT_SET(set, m_sets, engine);
    Tdm *dm = seeded(engine);
    QVERIFY(dm);
    // As the page hands its rows to the report window: every row, the
    // current one as the master.
    const Query::Report &r = report(QStringLiteral("TfrmCKDBDetail"));
    // Rows come out under the master data-source name, as the page passes them to the report
    // window.
    const auto rows = Query::dataSource(*dm, r, march(Audit::All), rpt::MasterName);
    QVERIFY2(rows.ok(), qPrintable(rows.error()));
    QCOMPARE((*rows)->rowCount(), 3);
    const auto kind = BillTypes::fromName(r.printKind);
    QVERIFY(kind);
    const QString path = SourceTree::path(QStringLiteral("resources/Reports/%1.fr3").arg(BillTypes::templateName(*kind)));
    // Row 0 alone serves as the master, every row as the detail, and March as the date range.
    auto engineRep = rpt::ReportBinding::load(path, dm, dm->appState(),
                                              {rpt::singleRow(*rows, 0), *rows, QDate(2026, 3, 1), QDate(2026, 3, 31)});
    QVERIFY2(engineRep.ok(), qPrintable(engineRep.error()));
    QStringList texts;
    // Texts from page 0 only. The checks need the title, the removed goods' code and the last
    // date.
    for (const rpt::PageText &t : engineRep.value()->pageTexts(0))
        texts << t.text;
    const QString all = texts.join(u'|');
    QVERIFY2(all.contains(QStringLiteral("调拨明细")), qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral("S00009")), qPrintable(all)); // the removed goods' line prints too
    QVERIFY2(all.contains(QStringLiteral("2026-03-31")), qPrintable(all));
}

QTEST_MAIN(TestDetailReports)
#include "tst_detailreports.moc"
