// qinghe-cli run as a process, as scripts run it: commands that change an
// account set act only for an operator who proves who he is and holds the
// program's right; reading commands stay open; arguments and documents it
// cannot take are refused with the reason and the right exit code; the
// stock policy holds; names never become paths; money beyond the range is
// refused; a killed demo does not block the next. (That a saved document is
// the one the entry form saves is shown in tests/ui/tst_formandtool.)
#include "../domain/DocumentFixture.h"
#include "PdfPages.h"
#include "SourceTree.h"
#include "TestSql.h"

#include "core/IniFile.h"
#include "data/AccountSetFiles.h"
#include "data/Connection.h"
#include "data/StartUp.h"
#include "data/sql/Statements.h"
#include "domain/operators/OperatorAdmin.h"
#include "domain/operators/OperatorService.h"
#include "domain/operators/PasswordHash.h"
#include "domain/operators/RightsService.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using TestDatabases::Engine;

namespace {

// Outcome of one CLI run: rc stays -1 when the process did not finish in time or did not exit
// normally; out and err are stdout and stderr decoded as UTF-8.
struct Run
{
    int rc = -1;
    QString out, err;
};

// The operator's proof goes in through the environment or a file, never on
// the command line; stdin is a pipe (not a terminal), as in a script.
Run cli(const QStringList &args, const QString &password = {}, bool withPassword = false)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QINGHE_PASSWORD is always removed from the inherited environment, and only withPassword puts
    // it back, even as an empty string, which keeps "no proof" apart from "empty password".
    env.remove(QStringLiteral("QINGHE_PASSWORD"));
    if (withPassword)
        env.insert(QStringLiteral("QINGHE_PASSWORD"), password);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QINGHE_CLI), args);
    // Closing stdin at once means the tool reads end of input instead of waiting on a prompt.
    p.closeWriteChannel();
    // After 120 seconds the run counts as failed and returns an empty Run with rc -1.
    if (!p.waitForFinished(120000))
        return {};
    // A crash or kill also gives rc -1, whatever exit code the process reported.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QString pgConnInfo(const QString &database)
{
    // Swaps the database in the configured connection info: "host=h dbname=a user=u" becomes
    // "host=h  user=u", is simplified to "host=h user=u", and then " dbname=x" is appended.
    QString info = TestDatabases::postgresConnInfo();
    info.replace(QRegularExpression(QStringLiteral("dbname=\\S+")), QString());
    return info.simplified() + QStringLiteral(" dbname=") + database;
}

} // namespace

class TestCli : public QObject
{
    Q_OBJECT
private slots:
    // Hashes made in this process, such as those from changePassword() and OperatorAdmin::save(),
    // use the minimum strength for the whole run.
    void initTestCase() { PasswordHash::setStrength(PasswordHash::Strength::Minimum); }
    void init();
    void cleanup();

    void changingCommandsNeedProof();
    void operatorRightsApply();
    void refusals_data();
    void refusals();
    void shortStockIsNotSavedUnlessAllowed();
    void namesAreNeverPaths_data();
    void namesAreNeverPaths();
    void moneyBeyondTheRangeIsRefused_data();
    void moneyBeyondTheRangeIsRefused();
    void returnsAndOrders();
    void warehouseDocuments();
    void receiptsAndPayments();
    void accountSetFileCommands();
    void killedDemoDoesNotBlockTheNext_data();
    void killedDemoDoesNotBlockTheNext();
    void moneyDocuments_data() { TestDatabases::engineRows(); }
    void moneyDocuments();
    void collectionFlowScript_data() { TestDatabases::engineRows(); }
    void collectionFlowScript();
    void printExports();
    void printPaper();

private:
    // Every CLI call gets the home folder that init() prepared, ending in a slash, so the tool
    // works on the set m_dm has open.
    QStringList home() const { return {QStringLiteral("--home"), m_dir->path() + QStringLiteral("/home/")}; }
    QString writeFile(const QString &name, const QByteArray &content) const;
    QString documentFile(const QString &qty = QStringLiteral("2"), const QString &price = QStringLiteral("3")) const;
    int audited(const QString &billCode, QString *auditor = nullptr);

    // Recreated for each test function in init() and dropped in cleanup().
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Tdm> m_dm;
};

// Each test function starts from a new temporary home with a prepared, opened and seeded set; the
// operator code admin applies to services run in this process.
void TestCli::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_dm = std::make_unique<Tdm>();
    StartOptions options;
    options.home = m_dir->path() + QStringLiteral("/home/");
    QVERIFY(StartUp::prepareHome(*m_dm, options));
    QVERIFY(StartUp::openAccountSet(*m_dm, options));
    QVERIFY(DocumentFixture::seedMasterData(*m_dm));
    m_dm->appState().OperatorCode = QStringLiteral("admin");
}

void TestCli::cleanup()
{
    // The set's connection goes before its folder, so the folder is removed with nothing open in
    // it.
    m_dm.reset();
    m_dir.reset();
}

QString TestCli::writeFile(const QString &name, const QByteArray &content) const
{
    // Writes into the temporary folder, and a repeated name overwrites. A failed write only warns
    // and still returns the path, so the command then fails on its own.
    const QString path = m_dir->filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        qWarning("cannot write %s", qPrintable(path));
    return path;
}

QString TestCli::documentFile(const QString &qty, const QString &price) const
{
    // qty and price go in as JSON strings; the defaults give one line of 2 at 3.
    const QString json = QStringLiteral(R"({"kind": "CKJH", "partner": "K00002", "warehouse": 1, "person": "张三",
        "lines": [{"goods": "S00001", "qty": "%1", "price": "%2"}]})").arg(qty, price);
    return writeFile(QStringLiteral("doc.json"), json.toUtf8());
}

int TestCli::audited(const QString &billCode, QString *auditor)
{
    QSqlQuery q = m_dm->query();
    q.prepare(QStringLiteral("SELECT IsSH, SHMan FROM CKJH WHERE BillCode = ?"));
    q.addBindValue(billCode);
    // Gives -1 when the query fails or no document has that code; otherwise it gives IsSH, with
    // SHMan trimmed into auditor when asked.
    if (!q.exec() || !q.next())
        return -1;
    if (auditor)
        *auditor = q.value(1).toString().trimmed();
    return q.value(0).toInt();
}

