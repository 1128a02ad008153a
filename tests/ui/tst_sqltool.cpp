// The SQL tool as the administrator meets it: an empty command is refused
// at the memo, a query fills the grid, a script is asked about first.
#include "ModalDriver.h"
#include "TestDatabases.h"
#include "TestSql.h"
#include "data/Tdm.h"
#include "ui/admin/TfrmSQL.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using TestDatabases::Engine;

class TestSqlTool : public QObject
{
    Q_OBJECT
private slots:
    void queryAndScript();
};

void TestSqlTool::queryAndScript()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    dm.appState().OperatorCode = QStringLiteral("admin");
    TfrmSQL tool(dm);
    {
        // With the memo empty, the click is refused with a single message and nothing is run.
        ModalDriver::MessageDriver messages;
        tool.BitBtn1->click();
        QCOMPARE(messages.seen, QStringList{QStringLiteral("SQL命令不能为空。")});
    }
    tool.mmSQL->setPlainText(QStringLiteral("SELECT DWName FROM ZlDW"));
    tool.BitBtn1->click();
    // The expected row count is read with its own query rather than fixed, so the check holds
    // whatever units the new set already contains.
    const int units = TestSql::scalar(dm, QStringLiteral("SELECT count(*) FROM ZlDW")).toInt();
    QCOMPARE(tool.DBGridEh1->model()->rowCount(), units);

    // RadioButton2 makes the tool execute the text as a script, which it asks about before
    // running.
    tool.RadioButton2->setChecked(true);
    tool.mmSQL->setPlainText(QStringLiteral("INSERT INTO ZlDW (DWName) VALUES ('脚本件')"));
    {
        // A "no" answer leaves ZlDW unchanged and produces only the question, no result message.
        ModalDriver::MessageDriver no({false});
        tool.BitBtn1->click();
        QCOMPARE(no.seen.size(), 1); // the question only
    }
    QCOMPARE(TestSql::scalar(dm, QStringLiteral("SELECT count(*) FROM ZlDW")).toInt(), units);
    {
        // Here the question is answered so the script runs: index 0 is the question and index 1
        // the success message, and ZlDW gains one row.
        ModalDriver::MessageDriver yes;
        tool.BitBtn1->click();
        QCOMPARE(yes.seen.value(1), QStringLiteral("更新成功。"));
    }
    QCOMPARE(TestSql::scalar(dm, QStringLiteral("SELECT count(*) FROM ZlDW")).toInt(), units + 1);
}

QTEST_MAIN(TestSqlTool)
#include "tst_sqltool.moc"
