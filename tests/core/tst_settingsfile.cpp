#include "core/SettingsFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestSettingsFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    static void writeRaw(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray readRaw(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void firstRunWritesExactlyTheCreationValues()
    {
        const QString file = path("first/SysSet.ini");
        QDir().mkpath(path("first"));
        SettingsFile settings(file);
        QVERIFY(settings.createIfMissing(QStringLiteral("/opt/qh/")));
        const QByteArray expected =
            "[FloatSet]\nPriceSet=0.00\nCountSet=0.\nMoneySet=0.00\n"
            "[SysSet]\nShowZero=0\nSpState=0\nUpdataCnt=0\nSavedPopPrint=0\nSaveAndSh=0\nDefaultCK=主仓库\n"
            "DefaultEmp=\nShowBlue=0\nShowGreen=0\nFontSize=8\nifCusPrice=0\nSelectPrice=1\nMultiDB=326\n"
            "OutIfTip=0\nIfZeroStock=0\nNoOutStock=0\nStartWarning=0\nSameRec=0\nIfLogin=0\nAutoBackup=0\n"
            "AutoDir=/opt/qh/Backup\nFirstRun=0\nDBType=326\nAutoSpCode=1\nAutoEmpCode=1\nAutoCusCode=1\n"
            "IfCosPrice=0\nOutCosPrice=1\nSysTip=0\nLastLoginUser=admin\n"
            "[Servercfg]\nLinkFlag=1\nServerIP=127.0.0.1\nLoginNetName=sa\nPWD=\n";
        QCOMPARE(readRaw(file), expected);
        // A second call leaves the file alone.
        QVERIFY(!settings.createIfMissing(QStringLiteral("/elsewhere/")));
        QCOMPARE(readRaw(file), expected);

        const Settings s = settings.load(QStringLiteral("/opt/qh/"));
        QCOMPARE(s.CountSet, QStringLiteral("0."));
        QCOMPARE(s.countFormat().decimals(), 0);
        QCOMPARE(s.OutCosPrice, 1);
        QCOMPARE(s.AutoDir, QStringLiteral("/opt/qh/Backup"));
    }

    void badValuesFallBackToDefaults_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("garbage numbers") << QByteArray("[SysSet]\nFontSize=big\nSysTip=yes\nDBType=12\nOutCosPrice=7\n"
                                                       "[FloatSet]\nCountSet=#.##\n");
        QTest::newRow("missing sections") << QByteArray("[Other]\nFontSize=20\n");
        QTest::newRow("bom and crlf") << QByteArray("\xEF\xBB\xBF[sysset]\r\nFontSize=99\r\n");
        QTest::newRow("binary junk") << QByteArray("\x00\x01\x02[SysSet\n=\n==\n", 16);
    }
    void badValuesFallBackToDefaults()
    {
        QFETCH(QByteArray, content);
        const QString file = path("bad.ini");
        writeRaw(file, content);
        const Settings s = SettingsFile(file).load(QStringLiteral("/h/"));
        QCOMPARE(s.FontSize, 8);
        QCOMPARE(s.SysTip, 0);
        QCOMPARE(s.DBType, int(CodeOff));
        QCOMPARE(s.OutCosPrice, 1);
        QCOMPARE(s.CountSet, QStringLiteral("0.00"));
        QCOMPARE(s.LastLoginUser, QStringLiteral("admin"));
        QCOMPARE(s.Printer, QStringLiteral("请选择打印机"));
        // Loading never rewrites the file.
        QCOMPARE(readRaw(file), content);
    }

    void sectionsMatchWithoutCaseAndValuesKeepUtf8()
    {
        const QString file = path("case.ini");
        writeRaw(file, "[sysset]\nDefaultCK=主仓库\nfontsize=12\n; a comment\n[FloatSet]\nPriceSet=0.0000\n");
        SettingsFile settings(file);
        const Settings s = settings.load(QStringLiteral("/h/"));
        QCOMPARE(s.DefaultCK, QStringLiteral("主仓库"));
        QCOMPARE(s.FontSize, 12);
        QCOMPARE(s.priceFormat().decimals(), 4);

        // Writing one key changes that line only and keeps everything else.
        QVERIFY(settings.ini().writeString(QStringLiteral("SysSet"), QStringLiteral("DefaultEmp"), QStringLiteral("张三")));
        QVERIFY(settings.ini().writeInteger(QStringLiteral("SYSSET"), QStringLiteral("FontSize"), 14));
        QCOMPARE(readRaw(file),
                 QByteArray("[sysset]\nDefaultCK=主仓库\nFontSize=14\nDefaultEmp=张三\n; a comment\n[FloatSet]\nPriceSet=0.0000\n"));
    }

    void editionCodesOnlyFromAnExistingSection()
    {
        const QString file = path("codes.ini");
        writeRaw(file, "[Servercfg]\nDBType=929\n");
        int multi = 0, type = 0;
        SettingsFile(file).readEditionCodes(&multi, &type);
        QCOMPARE(multi, int(CodeOff));
        QCOMPARE(type, int(CodeOff));
        writeRaw(file, "[SysSet]\nDBType=929\n");
        SettingsFile(file).readEditionCodes(&multi, &type);
        QCOMPARE(type, int(CodeOn));
    }
};

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