void TestCli::changingCommandsNeedProof()
{
    // A new set's admin has no password: a script needs no secret.
    Run r = cli(home() << QStringLiteral("doc-save") << documentFile() << QStringLiteral("--audit"));
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    QString auditor;
    // The trimmed stdout is the new bill code; with --audit the document is audited in the same
    // run, under the admin's display name.
    QCOMPARE(audited(r.out.trimmed(), &auditor), 1);
    QCOMPARE(auditor, QStringLiteral("超级管理员"));

    OperatorService ops(*m_dm);
    // From here on admin has a password, so commands that change the set need proof.
    QVERIFY(ops.changePassword(QStringLiteral("admin"), QString(), QStringLiteral("s3cret"), QStringLiteral("s3cret")).ok());
    // The trailing newline in the file does not stop the login.
    const QString passwordFile = writeFile(QStringLiteral("pw"), "s3cret\n");
    r = cli(home() << QStringLiteral("--password-file") << passwordFile << QStringLiteral("doc-save") << documentFile());
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    const QString code = r.out.trimmed();
    // Saved without --audit, the document stays unaudited, which the refusals below rely on.
    QCOMPARE(audited(code), 0);

    struct Refusal { const char *what; QStringList extra; QString password; bool given; QString message; };
    // Each case exits 3 with its reason on stderr: no proof at all, a wrong password, an unknown
    // operator with the right admin password, and a password file that does not exist, named in
    // the message.
    const Refusal refusals[] = {
        {"no proof", {}, {}, false, QStringLiteral("需要密码")},
        {"wrong password", {}, QStringLiteral("secret"), true, QStringLiteral("登陆失败")},
        {"anyone", {QStringLiteral("--operator"), QStringLiteral("任何人")}, QStringLiteral("s3cret"), true, QStringLiteral("登陆失败")},
        {"missing file", {QStringLiteral("--password-file"), m_dir->filePath(QStringLiteral("none"))}, {}, false, QStringLiteral("none")},
    };
    for (const Refusal &x : refusals) {
        r = cli(home() << x.extra << QStringLiteral("doc-audit") << code, x.password, x.given);
        QVERIFY2(r.rc == 3, x.what);
        QVERIFY2(r.err.contains(x.message), qPrintable(QString::fromUtf8(x.what) + u' ' + r.err));
        // After every refusal the document is still unaudited.
        QCOMPARE(audited(code), 0);
    }
    // Reading stays open.
    r = cli(home() << QStringLiteral("doc-show") << code);
    // doc-show needs no proof, even now that admin has a password.
    QVERIFY2(r.rc == 0 && r.out.contains(code), qPrintable(r.err));

    // The password given through the environment is enough to audit.
    r = cli(home() << QStringLiteral("doc-audit") << code, QStringLiteral("s3cret"), true);
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    QCOMPARE(audited(code, &auditor), 1);
    QCOMPARE(auditor, QStringLiteral("超级管理员"));
}

void TestCli::operatorRightsApply()
{
    OperatorAdmin admin(*m_dm);
    OperatorAdmin::Form form{QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("pw"), QStringLiteral("pw"),
                             QStringLiteral("使用"), QStringLiteral("我的家乡在那里"), QStringLiteral("北京"), {}};
    // u1 is added with the password pw and, as the next call shows, with no rights.
    const OpResult added = admin.save(OperatorAdmin::Mode::Add, form);
    QVERIFY2(added.ok(), qPrintable(added.message));
    // Admin has no password here, so the document is saved without proof.
    Run r = cli(home() << QStringLiteral("doc-save") << documentFile());
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    const QString code = r.out.trimmed();
    // Kept const and copied at each use, since << would otherwise append to it.
    const QStringList asU1 = home() << QStringLiteral("--operator") << QStringLiteral("u1");

    // A new operator starts with every right off.
    r = cli(QStringList(asU1) << QStringLiteral("doc-audit") << code, QStringLiteral("pw"), true);
    QCOMPARE(r.rc, 3);
    QVERIFY2(r.err.contains(QStringLiteral("没有此权限")), qPrintable(r.err));

    // The purchase page and all its buttons but "审核".
    RightsService rights(*m_dm);
    int page = -1;
    // Finds the mmCKJH page node; its mainKey is the upKey of the page's buttons.
    for (const RightsService::Node &n : rights.load(QStringLiteral("u1")))
        if (n.enName == QLatin1String("mmCKJH"))
            page = n.mainKey;
    QVERIFY(page > 0);
    // Ticks the page, each of its children and every top-level node, then sets the page's btnSh
    // child (matched case-insensitively) to audit; children of other pages stay off.
    auto grant = [&](bool audit) {
        QHash<int, bool> ticks;
        for (const RightsService::Node &n : rights.load(QStringLiteral("u1")))
            ticks.insert(n.mainKey, n.mainKey == page || n.upKey == page || n.upKey == 0);
        for (const RightsService::Node &n : rights.load(QStringLiteral("u1")))
            if (n.upKey == page && n.enName.compare(QLatin1String("btnSh"), Qt::CaseInsensitive) == 0)
                ticks.insert(n.mainKey, audit);
        return rights.save(QStringLiteral("u1"), ticks);
    };
    // With every button but btnSh, the audit exits 3 and the document stays unaudited.
    QVERIFY(grant(false).ok());
    r = cli(QStringList(asU1) << QStringLiteral("doc-audit") << code, QStringLiteral("pw"), true);
    QCOMPARE(r.rc, 3);
    QCOMPARE(audited(code), 0);
    // With the right the audit is his.
    QVERIFY(grant(true).ok());
    r = cli(QStringList(asU1) << QStringLiteral("doc-audit") << code, QStringLiteral("pw"), true);
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    QString auditor;
    QCOMPARE(audited(code, &auditor), 1);
    // The audit is recorded under u1's own name, not the admin's.
    QCOMPARE(auditor, QStringLiteral("张三"));
    // Other pages stay closed to him.
    r = cli(QStringList(asU1) << QStringLiteral("master-delete") << QStringLiteral("goods") << QStringLiteral("S00099"),
            QStringLiteral("pw"), true);
    // A valid login still gives 3 for another page's command.
    QCOMPARE(r.rc, 3);
}

