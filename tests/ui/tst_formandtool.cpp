// The same document entered in the entry form and given to `qinghe-cli
// doc-save` is stored the same, header and lines, column by column: the
// partner's discount rate becomes the default discount of a goods line in
// both, the kind's price and the default warehouse are filled in both, and
// a value typed (or given in the JSON) wins over the default in both.
// Here rather than in tests/cli because it drives the real form.
#include "../domain/DocumentFixture.h"

#include "core/IniFile.h"
#include "ui/documents/DocKindInclude.h"
#include "ui/documents/EntryGrid.h"
#include "ui/documents/TfrmSXCHBill.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using TestDatabases::Engine;

namespace {

// Rejects the next message box ("是否审核？" after a save: no).
void declineNextMessage()
{
    auto *timer = new QTimer(qApp);
    auto *clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, clock] {
        QWidget *w = QApplication::activeModalWidget();
        const bool found = w && w->inherits("TfrmMsgDialog");
        if (found || clock->elapsed() > 5000) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            if (found)
                static_cast<QDialog *>(w)->reject();
        }
    });
    timer->start();
}

struct Run
{
    int rc = -1;
    QString out, err;
};

Run cli(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QINGHE_PASSWORD"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QINGHE_CLI), args);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The tool's arguments that open the fixture's account set.
QStringList target(TestDatabases::AccountSet &set)
{
    QStringList args{QStringLiteral("--home"), set.dm().appState().AppPath};
    if (set.engine() == Engine::PostgreSQL) {
        QString info = TestDatabases::postgresConnInfo();
        info.replace(QRegularExpression(QStringLiteral("dbname=\\S+")), QString());
        args << QStringLiteral("--pg") << info.simplified() + QStringLiteral(" dbname=") + set.config().database;
    }
    return args;
}

// Every column of the rows `sql` selects, but those that differ by nature
// between two saves (the number, the times, generated IDs).
QList<QVariantMap> rows(Tdm &dm, const QString &sql, const QString &billCode)
{
    static const QStringList skipped = {QStringLiteral("billcode"), QStringLiteral("inputdate"),
                                        QStringLiteral("lastdate"), QStringLiteral("id")};
    QSqlQuery q = dm.query();
    q.prepare(sql);
    q.addBindValue(billCode);
    QList<QVariantMap> out;
    if (!q.exec())
        return out;
    while (q.next()) {
        QVariantMap row;
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            if (!skipped.contains(r.fieldName(i).toLower()))
                row.insert(r.fieldName(i).toLower(), q.value(i).toString().trimmed());
        out.append(row);
    }
    return out;
}

} // namespace

class TestFormAndTool : public QObject
{
    Q_OBJECT
private slots:
    void sameDocument_data() { TestDatabases::engineRows(); }
    void sameDocument();
};

void TestFormAndTool::sameDocument()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(DocumentFixture::seedMasterData(dm));
    QVERIFY(TestSql::exec(dm, QStringLiteral("UPDATE ZlCustom SET CusPrice = ? WHERE CusCode = 'K00001'"),
                                  {Money::fromString(u"0.9").toVariant()}));
    // The default warehouse, for the form here and for the tool in SysSet.ini.
    dm.settings().DefaultCK = QStringLiteral("分仓库");
    QVERIFY(IniFile(dm.appState().AppPath + QStringLiteral("SysSet.ini"))
                .writeString(QStringLiteral("SysSet"), QStringLiteral("DefaultCK"), QStringLiteral("分仓库")));
    // The tool acts as the signed-in admin.
    dm.appState().OperatorName = QStringLiteral("超级管理员");

    // The form: the customer, two goods chosen; a quantity typed on each,
    // and on the second a price and a discount typed over the defaults.
    QString formCode;
    {
        TfrmSXCHBill form(dm);
        QVERIFY(form.prepareAdd());
        QCOMPARE(form.warehouseId(), DocumentFixture::SecondWarehouse);
        form.edtEmp->setText(QStringLiteral("张三"));
        form.edtRemark->setText(QStringLiteral("同一张单"));
        form.setPartner(QStringLiteral("K00001"));
        QList<GoodsPick> picks;
        for (const char *code : {"S00001", "S00002"})
            picks.append(*EntryLookups::goods(dm, QString::fromLatin1(code)).value());
        form.FillSpToGrid(picks, QStringLiteral("SX"), form.warehouseId());
        EntryLines &l = form.lines();
        const Settings &s = dm.settings();
        l.setText(0, EntryField::Qty, QStringLiteral("3"), s);
        l.setText(1, EntryField::Qty, QStringLiteral("2"), s);
        l.setText(1, EntryField::Price, QStringLiteral("7.5"), s);
        l.setText(1, EntryField::Discount, QStringLiteral("1"), s);
        form.linesModel()->reload();
        declineNextMessage();
        form.btnSaveClick();
        formCode = form.storedBillCode();
    }
    QVERIFY(!formCode.isEmpty());

    // The tool: the same, the first line with nothing but its quantity.
    QTemporaryDir dir;
    QFile json(dir.filePath(QStringLiteral("doc.json")));
    QVERIFY(json.open(QIODevice::WriteOnly));
    json.write(R"({"kind": "SXCH", "partner": "K00001", "person": "张三", "note": "同一张单",
        "lines": [{"goods": "S00001", "qty": 3}, {"goods": "S00002", "qty": "2", "price": "7.5", "jk": 1}]})");
    json.close();
    const Run r = cli(target(set) << QStringLiteral("doc-save") << json.fileName());
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    const QString toolCode = r.out.trimmed();
    QVERIFY(toolCode.startsWith(QStringLiteral("SX.")) && toolCode != formCode);

    const QString header = QStringLiteral("SELECT * FROM SXCH WHERE BillCode = ?");
    const QString lines = QStringLiteral("SELECT * FROM SXCH_2 WHERE BillCode = ? ORDER BY SH");
    const QList<QVariantMap> formHeader = rows(dm, header, formCode);
    QCOMPARE(formHeader.size(), 1);
    QCOMPARE(rows(dm, header, toolCode), formHeader);
    const QList<QVariantMap> formLines = rows(dm, lines, formCode);
    QCOMPARE(formLines.size(), 2);
    QCOMPARE(rows(dm, lines, toolCode), formLines);
    // The defaults that were taken: the partner's discount and the selling
    // price on the first line, the warehouse from the settings.
    QCOMPARE(Money::fromString(formLines.at(0).value(QStringLiteral("jk")).toString()).toString(-1), QStringLiteral("0.9"));
    QCOMPARE(Money::fromString(formLines.at(0).value(QStringLiteral("spprice")).toString()).toString(-1), QStringLiteral("12"));
    QCOMPARE(Money::fromString(formLines.at(1).value(QStringLiteral("jk")).toString()).toString(-1), QStringLiteral("1"));
    QCOMPARE(formHeader.at(0).value(QStringLiteral("ckid")).toInt(), DocumentFixture::SecondWarehouse);
}

QTEST_MAIN(TestFormAndTool)
#include "tst_formandtool.moc"
