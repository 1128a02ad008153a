// The account-set chooser: lists the sets, chooses one, creates one through
// its dialog and deletes one after the question and the masked password box.
#include "ModalDriver.h"
#include "TestDatabases.h"
#include "data/AccountSetFiles.h"
#include "domain/operators/PasswordHash.h"
#include "ui/login/TfrmAddDB.h"
#include "ui/login/TfrmSelectDB.h"

#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

class TestSelectDB : public QObject
{
    Q_OBJECT
private slots:
    // Lowering the password hash strength once, before any slot runs, keeps cheap the hashing done
    // when a set is created with a password and when that password is checked on deletion.
    void initTestCase() { PasswordHash::setStrength(PasswordHash::Strength::Minimum); }

    void chooseCreateDelete()
    {
        // TempHome gives the chooser its own application path, so the list is expected to hold
        // only the default set and the created set's file is written under that path.
        TestDatabases::TempHome home;
        TfrmSelectDB chooser(AccountSetList::standAlone(home.appPath()));
        QVERIFY(chooser.loadList());
        QCOMPARE(chooser.DBGrid1->rowCount(), 1);
        QCOMPARE(chooser.DBGrid1->item(0, 0)->text(), QStringLiteral("默认账套"));
        QVERIFY(chooser.btnNew->isVisibleTo(&chooser));

        // A new set through its dialog; the list shows it afterwards.
        ModalDriver::MessageDriver messages;
        // The handler is registered before btnNewClick because that call opens TfrmAddDB modally;
        // the handler fills name, password "pw" and note from inside the dialog and confirms it,
        // so btnNewClick can return with the set created.
        ModalDriver::whenModal("TfrmAddDB", [](QWidget *w) {
            auto *add = static_cast<TfrmAddDB *>(w);
            add->edtName->setText(QStringLiteral("二店"));
            add->edtPWD->setText(QStringLiteral("pw"));
            add->mmNote->setPlainText(QStringLiteral("分店账套"));
            add->btnYesClick();
        });
        chooser.btnNewClick();
        // Two rows now: the default set plus "二店", read again after the dialog closed.
        QCOMPARE(chooser.DBGrid1->rowCount(), 2);
        // The MessageDriver keeps every message in order; index 0 is the creation notice, so the
        // deletion's question and result are expected at 1 and 2.
        QCOMPARE(messages.seen.value(0), QStringLiteral("建立账套成功。"));
        // The file path is derived from the same application path and set name, so its removal can
        // be checked after deletion.
        const QString path = AccountSetFiles::accountSetPath(home.appPath(), QStringLiteral("二店"));
        QVERIFY(QFile::exists(path));

        // Deleting asks, then takes the password in a masked box.
        const auto rowOf = [&chooser](const QString &name) {
            // Exact match on the set's name; the lambda returns -1 when the name is not listed.
            const auto found = chooser.DBGrid1->findItems(name, Qt::MatchExactly);
            return found.isEmpty() ? -1 : found.constFirst()->row();
        };
        chooser.DBGrid1->selectRow(rowOf(QStringLiteral("二店")));
        QLineEdit::EchoMode echo = QLineEdit::Normal;
        // The password box is answered with the "pw" given at creation; its echo mode is captured
        // before accepting so the test can show the typed password was masked.
        ModalDriver::whenModal("QInputDialog", [&echo](QWidget *w) {
            auto *box = static_cast<QInputDialog *>(w);
            echo = box->textEchoMode();
            box->setTextValue(QStringLiteral("pw"));
            box->accept();
        });
        chooser.btnDelClick();
        QCOMPARE(echo, QLineEdit::Password);
        // The question names the selected set in brackets, showing that the row picked through
        // rowOf is the one being deleted.
        QCOMPARE(messages.seen.value(1), QStringLiteral("是否真的要删除当前选中的账套文件：[ 二店 ]"));
        QCOMPARE(messages.seen.value(2), QStringLiteral("该账套已删除。"));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(chooser.DBGrid1->rowCount(), 1);

        // With the created set gone, the default set is chosen and entered; CanLogin and
        // chosenName report that choice.
        chooser.DBGrid1->selectRow(rowOf(QStringLiteral("默认账套")));
        chooser.btnInClick();
        QVERIFY(chooser.CanLogin());
        QCOMPARE(chooser.chosenName(), QStringLiteral("默认账套"));
    }
};

QTEST_MAIN(TestSelectDB)
#include "tst_selectdb.moc"