// What the tool cannot take: wrong arguments exit with 2, a document it
// cannot save with 1, each with the reason, and nothing is stored. "@doc"
// stands for a file holding `json`.
void TestCli::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("rc");
    QTest::addColumn<QString>("message");
    // Each row's "@doc" is replaced by the path of the file holding its json.
    const QString doc = QStringLiteral("@doc");
    const QString save = QStringLiteral("doc-save");
    const QByteArray good = R"({"kind": "CKJH", "partner": "K00002", "warehouse": 1, "person": "张三",
        "lines": [{"goods": "S00001", "qty": 2}]})";
    // Builds a CKJH document from a partner code and raw lines JSON; an empty partner makes the
    // "no partner" row.
    auto lines = [](const char *partner, const char *lines) {
        return QByteArray(R"({"kind": "CKJH", "warehouse": 1, "person": "张三", "partner": ")") + partner
               + R"(", "lines": )" + lines + "}";
    };
    // Rows with rc 2 are argument errors; they carry the valid json, yet nothing is saved.
    QTest::newRow("unknown option") << QStringList{save, doc, QStringLiteral("--audti")} << good << 2 << "unknown option --audti";
    QTest::newRow("option without value") << QStringList{QStringLiteral("doc-show"), QStringLiteral("JH.1"), QStringLiteral("--kind")} << good << 2 << "--kind needs a value";
    QTest::newRow("global option without value") << QStringList{QStringLiteral("stock"), QStringLiteral("--set")} << good << 2 << "--set needs a value";
    QTest::newRow("unknown search option") << QStringList{QStringLiteral("goods-search"), QStringLiteral("笔"), QStringLiteral("--limt"), QStringLiteral("5")} << good << 2 << "unknown option --limt";
    QTest::newRow("unknown command") << QStringList{QStringLiteral("doc-sav"), doc} << good << 2 << "usage: qinghe-cli";
    QTest::newRow("no JSON") << QStringList{save, doc} << QByteArray("{\"kind\": ") << 1 << "not a JSON object";
    QTest::newRow("unknown kind") << QStringList{save, doc} << QByteArray(R"({"kind": "XX"})") << 1 << "\"kind\" must name";
    QTest::newRow("unknown goods") << QStringList{save, doc} << lines("K00002", R"([{"goods": "S99999", "qty": 1}])") << 1 << "line 1: no goods S99999";
    QTest::newRow("line without goods") << QStringList{save, doc} << lines("K00002", R"([{"qty": 1}])") << 1 << "line 1: \"goods\"";
    QTest::newRow("unknown partner") << QStringList{save, doc} << lines("K99999", R"([{"goods": "S00001"}])") << 1 << "no partner K99999";
    QTest::newRow("discount as percent") << QStringList{save, doc} << lines("K00002", R"([{"goods": "S00001", "jk": 95}])") << 1 << "第1行“折扣”";
    QTest::newRow("same goods twice") << QStringList{save, doc} << lines("K00002", R"([{"goods": "S00001"}, {"goods": "S00001"}])") << 1 << "line 2: 表格中已存在相同编码的货品信息";
    QTest::newRow("no lines") << QStringList{save, doc} << lines("K00002", "[]") << 1 << "表格中的商品资料填写不完整";
    QTest::newRow("no partner") << QStringList{save, doc} << lines("", R"([{"goods": "S00001"}])") << 1 << "请选择供应商。";
}

void TestCli::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, json);
    QFETCH(int, rc);
    QFETCH(QString, message);
    // The file is written even for rows without "@doc", where replaceInStrings changes nothing.
    args.replaceInStrings(QStringLiteral("@doc"), writeFile(QStringLiteral("doc.json"), json));
    const Run r = cli(home() << args);
    QCOMPARE(r.rc, rc);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // No row, whatever its exit code, leaves a CKJH document behind.
    QCOMPARE(TestSql::count(*m_dm, QStringLiteral("SELECT COUNT(*) FROM CKJH")), 0);
}

// With NoOutStock = 1 the form asks before saving more than the stock;
// the tool has no one to ask: it names the shortage and saves nothing,
// unless --yes answered beforehand.
void TestCli::shortStockIsNotSavedUnlessAllowed()
{
    // The setting goes into SysSet.ini in the home folder the tool is given.
    QVERIFY(IniFile(m_dir->path() + QStringLiteral("/home/SysSet.ini"))
                .writeString(QStringLiteral("SysSet"), QStringLiteral("NoOutStock"), QStringLiteral("1")));
    const QString doc = writeFile(QStringLiteral("sale.json"), R"({"kind": "SXCH", "partner": "K00001", "warehouse": 1,
        "person": "张三", "lines": [{"goods": "S00001", "qty": 5}]})");
    // Without --yes, a quantity of 5 above the stock is refused with the goods code named, and
    // nothing is saved.
    Run r = cli(home() << QStringLiteral("doc-save") << doc);
    QCOMPARE(r.rc, 1);
    QVERIFY2(r.err.contains(QStringLiteral("商品【S00001】的当前出库数量大于该商品的库存数量")), qPrintable(r.err));
    QCOMPARE(TestSql::count(*m_dm, QStringLiteral("SELECT COUNT(*) FROM SXCH")), 0);

    // --yes gives the answer beforehand and the document is saved; its line is looked for in
    // SXCH_2 by bill code.
    r = cli(home() << QStringLiteral("doc-save") << doc << QStringLiteral("--yes"));
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    QCOMPARE(TestSql::count(*m_dm, QStringLiteral("SELECT COUNT(*) FROM SXCH_2 WHERE BillCode = ?"),
                                    {r.out.trimmed()}),
             1);
}

// Orders and returns through the tool: a purchase order, a receipt made
// from its line, a return of part of that receipt (and one of too much),
// cancels, and the check over all of it.
void TestCli::returnsAndOrders()
{
    // Saves and audits each document in one call.
    auto save = [&](const QString &name, const QString &json) {
        return cli(home() << QStringLiteral("doc-save") << writeFile(name, json.toUtf8()) << QStringLiteral("--audit"));
    };
    Run r = save(QStringLiteral("order.json"), QStringLiteral(R"({"kind": "CKJHD", "partner": "K00002", "warehouse": 1,
        "person": "张三", "lines": [{"goods": "S00001", "qty": "10", "price": "8"}]})"));
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    const QString order = r.out.trimmed();
    QVERIFY(order.startsWith(QStringLiteral("JD.")));
    QSqlQuery q = m_dm->query();
    // The ID of the one order line, which the receipt names as orderLine.
    QVERIFY(q.exec(QStringLiteral("SELECT ID FROM CKJHD_2")) && q.next());
    const int line = q.value(0).toInt();
    q.finish();
    r = save(QStringLiteral("receipt.json"), QStringLiteral(R"({"kind": "CKJH", "partner": "K00002", "warehouse": 1,
        "person": "张三", "order": "%1", "lines": [{"goods": "S00001", "qty": "10", "price": "8", "orderLine": %2}]})")
                                                   .arg(order).arg(line));
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    const QString receipt = r.out.trimmed();
    // Returns 4 of the 10 received; the next return of 7 would bring the total to 11, above 10,
    // and is refused.
    r = save(QStringLiteral("return.json"), QStringLiteral(R"({"kind": "CKTH", "partner": "K00002", "warehouse": 1,
        "person": "张三", "order": "%1", "lines": [{"goods": "S00001", "qty": "4", "price": "9"}]})").arg(receipt));
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    const QString ret = r.out.trimmed();
    QVERIFY(ret.startsWith(QStringLiteral("TH.")));
    r = save(QStringLiteral("toomuch.json"), QStringLiteral(R"({"kind": "CKTH", "partner": "K00002", "warehouse": 1,
        "person": "张三", "order": "%1", "lines": [{"goods": "S00001", "qty": "7", "price": "9"}]})").arg(receipt));
    QVERIFY(r.rc != 0);
    QVERIFY2(r.err.contains(QStringLiteral("超出")), qPrintable(r.err));
    // The order cannot be cancelled while the receipt made from it stands.
    r = cli(home() << QStringLiteral("doc-cancel") << order);
    QVERIFY(r.rc != 0);
    QVERIFY2(r.err.contains(QStringLiteral("入库生效")), qPrintable(r.err));
    // --kind names which kind of document the code belongs to.
    r = cli(home() << QStringLiteral("doc-cancel") << ret << QStringLiteral("--kind") << QStringLiteral("CKTH"));
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    // With the return cancelled, the order still counts as fully delivered by the receipt of 10.
    r = cli(home() << QStringLiteral("doc-show") << order);
    QVERIFY2(r.rc == 0 && r.out.contains(QStringLiteral("全部到货")), qPrintable(r.out + r.err));
    // check must exit 0 after all of these changes.
    r = cli(home() << QStringLiteral("check"));
    QVERIFY2(r.rc == 0, qPrintable(r.out + r.err));
}

