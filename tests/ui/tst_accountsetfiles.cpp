// The 系统管理 items that work on the account-set file, driven as an
// operator does: the file dialog, the question, the closing message.
#include "ModalDriver.h"
#include "TestDatabases.h"
#include "TestSql.h"
#include "data/Tdm.h"
#include "data/sql/Statements.h"
#include "ui/admin/AccountSetFileActions.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using ModalDriver::answer;
using ModalDriver::whenModal;
using TestDatabases::Engine;

namespace {

// Types `path` into the next file dialog and accepts it.
void chooseInFileDialog(const QString &path, QString *title)
{
    // The handler is in place before the action that opens the dialog. It records the title so
    // callers can tell which dialog came up, then selects the path and accepts.
    whenModal("QFileDialog", [path, title](QWidget *w) {
        auto *dlg = static_cast<QFileDialog *>(w);
        *title = dlg->windowTitle();
        dlg->selectFile(path);
        // accept is invoked by name through the meta-object system, which ends the dialog's modal
        // loop as an accepted dialog.
        QMetaObject::invokeMethod(dlg, "accept");
    });
}

// Counts the marker unit the backup test inserts after backing up: 1 means the current data is
// open, 0 means the backup's.
int unitCount(Tdm &dm)
{
    return TestSql::scalar(dm, QStringLiteral("SELECT count(*) FROM ZlDW WHERE DWName = '测试件'")).toInt();
}

} // namespace

class TestAccountSetFiles : public QObject
{
    Q_OBJECT
private slots:
    void backupThenRestoreThroughTheDialogs();
    void networkEditionOnlySaysSo_data();
    void networkEditionOnlySaysSo();
};

void TestAccountSetFiles::backupThenRestoreThroughTheDialogs()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    QTemporaryDir out;
    QStringList seen;
    QString title;

    // Given without an extension; the check below finds the file with .db added.
    chooseInFileDialog(out.filePath(QStringLiteral("月底")), &title);
    answer(true, &seen);
    AccountSetFileActions::backup(dm, nullptr);
    QCOMPARE(title, QStringLiteral("备份当前帐套"));
    QCOMPARE(seen.value(0), QStringLiteral("已成功备份当前账套。"));
    QVERIFY(QFileInfo::exists(out.filePath(QStringLiteral("月底.db"))));

    // The same name again: refused, the first copy stays.
    seen.clear();
    chooseInFileDialog(out.filePath(QStringLiteral("月底.db")), &title);
    answer(true, &seen);
    AccountSetFileActions::backup(dm, nullptr);
    QCOMPARE(seen.value(0), QStringLiteral("数据备份失败，可能指定目录下已存在相同文件名的数据文件。"));

    // The marker row exists only after the backup, so restoring that backup must take it away.
    QVERIFY(Sql::run(dm.ADOCon(), QStringLiteral("INSERT INTO ZlDW (DWName) VALUES ('测试件')")));
    // Restore, saying no to the question first: nothing changes.
    chooseInFileDialog(out.filePath(QStringLiteral("月底.db")), &title);
    {
        // One "no" answer: the only question is declined and no closing message follows.
        ModalDriver::MessageDriver no({false});
        AccountSetFileActions::restore(dm, nullptr);
        QCOMPARE(no.seen.size(), 1);
    }
    QCOMPARE(title, QStringLiteral("恢复当前帐套文件"));
    QCOMPARE(unitCount(dm), 1);

    chooseInFileDialog(out.filePath(QStringLiteral("月底.db")), &title);
    // Two "yes" answers: one for the question and one for the closing message that asks for a
    // restart.
    ModalDriver::MessageDriver yes({true, true});
    AccountSetFileActions::restore(dm, nullptr);
    QCOMPARE(yes.seen.size(), 2);
    QVERIFY2(yes.seen.value(1).startsWith(QStringLiteral("数据恢复成功，请重新启动本软件。")), qPrintable(yes.seen.join(u'|')));
    // 0: the open Tdm now reads the restored file, which predates the marker.
    QCOMPARE(unitCount(dm), 0);
}

void TestAccountSetFiles::networkEditionOnlySaysSo_data()
{
    // action indexes the array in networkEditionOnlySaysSo: 0 is backup, 1 restore, 2 compact.
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("notice");
    QTest::newRow("backup") << 0 << "提示：网络版请联系管理员在服务器端的帐套管理程序中备份帐套信息。";
    QTest::newRow("restore") << 1 << "提示：网络版请联系管理员在服务器端的帐套管理程序中做帐套恢复。";
    QTest::newRow("compact") << 2 << "提示：网络版请联系管理员在服务器端的帐套管理程序中做帐套优化。";
}

void TestAccountSetFiles::networkEditionOnlySaysSo()
{
    QFETCH(int, action);
    QFETCH(QString, notice);
    QH_OPEN_ACCOUNT_SET(set, Engine::PostgreSQL);
    QStringList seen;
    answer(true, &seen);
    // backup is wrapped because its result is checked to be false; restore and compact convert
    // straight to the std::function.
    const std::array<std::function<void(Tdm &, QWidget *)>, 3> run{
        [](Tdm &dm, QWidget *parent) { QVERIFY(!AccountSetFileActions::backup(dm, parent)); },
        &AccountSetFileActions::restore, &AccountSetFileActions::compact};
    run[action](set.dm(), nullptr);
    // The notice is the one and only message shown.
    QCOMPARE(seen, QStringList{notice});
}

QTEST_MAIN(TestAccountSetFiles)
#include "tst_accountsetfiles.moc"
