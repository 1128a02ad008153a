// Grid layout files GridDB/<form>.db: round trip, defaults, damaged files.
#include "core/IniFile.h"
#include "data/Tdm.h"
#include "data/gridlayout/GridLayout.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestGridLayout : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // init points this Tdm's AppPath at the temporary directory, so every grid file the tests read
    // or write lands below it.
    Tdm m_dm;

    // The tests expect a form's layout file at AppPath + "GridDB/" + form + ".db"; this builds
    // that path.
    QString gridFile(const QString &form) const { return m_dir.path() + "/GridDB/" + form + ".db"; }
    static QStringList fieldsOf(const QList<GridColumnLayout> &columns)
    {
        QStringList out;
        for (const GridColumnLayout &c : columns)
            out.append(c.field);
        return out;
    }

private slots:
    // QtTest runs init before each test function. Removing frmTest's file makes each test begin
    // with no saved layout.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_dm.appState().AppPath = m_dir.path() + "/";
        QFile::remove(gridFile("frmTest"));
    }

    void missingFileGivesDefaultWidths()
    {
        // With no file, the requested fields come back in the order asked, each 100 wide and
        // visible.
        const QList<GridColumnLayout> got = m_dm.GetDBGridCol("frmTest", {"SpCode", "SpName", "SpQty"});
        QCOMPARE(got, QList<GridColumnLayout>({{"SpCode", 100, true}, {"SpName", 100, true}, {"SpQty", 100, true}}));
    }

    void roundTrip()
    {
        const QList<GridColumnLayout> saved = {{"SpName", 180, true}, {"SpCode", 80, true},
                                               {"SpNote", 60, false}, {"单据金额", 95, true}};
        QVERIFY(m_dm.SaveDBGridCol("frmTest", saved).ok());
        QVERIFY(QFile::exists(gridFile("frmTest")));
        QCOMPARE(*GridLayout::load(gridFile("frmTest")), saved);
        // The fields are asked for in a different order than they were saved, yet the saved order
        // and widths come back.
        QCOMPARE(m_dm.GetDBGridCol("frmTest", {"SpCode", "SpName", "SpNote", "单据金额"}), saved);

        // Saving again replaces the layout.
        const QList<GridColumnLayout> again = {{"SpCode", 120, false}};
        QVERIFY(m_dm.SaveDBGridCol("frmTest", again).ok());
        // A shorter layout saved second leaves none of the first layout's columns behind.
        QCOMPARE(*GridLayout::load(gridFile("frmTest")), again);
    }

    void gridChangedSinceSaving()
    {
        QVERIFY(m_dm.SaveDBGridCol("frmTest", {{"SpName", 180, true}, {"Dropped", 50, true}, {"SpCode", 80, false}}).ok());
        // Columns are matched by field without regard to case; new ones come
        // last with the default width; columns the grid lost are left out.
        const QList<GridColumnLayout> got = m_dm.GetDBGridCol("frmTest", {"spcode", "NewColumn", "SPNAME"});
        // Each field keeps the spelling the grid asked with, not the spelling stored in the file.
        QCOMPARE(got, QList<GridColumnLayout>({{"SPNAME", 180, true}, {"spcode", 80, false}, {"NewColumn", 100, true}}));
    }

    void damagedLinesAreSkipped()
    {
        QVERIFY(QDir().mkpath(m_dir.path() + "/GridDB"));
        QFile f(gridFile("frmTest"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Other]\nKeep=1\n[DBGridParams]\nColumnCount=5\nColumn1=abc,1,SpCode\nColumn2=90,1,SpName\n"
                "Column3=-5,1,SpQty\nColumn4=70\nColumn5=40,0,A,B\n");
        f.close();
        // Column1's width is not a number, so that line is dropped and SpCode comes back last as a
        // new column. Column3's negative width keeps its place with the default 100. Column4 has
        // no flag or field and is skipped. In Column5 everything after the second comma is the
        // field, so "A,B" survives.
        const QList<GridColumnLayout> got = m_dm.GetDBGridCol("frmTest", {"SpCode", "SpName", "SpQty", "A,B"});
        QCOMPARE(got, QList<GridColumnLayout>({{"SpName", 90, true}, {"SpQty", 100, true}, {"A,B", 40, false},
                                                {"SpCode", 100, true}}));

        // Saving replaces only the layout section.
        QVERIFY(m_dm.SaveDBGridCol("frmTest", got).ok());
        // The [Other] section written by hand is still in the file after the save.
        QCOMPARE(IniFile(gridFile("frmTest")).readString("Other", "Keep"), QStringLiteral("1"));
        QCOMPARE(*GridLayout::load(gridFile("frmTest")), got);
    }

    void fileWithoutSectionGivesDefaults()
    {
        QVERIFY(QDir().mkpath(m_dir.path() + "/GridDB"));
        QFile f(gridFile("frmTest"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file has no [DBGridParams] section and ends in control bytes. Reading it still gives
        // the requested fields with defaults.
        f.write("not an ini file at all\n\x01\x02");
        f.close();
        QCOMPARE(fieldsOf(m_dm.GetDBGridCol("frmTest", {"B", "A"})), QStringList({"B", "A"}));
        QCOMPARE(m_dm.GetDBGridCol("frmTest", {"B"}).first().width, GridLayout::DefaultWidth);
    }

    void formNamesArePlainNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("component name") << "frmSXCHManager" << true;
        QTest::newRow("with underscore and digits") << "frm_List2" << true;
        QTest::newRow("parent folder") << "../SysSet" << false;
        QTest::newRow("absolute path") << "/tmp/x" << false;
        QTest::newRow("empty") << "" << false;
    }

    void formNamesArePlainNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        // Names with a path part, and the empty name, fail the check and are refused by Save. Get
        // then falls back to the default width 100.
        QCOMPARE(GridLayout::isValidFormName(name), valid);
        QCOMPARE(m_dm.SaveDBGridCol(name, {{"A", 10, true}}).ok(), valid);
        QCOMPARE(m_dm.GetDBGridCol(name, {"A"}).first().width, valid ? 10 : 100);
        // The "../SysSet" case must not write a file one level above GridDB.
        QVERIFY(!QFile::exists(m_dir.path() + "/SysSet.db"));
    }
};

QTEST_GUILESS_MAIN(TestGridLayout)
#include "tst_gridlayout.moc"