// The warehouse documents through the tool: a receipt, an issue, a stock
// take and a transfer saved and audited, shown, one cancelled, the refusals
// of a bad count and of one warehouse on both sides, and the check.
void TestCli::warehouseDocuments()
{
    auto save = [&](const QString &name, const QString &json) {
        return cli(home() << QStringLiteral("doc-save") << writeFile(name, json.toUtf8()) << QStringLiteral("--audit"));
    };
    // The count later sets warehouse 1 to 8 whatever came before, and the transfer of 5 then
    // leaves the 3 compared below.
    Run r = save(QStringLiteral("rk.json"), QStringLiteral(R"({"kind": "SPRK", "warehouse": 1, "person": "张三",
        "type": "赠品入库", "lines": [{"goods": "S00001", "qty": "10", "price": "3"}]})"));
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    QVERIFY(r.out.trimmed().startsWith(QStringLiteral("RK.")));
    r = save(QStringLiteral("ck.json"), QStringLiteral(R"({"kind": "SPCK", "warehouse": 1, "person": "张三",
        "type": "领用出库", "lines": [{"goods": "S00001", "qty": "1", "price": "3"}]})"));
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    const QString issue = r.out.trimmed();
    QVERIFY(issue.startsWith(QStringLiteral("CK.")));
    r = save(QStringLiteral("pd.json"), QStringLiteral(R"({"kind": "KCPD", "warehouse": 1, "person": "张三",
        "lines": [{"goods": "S00001", "count": "8"}]})"));
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    QVERIFY(r.out.trimmed().startsWith(QStringLiteral("PD.")));
    r = save(QStringLiteral("db.json"), QStringLiteral(R"({"kind": "CKDB", "outWarehouse": 1, "inWarehouse": 2,
        "person": "张三", "lines": [{"goods": "S00001", "qty": "5", "price": "9"}]})"));
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    const QString transfer = r.out.trimmed();
    QVERIFY(transfer.startsWith(QStringLiteral("DB.")));
    // Counted 8, sent 5 at the cost of 3: 3 left, 5 received at 3.
    QCOMPARE(DocumentFixture::stockOf(*m_dm, 1, QStringLiteral("S00001"))->count, Money::fromInt(3));
    // Warehouse 2 takes the goods at the cost 3, not at the transfer price 9.
    QCOMPARE(DocumentFixture::stockOf(*m_dm, 2, QStringLiteral("S00001"))->cost, Money::fromInt(3));
    r = cli(home() << QStringLiteral("doc-show") << transfer);
    // "15" is 5 × 3, the transferred quantity at cost.
    QVERIFY2(r.rc == 0 && r.out.contains(QStringLiteral("\"inWarehouse\": 2")) && r.out.contains(QStringLiteral("\"15\"")),
             qPrintable(r.out + r.err));
    // The issue can still be cancelled after the later count and transfer.
    r = cli(home() << QStringLiteral("doc-cancel") << issue << QStringLiteral("--kind") << QStringLiteral("SPCK"));
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    // A count that is not a number, a negative count, and one warehouse on both sides of a
    // transfer are each refused.
    r = save(QStringLiteral("bad.json"), QStringLiteral(R"({"kind": "KCPD", "warehouse": 1, "person": "张三",
        "lines": [{"goods": "S00001", "count": "1.2.3"}]})"));
    QVERIFY(r.rc != 0);
    r = save(QStringLiteral("neg.json"), QStringLiteral(R"({"kind": "KCPD", "warehouse": 1, "person": "张三",
        "lines": [{"goods": "S00001", "count": "-1"}]})"));
    QVERIFY(r.rc != 0);
    QVERIFY2(r.err.contains(QStringLiteral("不能小于 0")), qPrintable(r.err));
    r = save(QStringLiteral("same.json"), QStringLiteral(R"({"kind": "CKDB", "outWarehouse": 1, "inWarehouse": 1,
        "person": "张三", "lines": [{"goods": "S00001", "qty": "1", "price": "3"}]})"));
    QVERIFY(r.rc != 0);
    QVERIFY2(r.err.contains(QStringLiteral("调出与调入仓库相同")), qPrintable(r.err));
    r = cli(home() << QStringLiteral("check"));
    QVERIFY2(r.rc == 0, qPrintable(r.out + r.err));

    // The movements as a report: text, CSV, spreadsheet and the printed PDF
    // (which needs fonts: the tool starts a GUI application for --pdf).
    const QStringList movements = home() << QStringLiteral("report") << QStringLiteral("stock-movement-detail")
                                         << QStringLiteral("--audit") << QStringLiteral("all");
    r = cli(movements);
    QVERIFY2(r.rc == 0 && r.out.contains(transfer), qPrintable(r.out + r.err));
    // Each format writes a non-empty file at the path given after its option.
    for (const QString format : {QStringLiteral("csv"), QStringLiteral("xlsx"), QStringLiteral("pdf")}) {
        const QString path = m_dir->filePath(QStringLiteral("movements.") + format);
        r = cli(QStringList(movements) << QStringLiteral("--") + format << path);
        QVERIFY2(r.rc == 0, qPrintable(format + u' ' + r.err));
        QVERIFY2(QFileInfo(path).size() > 0, qPrintable(path));
    }
    // Two output files at once, and a --type value the report does not take, both exit 2.
    r = cli(QStringList(movements) << QStringLiteral("--csv") << m_dir->filePath(QStringLiteral("a.csv"))
                                   << QStringLiteral("--pdf") << m_dir->filePath(QStringLiteral("a.pdf")));
    QCOMPARE(r.rc, 2);
    r = cli(QStringList(movements) << QStringLiteral("--type") << QStringLiteral("7"));
    QCOMPARE(r.rc, 2);
}

