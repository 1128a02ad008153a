/*
 * Checks SettingsFile against real files in a QTemporaryDir. The tests cover creating the default
 * SysSet.ini, loading with fallbacks for bad or missing values, case-blind sections with in-place
 * key writes, reading edition codes, and sealing server passwords through SecretBox.
 * createIfMissing(home) writes the defaults once, and load(home) builds Settings without touching
 * the file; home is the prefix for paths such as AutoDir. writeRaw and readRaw bypass SettingsFile
 * so the tests see exact bytes.
 */
#include "core/SecretBox.h"
#include "core/SettingsFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestSettingsFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Paths are relative to m_dir, which lives as long as the test object, so every slot shares
    // one directory.
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    static void writeRaw(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        // On failure, QVERIFY returns from this helper only; the calling slot goes on.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray readRaw(const QString &file)
    {
        QFile f(file);
        // A missing or unreadable file reads as an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void firstRunWritesExactlyTheCreationValues()
    {
        const QString file = path("first/SysSet.ini");
        QDir().mkpath(path("first"));
        SettingsFile settings(file);
        // The first call returns true and writes the file. The string passed in becomes the prefix
        // of AutoDir.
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
        // The first run writes CountSet as "0.", a format with no decimals.
        QCOMPARE(s.CountSet, QStringLiteral("0."));
        QCOMPARE(s.countFormat().decimals(), 0);
        QCOMPARE(s.OutCosPrice, 1);
        QCOMPARE(s.AutoDir, QStringLiteral("/opt/qh/Backup"));
    }

    void badValuesFallBackToDefaults_data()
    {
        QTest::addColumn<QByteArray>("content");
        // DBType=12 is not an accepted code and OutCosPrice=7 is not an accepted value, so both
        // fall back like the unreadable numbers.
        QTest::newRow("garbage numbers") << QByteArray("[SysSet]\nFontSize=big\nSysTip=yes\nDBType=12\nOutCosPrice=7\n"
                                                       "[FloatSet]\nCountSet=#.##\n");
        QTest::newRow("missing sections") << QByteArray("[Other]\nFontSize=20\n");
        QTest::newRow("bom and crlf") << QByteArray("\xEF\xBB\xBF[sysset]\r\nFontSize=99\r\n");
        // The explicit length of 16 keeps the leading zero byte and everything after it in the
        // content.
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
        // Every row must yield these defaults, including "0.00" for CountSet, which differs from
        // the "0." the first run writes.
        QCOMPARE(s.CountSet, QStringLiteral("0.00"));
        QCOMPARE(s.LastLoginUser, QStringLiteral("admin"));
        QCOMPARE(s.Printer, QStringLiteral("请选择打印机"));
        // Loading never rewrites the file.
        QCOMPARE(readRaw(file), content);
    }

    void sectionsMatchWithoutCaseAndValuesKeepUtf8()
    {
        const QString file = path("case.ini");
        // The file uses a lower-case section and key, and has a comment line inside the section.
        writeRaw(file, "[sysset]\nDefaultCK=主仓库\nfontsize=12\n; a comment\n[FloatSet]\nPriceSet=0.0000\n");
        SettingsFile settings(file);
        const Settings s = settings.load(QStringLiteral("/h/"));
        QCOMPARE(s.DefaultCK, QStringLiteral("主仓库"));
        QCOMPARE(s.FontSize, 12);
        QCOMPARE(s.priceFormat().decimals(), 4);

        // Writing one key changes that line only and keeps everything else.
        QVERIFY(settings.ini().writeString(QStringLiteral("SysSet"), QStringLiteral("DefaultEmp"), QStringLiteral("张三")));
        // FontSize replaces the existing fontsize line in place, using the caller's spelling. The
        // new DefaultEmp was placed after the section's last key, ahead of the comment.
        QVERIFY(settings.ini().writeInteger(QStringLiteral("SYSSET"), QStringLiteral("FontSize"), 14));
        QCOMPARE(readRaw(file),
                 QByteArray("[sysset]\nDefaultCK=主仓库\nFontSize=14\nDefaultEmp=张三\n; a comment\n[FloatSet]\nPriceSet=0.0000\n"));
    }

    void editionCodesOnlyFromAnExistingSection()
    {
        const QString file = path("codes.ini");
        // A DBType outside [SysSet] is ignored and both outputs are set to CodeOff. 929 under
        // [SysSet] gives CodeOn.
        writeRaw(file, "[Servercfg]\nDBType=929\n");
        int multi = 0, type = 0;
        SettingsFile(file).readEditionCodes(&multi, &type);
        QCOMPARE(multi, int(CodeOff));
        QCOMPARE(type, int(CodeOff));
        writeRaw(file, "[SysSet]\nDBType=929\n");
        SettingsFile(file).readEditionCodes(&multi, &type);
        QCOMPARE(type, int(CodeOn));
    }

    // Server passwords never reach the file in the clear, read back
    // unchanged (Chinese too), older Base64 values still open, the lookup
    // password goes when the lookup is no longer the chosen way, and the key
    // file is its owner's alone.
    void serverPasswordsAreSealed()
    {
        QDir().mkpath(path("net"));
        const QString file = path("net/SysSet.ini");
        // The old form stores PWD as plain Base64 of the UTF-8 text, and loading still decodes it.
        writeRaw(file, "[Servercfg]\nLinkFlag=1\nPWD=" + QByteArray("旧密码").toBase64() + "\n");
        SettingsFile settings(file);
        QCOMPARE(settings.loadServerConfig().PWD, QStringLiteral("旧密码"));

        ServerConfig c;
        c.LinkFlag = 2;
        c.WanUser = QStringLiteral("shop");
        c.WanPsw = QStringLiteral("查询口令");
        c.ServerPort = QStringLiteral("5432");
        c.LoginNetName = QStringLiteral("qinghe");
        c.PWD = QStringLiteral("服务器密码 9");
        QString error;
        QVERIFY2(settings.saveServerConfig(c, &error), qPrintable(error));
        const QByteArray raw = readRaw(file);
        // Neither secret may appear in the file as UTF-8 or as its Base64.
        for (const QString &secret : {c.PWD, c.WanPsw}) {
            QVERIFY(!raw.contains(secret.toUtf8()));
            QVERIFY(!raw.contains(secret.toUtf8().toBase64()));
        }
        QVERIFY(raw.contains("PWD=enc1:"));
        ServerConfig back = settings.loadServerConfig();
        QCOMPARE(back.PWD, c.PWD);
        QCOMPARE(back.WanPsw, c.WanPsw);
        QCOMPARE(back.WanUser, c.WanUser);
        QCOMPARE(back.LinkFlag, 2);
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // The key file named by SecretBox::keyFileFor must grant group and others nothing, yet
        // stay readable by its owner.
        QCOMPARE(QFile::permissions(SecretBox::keyFileFor(file)) & others, QFileDevice::Permissions());
        QVERIFY(QFile::permissions(SecretBox::keyFileFor(file)) & QFileDevice::ReadOwner);

        // Switching LinkFlag from 2 to 1 drops the stored WanPsw but keeps WanUser and PWD.
        c.LinkFlag = 1;
        c.ServerIP = QStringLiteral("10.0.0.5");
        QVERIFY2(settings.saveServerConfig(c, &error), qPrintable(error));
        back = settings.loadServerConfig();
        QCOMPARE(back.WanPsw, QString());
        QCOMPARE(back.WanUser, QStringLiteral("shop"));
        QCOMPARE(back.ServerIP, QStringLiteral("10.0.0.5"));
        QCOMPARE(back.PWD, c.PWD);

        // Another installation's key opens nothing, and shows no bytes.
        QVERIFY(QFile::remove(SecretBox::keyFileFor(file)));
        QCOMPARE(settings.loadServerConfig().PWD, QString());
    }
};

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
