// The settings dialog: each tab saves what it shows into the file (or the
// company table) and the program's records, and refuses what it must.
#include "ModalDriver.h"
#include "TestDatabases.h"
#include "TestSql.h"
#include "core/SettingsFile.h"
#include "data/Tdm.h"
#include "ui/admin/TfrmSysSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using TestDatabases::Engine;

namespace {

QString iniValue(Tdm &dm, const QString &section, const QString &key)
{
    return SettingsFile(dm.appState().settingsFile()).ini().readString(section, key, QStringLiteral("<none>"));
}

} // namespace

class TestSysSet : public QObject
{
    Q_OBJECT
private slots:
    void companyNeedsAName();
    void companySaved();
    void decimalsWriteFormats();
    void optionsWriteKeysAndRecord();
};

// A name of only spaces is refused. Exactly one message is shown, the dialog stays visible, and
// the seeded company row is left as it was.
void TestSysSet::companyNeedsAName()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    TfrmSysSet dlg(set.dm());
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Spaces rather than an empty string, so the refusal also proves the name is trimmed before
    // the emptiness test.
    dlg.edit(QStringLiteral("edtName"))->setText(QStringLiteral("   "));
    // Set up before the click, so every message raised during the save lands in its seen list,
    // which is then compared whole and in order.
    ModalDriver::MessageDriver messages;
    dlg.btnSave->click();
    QCOMPARE(messages.seen, QStringList{QStringLiteral("企业名称不能为空，这里将作为所有报表的标题信息打印。")});
    QVERIFY(dlg.isVisible()); // stays open at the name
    // The seeded name is still stored, so the refused save wrote nothing to ZlCompany.
    QCOMPARE(TestSql::scalar(set.dm(), QStringLiteral("SELECT CompanyName FROM ZlCompany")).toString(),
             QStringLiteral("我的公司"));
}

void TestSysSet::companySaved()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    TfrmSysSet dlg(set.dm());
    QCOMPARE(dlg.edit(QStringLiteral("edtName"))->text(), QStringLiteral("我的公司"));
    // The padding is expected to be trimmed: both the table and appState must end up holding the
    // name without the surrounding spaces.
    dlg.edit(QStringLiteral("edtName"))->setText(QStringLiteral(" 青禾商贸 "));
    dlg.edit(QStringLiteral("edtPhone"))->setText(QStringLiteral("0571-1234"));
    dlg.edit(QStringLiteral("edtURL"))->setText(QStringLiteral("qinghe.example"));
    ModalDriver::MessageDriver messages;
    dlg.btnSave->click();
    QCOMPARE(messages.seen, QStringList{QStringLiteral("参数已更改成功！")});
    // Accepted shows that the dialog closed through its save path after the success message.
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // Joining the three columns with '|' checks all of them in one query.
    QCOMPARE(TestSql::scalar(set.dm(), QStringLiteral("SELECT CompanyName || '|' || CompanyPhone || '|' || CompanyUrl FROM ZlCompany")).toString(),
             QStringLiteral("青禾商贸|0571-1234|qinghe.example"));
    // The live app state is updated together with the table, so the running program sees the new
    // name and phone without reopening the account set.
    QCOMPARE(set.dm().appState().CompanyName, QStringLiteral("青禾商贸"));
    QCOMPARE(set.dm().appState().CompanyPhone, QStringLiteral("0571-1234"));
}

void TestSysSet::decimalsWriteFormats()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    TfrmSysSet dlg(set.dm());
    // Page 1 holds the decimal combos, and the price combo starts at the seeded two decimals.
    dlg.MainPage->setCurrentIndex(1);
    QCOMPARE(dlg.cbbPrice->currentText(), QStringLiteral("2"));
    // Going by the checks below, index 0 stores the format "0." and index 4 stores "0.0000", so
    // the index matches the number of decimals.
    dlg.cbbCnt->setCurrentIndex(0);
    dlg.cbbMoney->setCurrentIndex(4);
    ModalDriver::MessageDriver messages;
    dlg.btnSave->click();
    // The file and the live settings must agree, so both the FloatSet keys and dm.settings() are
    // checked.
    QCOMPARE(iniValue(set.dm(), QStringLiteral("FloatSet"), QStringLiteral("CountSet")), QStringLiteral("0."));
    QCOMPARE(iniValue(set.dm(), QStringLiteral("FloatSet"), QStringLiteral("MoneySet")), QStringLiteral("0.0000"));
    QCOMPARE(set.dm().settings().CountSet, QStringLiteral("0."));
    // countFormat() is derived from CountSet, and "0." gives zero decimals.
    QCOMPARE(set.dm().settings().countFormat().decimals(), 0);
    QCOMPARE(set.dm().settings().MoneySet, QStringLiteral("0.0000"));
}

void TestSysSet::optionsWriteKeysAndRecord()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    // Captured before the dialog opens, so the later check can show that saving leaves SysTip
    // unchanged in memory.
    const int sysTipBefore = dm.settings().SysTip;
    TfrmSysSet dlg(dm);
    dlg.MainPage->setCurrentIndex(2);
    // The box starts checked, and unchecking it is expected to store SysTip=1, so the box and the
    // key run in opposite directions.
    QVERIFY(dlg.check(QStringLiteral("btnTip"))->isChecked());
    dlg.check(QStringLiteral("btnTip"))->setChecked(false);
    dlg.check(QStringLiteral("btnWarning"))->setChecked(true);
    dlg.check(QStringLiteral("btnSpAutoCode"))->setChecked(false);
    // findText keeps the test independent of where "12" sits in the combo's list.
    dlg.cbbFontSize->setCurrentIndex(dlg.cbbFontSize->findText(QStringLiteral("12")));
    // Checking auto-backup enables the directory edit, which must already hold a path.
    dlg.check(QStringLiteral("btnAutoBackup"))->setChecked(true);
    QVERIFY(dlg.edtAutoDir->isEnabled());
    QVERIFY(!dlg.edtAutoDir->text().isEmpty());
    ModalDriver::MessageDriver messages;
    dlg.btnSave->click();
    QCOMPARE(messages.seen, QStringList{QStringLiteral("参数已更改成功！")});

    // Expected strings under SysSet. SysTip is "1" although btnTip was unchecked.
    const QList<std::pair<const char *, const char *>> written{
        {"SysTip", "1"}, {"StartWarning", "1"}, {"AutoSpCode", "0"}, {"FontSize", "12"}, {"AutoBackup", "1"}};
    for (const auto &[key, value] : written)
        QCOMPARE(iniValue(dm, QStringLiteral("SysSet"), QLatin1String(key)), QLatin1String(value));
    QCOMPARE(dm.settings().StartWarning, 1);
    QCOMPARE(dm.settings().AutoSpCode, 0);
    QCOMPARE(dm.settings().FontSize, 12);
    // SysTip is the one option written to the file but not applied to the live settings.
    QCOMPARE(dm.settings().SysTip, sysTipBefore); // until the next start

    // Opened again, the dialog shows what was saved.
    TfrmSysSet again(dm);
    // A second dialog built on the same state must show the saved choices, so loading reads back
    // what saving wrote.
    again.MainPage->setCurrentIndex(2);
    QVERIFY(!again.check(QStringLiteral("btnTip"))->isChecked());
    QVERIFY(again.check(QStringLiteral("btnWarning"))->isChecked());
    QCOMPARE(again.cbbFontSize->currentText(), QStringLiteral("12"));
}

QTEST_MAIN(TestSysSet)
#include "tst_sysset.moc"