// A delivery settled by a receipt through the tool: the open amount
// proposed, the audit, the cancel, a receipt of more than is open refused,
// and the check over all of it.
void TestCli::receiptsAndPayments()
{
    auto save = [&](const QString &name, const QString &json) {
        return cli(home() << QStringLiteral("doc-save") << writeFile(name, json.toUtf8()) << QStringLiteral("--audit"));
    };
    // The purchase of 10 at 8 comes to 80, part of which is paid further down.
    Run r = save(QStringLiteral("in.json"), QStringLiteral(R"({"kind": "CKJH", "partner": "K00002", "warehouse": 1,
        "person": "张三", "lines": [{"goods": "S00001", "qty": "10", "price": "8"}]})"));
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    const QString in = r.out.trimmed();
    // 5 at 20 is 100; with jk 1 and the document discount 5 the total is 95, the amount the
    // receipt shows.
    r = save(QStringLiteral("out.json"), QStringLiteral(R"({"kind": "SXCH", "partner": "K00001", "warehouse": 1,
        "person": "张三", "discount": "5", "lines": [{"goods": "S00001", "qty": "5", "price": "20", "jk": 1}]})"));
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    const QString out = r.out.trimmed();
    QSqlQuery q = m_dm->query();
    // The lowest bank account ID in the seeded data.
    QVERIFY(q.exec(QStringLiteral("SELECT MIN(iID) FROM ZlBank")) && q.next());
    const int bank = q.value(0).toInt();
    q.finish();
    // The line names only the document, so the receipt takes its open amount, 95.
    r = save(QStringLiteral("sk.json"), QStringLiteral(R"({"kind": "SXSK", "partner": "K00001", "bank": %1,
        "person": "张三", "lines": [{"document": "%2"}]})").arg(bank).arg(out));
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    const QString receipt = r.out.trimmed();
    QVERIFY(receipt.startsWith(QStringLiteral("SK.")));
    r = cli(home() << QStringLiteral("doc-show") << receipt);
    QVERIFY2(r.rc == 0 && r.out.contains(out) && r.out.contains(QStringLiteral("\"total\": \"95\"")), qPrintable(r.out + r.err));
    r = cli(home() << QStringLiteral("check"));
    QVERIFY2(r.rc == 0, qPrintable(r.out + r.err));
    // Nothing is left open: a second receipt of it is refused.
    r = save(QStringLiteral("again.json"), QStringLiteral(R"({"kind": "SXSK", "partner": "K00001", "bank": %1,
        "person": "张三", "lines": [{"document": "%2", "amount": "1"}]})").arg(bank).arg(out));
    QVERIFY(r.rc != 0);
    QVERIFY2(r.err.contains(QStringLiteral("已经结清")), qPrintable(r.err));
    // The delivery keeps its audit while settled; the receipt's cancel frees it.
    r = cli(home() << QStringLiteral("doc-cancel") << out);
    QVERIFY(r.rc != 0);
    r = cli(home() << QStringLiteral("doc-cancel") << receipt);
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    // A payment of 30 against the purchase of 80 is accepted.
    r = save(QStringLiteral("fk.json"), QStringLiteral(R"({"kind": "JHFK", "partner": "K00002", "bank": %1,
        "person": "张三", "lines": [{"document": "%2", "amount": "30"}]})").arg(bank).arg(in));
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    QVERIFY(r.out.trimmed().startsWith(QStringLiteral("FK.")));
    r = cli(home() << QStringLiteral("check"));
    QVERIFY2(r.rc == 0, qPrintable(r.out + r.err));
}

// backup, restore and compact: the admin's, refused to an operator without
// the right, and a restore refused while the program has the set open.
void TestCli::accountSetFileCommands()
{
    OperatorAdmin admin(*m_dm);
    OperatorAdmin::Form form{QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("pw"), QStringLiteral("pw"),
                             QStringLiteral("使用"), QStringLiteral("我的家乡在那里"), QStringLiteral("北京"), {}};
    QVERIFY(admin.save(OperatorAdmin::Mode::Add, form).ok());
    // The target is given without an extension; backup writes copy + ".db".
    const QString copy = m_dir->filePath(QStringLiteral("月底"));
    // u1 lacks the right: the call exits 3 and no file appears.
    Run r = cli(home() << QStringLiteral("--operator") << QStringLiteral("u1") << QStringLiteral("backup") << copy,
                QStringLiteral("pw"), true);
    QCOMPARE(r.rc, 3);
    QVERIFY(!QFileInfo::exists(copy + QStringLiteral(".db")));

    r = cli(home() << QStringLiteral("backup") << copy);
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    QVERIFY(QFileInfo::exists(copy + QStringLiteral(".db")));
    r = cli(home() << QStringLiteral("backup") << copy);
    QCOMPARE(r.rc, 1); // never over the first copy

    // A row added after the backup marks the live set, so its absence after the restore shows the
    // copy came back.
    QVERIFY(Sql::run(m_dm->ADOCon(), QStringLiteral("INSERT INTO ZlDW (DWName) VALUES ('备份后')")));
    // This test's own connection counts as a program using the set.
    r = cli(home() << QStringLiteral("restore") << copy + QStringLiteral(".db"));
    // Refused while m_dm holds the set open.
    QCOMPARE(r.rc, 1);
    QVERIFY2(r.err.contains(QStringLiteral("数据恢复失败")), qPrintable(r.err));
    m_dm->close();
    r = cli(home() << QStringLiteral("restore") << copy + QStringLiteral(".db"));
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    // compact runs on the restored set with nothing else open.
    r = cli(home() << QStringLiteral("compact"));
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    StartOptions options;
    options.home = m_dir->path() + QStringLiteral("/home/");
    // Reopened for the check below and for cleanup().
    QVERIFY(StartUp::openAccountSet(*m_dm, options));
    QCOMPARE(TestSql::scalar(*m_dm, QStringLiteral("SELECT count(*) FROM ZlDW WHERE DWName = '备份后'")).toInt(), 0);
}

void TestCli::namesAreNeverPaths_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("rc");
    QTest::addColumn<QString>("message");
    // Set names with "..", a newline or an absolute path, and template names with ".." or a
    // newline, are refused; check and print exit 2 here, the others 1.
    QTest::newRow("set up and out") << QStringList{QStringLiteral("--set"), QStringLiteral("../../x"), QStringLiteral("init")} << 1 << "账套名称";
    QTest::newRow("set with newline") << QStringList{QStringLiteral("--set"), QStringLiteral("a\nb"), QStringLiteral("init")} << 1 << "账套名称";
    QTest::newRow("set absolute") << QStringList{QStringLiteral("--set"), QStringLiteral("/tmp/x"), QStringLiteral("stock")} << 1 << "账套名称";
    QTest::newRow("check up and out") << QStringList{QStringLiteral("--set"), QStringLiteral("../x"), QStringLiteral("check")} << 2 << "账套名称";
    QTest::newRow("demo up and out") << QStringList{QStringLiteral("--set"), QStringLiteral("../../x"), QStringLiteral("demo"), QStringLiteral("--docs"), QStringLiteral("1")} << 1 << "账套名称";
    QTest::newRow("template up and out") << QStringList{QStringLiteral("print"), QStringLiteral("../../x"), QStringLiteral("--pdf"), QStringLiteral("out.pdf")} << 2 << "报表名称";
    QTest::newRow("template with newline") << QStringList{QStringLiteral("print"), QStringLiteral("a\nb"), QStringLiteral("--pdf"), QStringLiteral("out.pdf")} << 2 << "报表名称";
}

