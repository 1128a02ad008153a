// The server settings dialog: each way shows only its fields, refuses the
// field that is wrong (staying open, focus there) and saves what it shows.
#include "ModalDriver.h"
#include "core/SettingsFile.h"
#include "ui/admin/TfrmNetConfig.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

// Each slot works on SysSet.ini in a temporary directory that lives as long as the test object.
// init removes the file before each slot, so every slot starts with no settings.
class TestNetConfig : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString iniFile() const { return m_dir.filePath(QStringLiteral("SysSet.ini")); }

private slots:
    void init() { QFile::remove(iniFile()); }

    void newSettingsOfferPostgresDefaults()
    {
        TfrmNetConfig d(iniFile());
        d.show();
        QVERIFY(d.btnLan->isChecked());
        QCOMPARE(d.edtIP->text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(d.edtPort->text(), QStringLiteral("5432"));
        QCOMPARE(d.edtName->text(), QStringLiteral("sa"));
        QVERIFY(d.edtIP->isVisible());
        QVERIFY(!d.edtWanUser->isVisible());
        QCOMPARE(d.edtPwd->echoMode(), QLineEdit::Password);
        QCOMPARE(d.edtWanPSW->echoMode(), QLineEdit::Password);
        QVERIFY(!d.moreShown());
        d.BitBtn1->click();
        QVERIFY(d.moreShown());
        d.btnWan->setChecked(true);
        QVERIFY(d.edtWanUser->isVisible());
        QVERIFY(!d.edtIP->isVisible());
    }

    void refusals_data()
    {
        // way 1, 2 and 3 check btnLan, btnWan and btnYun; field is the object name of the edit
        // that is spoiled.
        QTest::addColumn<int>("way");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        QTest::newRow("no address") << 1 << "edtIP" << "服务器名或IP地址不能为空。";
        QTest::newRow("no port") << 1 << "edtPort" << "请输入服务器端口号。";
        QTest::newRow("port not a number") << 3 << "edtPort" << "服务器端口号必须是 1 到 65535 之间的整数。";
        QTest::newRow("no login") << 1 << "edtName" << "数据库用户名不能为空。默认为：sa";
        QTest::newRow("no lookup user") << 2 << "edtWanUser" << "请输入青禾IP精灵的用户名。";
        QTest::newRow("no lookup password") << 2 << "edtWanPSW" << "请输入青禾IP精灵的验证密码。";
    }
    void refusals()
    {
        QFETCH(int, way);
        QFETCH(QString, field);
        QFETCH(QString, message);
        TfrmNetConfig d(iniFile());
        d.show();
        (way == 2 ? d.btnWan : way == 3 ? d.btnYun : d.btnLan)->setChecked(true);
        // The lookup user and password are filled for every way, so only the spoiled field can be
        // refused.
        d.edtWanUser->setText(QStringLiteral("shop"));
        d.edtWanPSW->setText(QStringLiteral("pw"));
        auto *edit = d.findChild<QLineEdit *>(field);
        QVERIFY(edit);
        // The field is emptied, except for the port on way 3, which gets "54x" so that the integer
        // range check refuses it.
        edit->setText(field == QLatin1String("edtPort") && way == 3 ? QStringLiteral("54x") : QString());
        QString title, text;
        // Captures the title and text of the next message box, which is raised by the click below.
        ModalDriver::answerMessage(&title, &text);
        d.btnYes->click();
        QCOMPARE(title, QStringLiteral("系统警告"));
        QCOMPARE(text, message);
        // A refusal keeps the dialog open, puts focus on the wrong field and writes no file.
        QVERIFY(d.isVisible());
        QCOMPARE(d.focusWidget(), edit);
        QVERIFY(!QFile::exists(iniFile()));
    }

    void savesTheChosenWay()
    {
        TfrmNetConfig d(iniFile());
        d.show();
        // The address has spaces around it; the stored ServerIP is trimmed.
        d.edtIP->setText(QStringLiteral(" 192.168.1.20 "));
        d.edtPort->setText(QStringLiteral("5433"));
        d.edtName->setText(QStringLiteral("qinghe"));
        d.edtPwd->setText(QStringLiteral("秘密"));
        QString title, text;
        ModalDriver::answerMessage(&title, &text);
        d.btnYes->click();
        QCOMPARE(text, QStringLiteral("服务器配置信息保存成功，请重新启动本软件。"));
        QCOMPARE(d.result(), int(QDialog::Accepted));
        const ServerConfig c = SettingsFile(iniFile()).loadServerConfig();
        // btnLan, left checked by default, is saved as LinkFlag 1.
        QCOMPARE(c.LinkFlag, 1);
        QCOMPARE(c.ServerIP, QStringLiteral("192.168.1.20"));
        QCOMPARE(c.ServerPort, QStringLiteral("5433"));
        QCOMPARE(c.LoginNetName, QStringLiteral("qinghe"));
        QCOMPARE(c.PWD, QStringLiteral("秘密"));

        // Shown again, the dialog holds what was saved.
        TfrmNetConfig again(iniFile());
        // A new dialog on the same file loads what was saved, the password included.
        QCOMPARE(again.edtPwd->text(), QStringLiteral("秘密"));
        QCOMPARE(again.edtPort->text(), QStringLiteral("5433"));
    }
};

QTEST_MAIN(TestNetConfig)
#include "tst_netconfig.moc"