void TestCli::namesAreNeverPaths()
{
    QFETCH(QStringList, args);
    QFETCH(int, rc);
    QFETCH(QString, message);
    // Every entry of the temporary folder and of home/data, hidden ones included, is listed before
    // the run and compared after, so a file created anywhere there fails the row.
    const QStringList before = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    const QStringList dataBefore = QDir(m_dir->path() + QStringLiteral("/home/data")).entryList(QDir::Files | QDir::Hidden);
    const Run r = cli(home() << args);
    QCOMPARE(r.rc, rc);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    QCOMPARE(QDir(m_dir->path() + QStringLiteral("/home/data")).entryList(QDir::Files | QDir::Hidden), dataBefore);
}

void TestCli::moneyBeyondTheRangeIsRefused_data()
{
    QTest::addColumn<QString>("qty");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("message");
    // 1,000,000 × 1,000,000,000 = 10^15, above the limit of 5 × 10^11, so the line amount is
    // refused; a quantity of 10^14 is refused on its own; "12a" is no number.
    QTest::newRow("product") << "1000000" << "1000000000" << "第 1 行的金额超出金额范围（±500,000,000,000）";
    QTest::newRow("quantity") << "100000000000000" << "1" << "line 1: \"qty\" 超出金额范围";
    QTest::newRow("no number") << "12a" << "1" << "line 1: \"qty\" is not a number";
}

void TestCli::moneyBeyondTheRangeIsRefused()
{
    QFETCH(QString, qty);
    QFETCH(QString, price);
    QFETCH(QString, message);
    // --audit is passed, yet no CKJH row may be made.
    const Run r = cli(home() << QStringLiteral("doc-save") << documentFile(qty, price) << QStringLiteral("--audit"));
    QCOMPARE(r.rc, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QCOMPARE(TestSql::count(*m_dm, QStringLiteral("SELECT COUNT(*) FROM CKJH")), 0);
}

void TestCli::killedDemoDoesNotBlockTheNext_data()
{
    TestDatabases::engineRows();
}

void TestCli::killedDemoDoesNotBlockTheNext()
{
    QFETCH(Engine, engine);
    QStringList target = home();
    QString database;
    const ConnectionConfig server = ConnectionConfig::fromConnInfo(pgConnInfo(QStringLiteral("postgres")));
    // Lists database names matching a LIKE pattern through the postgres database; an unreachable
    // server gives an empty list.
    auto databases = [&server](const QString &like) {
        Connection con;
        QStringList names;
        if (!con.open(server))
            return names;
        QSqlQuery q(con.database());
        q.prepare(QStringLiteral("SELECT datname FROM pg_database WHERE datname LIKE ?"));
        q.addBindValue(like);
        if (q.exec())
            while (q.next())
                names << q.value(0).toString();
        return names;
    };
    if (engine == Engine::PostgreSQL) {
        // Without PostgreSQL settings the row is skipped, or fails when ciRequiresPostgres() says
        // so.
        if (TestDatabases::postgresConnInfo().isEmpty()) {
            if (TestDatabases::ciRequiresPostgres())
                QFAIL("QINGHE_TEST_PG is not set");
            QSKIP("QINGHE_TEST_PG is not set");
        }
        // A random suffix below 10^9 keeps runs apart on a shared server.
        database = QStringLiteral("qh_test_demo_%1").arg(QRandomGenerator::global()->generate64() % 1000000000);
        target << QStringLiteral("--pg") << pgConnInfo(database);
    }
    const QString data = m_dir->path() + QStringLiteral("/home/data");
    // The leftovers of an unfinished demo are hidden part files beside the SQLite set, or on
    // PostgreSQL a database named database + "__demo_part"; the backslashes make each underscore
    // literal, so the pattern matches only that name.
    auto unfinished = [&]() {
        return engine == Engine::SQLite
                   ? QDir(data).entryList({QStringLiteral(".演示账套.db.*.part*")}, QDir::Files | QDir::Hidden)
                   : databases(database + QStringLiteral("\\_\\_demo\\_part"));
    };

    // A long run, killed while it writes.
    QProcess first;
    // 200000 documents keep the first demo writing long enough to be killed partway.
    first.start(QStringLiteral(QINGHE_CLI), QStringList(target) << QStringLiteral("demo") << QStringLiteral("--docs")
                                                                << QStringLiteral("200000"));
    QVERIFY(first.waitForStarted());
    QDeadlineTimer deadline(60000);
    // Polls until a part shows up, 60 seconds pass or the process ends, waiting 20 ms per turn.
    while (unfinished().isEmpty() && !deadline.hasExpired() && !first.waitForFinished(20)) {
    }
    QVERIFY2(!unfinished().isEmpty(), first.readAllStandardError().constData());
    // The kill comes 300 ms after the part appeared.
    QThread::msleep(300);
    first.kill();
    first.waitForFinished();
    // Nothing under the set's own name.
    if (engine == Engine::SQLite)
        QVERIFY(!QFile::exists(AccountSetFiles::accountSetPath(m_dir->path() + QStringLiteral("/home/"), QStringLiteral("演示账套"))));
    else
        QCOMPARE(databases(database), QStringList());

    // A short demo then succeeds and leaves no part behind; the set is registered or created once
    // under its own name.
    const Run r = cli(QStringList(target) << QStringLiteral("demo") << QStringLiteral("--docs") << QStringLiteral("20"));
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    QCOMPARE(unfinished(), QStringList());
    if (engine == Engine::SQLite) {
        Connection list;
        // The set list in the home folder names the demo set exactly once.
        QVERIFY(list.open(ConnectionConfig::sqliteFile(AccountSetFiles::listPath(m_dir->path() + QStringLiteral("/home/")))).ok());
        QSqlQuery q(list.database());
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM MultiDBTable WHERE DBName = '演示账套'")) && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    } else {
        QCOMPARE(databases(database), QStringList{database});
        Connection con;
        QVERIFY(con.open(server));
        QSqlQuery(con.database()).exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(database));
    }
}

// Daily income (lines rounded as money, the total their sum), an amount
// that is no number refused, an advance and an opening balance (one per
// partner) through the tool, cancels, and the check over the balances.
void TestCli::moneyDocuments()
{
    QFETCH(Engine, engine);
    QStringList target = home();
    // set points at the SQLite set by default, or at a new PostgreSQL set made by init, into which
    // the partner K00001 is inserted.
    Tdm *set = m_dm.get();
    std::unique_ptr<Tdm> pg;
    QString database;
    if (engine == Engine::PostgreSQL) {
        if (TestDatabases::postgresConnInfo().isEmpty()) {
            if (TestDatabases::ciRequiresPostgres())
                QFAIL("QINGHE_TEST_PG is not set");
            QSKIP("QINGHE_TEST_PG is not set");
        }
        database = QStringLiteral("qh_test_money_%1").arg(QRandomGenerator::global()->generate64() % 1000000000);
        target << QStringLiteral("--pg") << pgConnInfo(database);
        const Run init = cli(QStringList(target) << QStringLiteral("init"));
        QVERIFY2(init.rc == 0, qPrintable(init.err));
        pg = std::make_unique<Tdm>();
        QVERIFY(pg->ConnToAccount(ConnectionConfig::fromConnInfo(pgConnInfo(database))).ok());
        QVERIFY(TestSql::exec(*pg, QStringLiteral("INSERT INTO ZlCustom (CusCode, CusName, YsMoney, YfMoney)"
                                                  " VALUES ('K00001', '东方商贸', 0, 0)")));
        set = pg.get();
    }
    // Shadows home(), so every call below goes to target, which carries --pg for PostgreSQL.
    auto home = [&target] { return QStringList(target); };
    QVERIFY(TestSql::exec(*set, QStringLiteral("INSERT INTO ZlBank (BankCode, BankName, BankInitMoney, BankMoney)"
                                               " VALUES ('6222-1', '基本户', 100, 0)")));
    // count() here returns the new account's iID, the single value the query gives.
    const int bank = TestSql::count(*set, QStringLiteral("SELECT iID FROM ZlBank WHERE BankCode = '6222-1'"));
    auto bankMoney = [&] {
        return Money::fromVariant(TestSql::scalar(*set, QStringLiteral("SELECT BankMoney FROM ZlBank WHERE iID = ?"), {bank}));
    };
    // %1 is the bank and %2 the raw JSON of the second amount: the string "5-5" is refused, and
    // "10.004" is accepted.
    const QString income = QStringLiteral(R"({"kind": "SRDJ", "person": "张三", "bank": %1, "note": "房租",
        "lines": [{"fee": "房租", "amount": "10.004"}, {"fee": "水电", "amount": %2}]})");
    Run r = cli(home() << QStringLiteral("doc-save")
                       << writeFile(QStringLiteral("bad.json"), income.arg(bank).arg(QStringLiteral("\"5-5\"")).toUtf8()));
    QCOMPARE(r.rc, 1);
    QVERIFY2(r.err.contains(QStringLiteral("不是有效的数字")), qPrintable(r.err));
    r = cli(home() << QStringLiteral("doc-save") << writeFile(QStringLiteral("in.json"), income.arg(bank).arg(QStringLiteral("\"10.004\"")).toUtf8())
                   << QStringLiteral("--audit"));
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    const QString sr = r.out.trimmed();
    QVERIFY(sr.startsWith(QStringLiteral("SR.")));
    // Each line is rounded before the sum: 10.00 + 10.00 = 20.00, where 10.004 + 10.004 = 20.008
    // would round to 20.01. BankMoney started at 0; the 100 sits in BankInitMoney.
    QCOMPARE(bankMoney(), Money::fromString(u"20.00"));
    r = cli(home() << QStringLiteral("cash-show") << sr);
    QVERIFY2(r.rc == 0 && r.out.contains(QStringLiteral("\"billMoney\": \"20")), qPrintable(r.out + r.err));

    r = cli(home() << QStringLiteral("advance-save") << QStringLiteral("--type") << QStringLiteral("received")
                   << QStringLiteral("--partner") << QStringLiteral("K00001") << QStringLiteral("--bank") << QString::number(bank)
                   << QStringLiteral("--amount") << QStringLiteral("500") << QStringLiteral("--person") << QStringLiteral("张三")
                   << QStringLiteral("--audit"));
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    const QString rs = r.out.trimmed();
    QVERIFY(rs.startsWith(QStringLiteral("RS.")));
    // The advance of 500 raises the bank to 520 and the partner's YsMoney to 500.
    QCOMPARE(bankMoney(), Money::fromString(u"520.00"));
    QCOMPARE(Money::fromVariant(TestSql::scalar(*set, QStringLiteral("SELECT YsMoney FROM ZlCustom WHERE CusCode = 'K00001'"))),
             Money::fromInt(500));

    const QStringList opening = {QStringLiteral("opening-save"), QStringLiteral("--type"), QStringLiteral("receivable"),
                                 QStringLiteral("--partner"), QStringLiteral("K00001"), QStringLiteral("--amount"),
                                 QStringLiteral("2000"), QStringLiteral("--person"), QStringLiteral("张三")};
    r = cli(home() << opening);
    QVERIFY2(r.rc == 0 && r.out.startsWith(QStringLiteral("YS.")), qPrintable(r.out + r.err));
    // A second opening balance for the same partner exits 1.
    r = cli(home() << opening);
    QCOMPARE(r.rc, 1);
    QVERIFY2(r.err.contains(QStringLiteral("此往来单位的期初金额已经录入")), qPrintable(r.err));

    r = cli(home() << QStringLiteral("check"));
    QVERIFY2(r.rc == 0, qPrintable(r.out + r.err));
    r = cli(home() << QStringLiteral("doc-cancel") << sr);
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    r = cli(home() << QStringLiteral("advance-cancel") << rs);
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    // With both documents cancelled, the bank is back to zero.
    QCOMPARE(bankMoney(), Money());
    r = cli(home() << QStringLiteral("check"));
    QVERIFY2(r.rc == 0, qPrintable(r.out + r.err));
    // The PostgreSQL set is closed before its database is dropped, and FORCE ends any other
    // sessions.
    if (pg) {
        pg->close();
        pg.reset();
        Connection con;
        QVERIFY(con.open(ConnectionConfig::fromConnInfo(pgConnInfo(QStringLiteral("postgres")))));
        QSqlQuery(con.database()).exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(database));
    }
}

// The shipped flow script (delivery → receipt → cancel → part receipt →
// refused over-payment → advance → receipt from the advance → check) on a
// small demo set of each engine.
void TestCli::collectionFlowScript()
{
    QFETCH(Engine, engine);
    QStringList target;
    QString database;
    if (engine == Engine::PostgreSQL) {
        if (TestDatabases::postgresConnInfo().isEmpty()) {
            if (TestDatabases::ciRequiresPostgres())
                QFAIL("QINGHE_TEST_PG is not set");
            QSKIP("QINGHE_TEST_PG is not set");
        }
        database = QStringLiteral("qh_test_flow_%1").arg(QRandomGenerator::global()->generate64() % 1000000000);
        target << QStringLiteral("--pg") << pgConnInfo(database);
    } else {
        // SQLite runs in a separate home folder, on the set named 演示账套.
        target << QStringLiteral("--home") << m_dir->path() + QStringLiteral("/flow/") << QStringLiteral("--set")
               << QStringLiteral("演示账套");
    }
    Run r = cli(QStringList(target) << QStringLiteral("demo") << QStringLiteral("--docs") << QStringLiteral("10"));
    QVERIFY2(r.rc == 0, qPrintable(r.err));

    QProcess flow;
    // The script gets the tool's path followed by the same target arguments; it must exit 0 within
    // 240 seconds and report the refusal, the settlement from the advance and a check with no
    // discrepancy.
    flow.start(QStringLiteral("bash"), QStringList{SourceTree::path(QStringLiteral("tools/flows/delivery-to-receipt.sh")),
                                                   QStringLiteral(QINGHE_CLI)}
                                           + target);
    QVERIFY(flow.waitForFinished(240000));
    const QString out = QString::fromUtf8(flow.readAllStandardOutput());
    const QString err = QString::fromUtf8(flow.readAllStandardError());
    QVERIFY2(flow.exitStatus() == QProcess::NormalExit && flow.exitCode() == 0, qPrintable(out + err));
    QVERIFY2(out.contains(QStringLiteral("receipt of 40 refused")), qPrintable(out));
    QVERIFY2(out.contains(QRegularExpression(QStringLiteral("from the advance: delivery settled 95"))), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("no discrepancy")), qPrintable(out));

    // Only the PostgreSQL row leaves a database to drop.
    if (!database.isEmpty()) {
        Connection con;
        QVERIFY(con.open(ConnectionConfig::fromConnInfo(pgConnInfo(QStringLiteral("postgres")))));
        QSqlQuery(con.database()).exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(database));
    }
}

// print beside --pdf: one picture per page named after the template, a web
// page and text with every line of the report; without any output it says
// how to call it.
void TestCli::printExports()
{
    QStringList lines;
    // 100 detail rows with amounts 1001 to 1100, enough for at least three pages.
    for (int i = 1; i <= 100; ++i)
        lines << QStringLiteral("[%1, \"6901234567892\"]").arg(1000 + i);
    const QString data = writeFile(QStringLiteral("rows.json"),
                                   QStringLiteral(R"({"主表": [{"BillCode": "SX.20261213-00001"}],
        "从表": {"columns": ["金额", "条码"], "rows": [%1]}})").arg(lines.join(u',')).toUtf8());
    const QString pictures = m_dir->filePath(QStringLiteral("pages"));
    const QString html = m_dir->filePath(QStringLiteral("单据.html"));
    const QString text = m_dir->filePath(QStringLiteral("单据.txt"));
    const QStringList print = home() << QStringLiteral("print") << QStringLiteral("--template")
                                     << SourceTree::path(QStringLiteral("tests/printing/fixtures/small.fr3"))
                                     << QStringLiteral("--data") << data;
    // One call writes the PNG pages, the HTML and the text together.
    Run r = cli(QStringList(print) << QStringLiteral("--png") << pictures << QStringLiteral("--html") << html
                                   << QStringLiteral("--txt") << text);
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    const int pages = int(QDir(pictures).entryList({QStringLiteral("small-*.png")}, QDir::Files).size());
    QVERIFY(pages >= 3);
    // stdout reports the HTML path with the page count that the PNG files show, and the last
    // picture is small-N.png for N pages.
    QVERIFY2(r.out.contains(html + QStringLiteral(": %1 pages").arg(pages)), qPrintable(r.out));
    QVERIFY(QFileInfo::exists(QDir(pictures).filePath(QStringLiteral("small-%1.png").arg(pages))));
    QFile h(html);
    QVERIFY(h.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(h.readAll());
    // Each page is one page div in the HTML and one block between form feeds in the text, so N
    // pages give N − 1 form feeds.
    QCOMPARE(page.count(QStringLiteral("<div class=\"page\"")), pages);
    QVERIFY(page.contains(QStringLiteral("SX.20261213-00001")) && page.contains(QStringLiteral("1100.00")));
    QFile t(text);
    QVERIFY(t.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(t.readAll());
    QCOMPARE(content.count(u'\f') + 1, pages);
    // The first row's amount comes before the last row's, so the rows keep their order.
    QVERIFY(content.indexOf(QStringLiteral("1001.00")) < content.indexOf(QStringLiteral("1100.00")));

    // Without any output option the tool exits 2 and its usage names --png DIR.
    r = cli(print);
    QCOMPARE(r.rc, 2);
    QVERIFY2(r.err.contains(QStringLiteral("--png DIR")), qPrintable(r.err));
}

// print on another paper: the pages are laid out again on it (as the report
// window's page setup does); options that cannot be read are refused.
void TestCli::printPaper()
{
    QStringList lines;
    for (int i = 1; i <= 100; ++i)
        lines << QStringLiteral("[%1, \"6901234567892\"]").arg(1000 + i);
    const QString data = writeFile(QStringLiteral("paper.json"),
                                   QStringLiteral(R"({"主表": [{"BillCode": "SX.20261213-00001"}],
        "从表": {"columns": ["金额", "条码"], "rows": [%1]}})").arg(lines.join(u',')).toUtf8());
    const QStringList print = home() << QStringLiteral("print") << QStringLiteral("--template")
                                     << SourceTree::path(QStringLiteral("tests/printing/fixtures/small.fr3"))
                                     << QStringLiteral("--data") << data;
    // Prints to a PDF with the given paper options and returns the page sizes in points, or an
    // empty list when the tool fails.
    const auto pagesOf = [this, &print](const QString &name, const QStringList &paper) {
        const QString pdf = m_dir->filePath(name);
        const Run r = cli(QStringList(print) << paper << QStringLiteral("--pdf") << pdf);
        return r.rc == 0 ? pdfPages(pdf) : QList<QSizeF>();
    };
    const QList<QSizeF> a4 = pagesOf(QStringLiteral("a4.pdf"), {});
    QVERIFY(!a4.isEmpty());
    // The default paper is A4 portrait, 595 × 842 points.
    QCOMPARE(a4.first().toSize(), QSize(595, 842));
    const QList<QSizeF> turned = pagesOf(QStringLiteral("turned.pdf"), {QStringLiteral("--landscape")});
    QVERIFY(!turned.isEmpty());
    QCOMPARE(turned.first().toSize(), QSize(842, 595));
    // Landscape needs more pages for the same rows.
    QVERIFY(turned.size() > a4.size());
    const QList<QSizeF> a5 = pagesOf(QStringLiteral("a5.pdf"), {QStringLiteral("--paper"), QStringLiteral("A5"),
                                                              QStringLiteral("--margins"), QStringLiteral("5,5,5,5")});
    QVERIFY(!a5.isEmpty());
    // A5 is 420 × 595 points; the margins are given as four numbers.
    QCOMPARE(a5.first().toSize(), QSize(420, 595));
    // A custom 240x140 size comes out wider than it is tall.
    const QList<QSizeF> wide = pagesOf(QStringLiteral("wide.pdf"), {QStringLiteral("--paper"), QStringLiteral("240x140")});
    QVERIFY(!wide.isEmpty());
    QVERIFY(wide.first().width() > wide.first().height());

    // An unknown paper name, two margins instead of four, and margins of 200 on every side each
    // exit 2 with a message.
    for (const QStringList &bad : {QStringList{QStringLiteral("--paper"), QStringLiteral("Z9")},
                                   QStringList{QStringLiteral("--margins"), QStringLiteral("5,5")},
                                   QStringList{QStringLiteral("--margins"), QStringLiteral("200,200,200,200")}}) {
        const Run r = cli(QStringList(print) << bad << QStringLiteral("--pdf") << m_dir->filePath(QStringLiteral("bad.pdf")));
        QVERIFY2(r.rc == 2, qPrintable(bad.join(u' ') + QStringLiteral(": ") + r.err));
        QVERIFY2(!r.err.isEmpty(), qPrintable(bad.join(u' ')));
    }
}

// The test functions run without a GUI application in this process.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
