/*
 * Checks, on each engine that engineRows supplies, that a newly opened account set matches the
 * description in Schema::accountSetTables, and that SchemaBuilder repairs sets that fall short of
 * it. Each engine-bound test opens a fresh set through QH_OPEN_ACCOUNT_SET and runs SQL on the
 * connection from set.dm(). missingParts reports what the database lacks as a list of messages.
 * addMissingIndexes and addMissingTablesAndColumns are called more than once to show that a second
 * call succeeds and changes nothing. The last two tests need no database: they exercise Dialect
 * date parsing and the description's name lookups.
 */
#include "EngineRows.h"
#include "TestDatabases.h"

#include "data/schema/SchemaBuilder.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using TestDatabases::Engine;
using TestDatabases::engineRows;

class TestSchema : public QObject
{
    Q_OBJECT
private slots:

    // Each engine-bound test has a _data twin that fills the engine column from engineRows, so
    // QFETCH(Engine, engine) runs the test once per engine row.
    void everyTableAndColumnExists_data() { engineRows(); }
    void everyTableAndColumnExists()
    {
        QFETCH(Engine, engine);
        QH_OPEN_ACCOUNT_SET(set, engine);
        // missingParts compares the live connection with the whole description; an empty list
        // means every table and column exists, and on failure the joined messages become the
        // failure text.
        const QStringList missing = SchemaBuilder::missingParts(set.dm().ADOCon(), set.dm().dialect(),
                                                                Schema::accountSetTables());
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
        // Pins the size of the description: adding or removing a table in Schema::accountSetTables
        // makes this count fail until it is changed to match.
        QCOMPARE(Schema::accountSetTables().size(), 53);

        // The initial rows: the administrator with every right, the company row.
        QSqlQuery q = set.dm().query();
        // The seed data must hold at least one row for the admin user with CanPop set to 1;
        // count(*) without GROUP BY yields one row, so next() fails only if the query itself
        // failed.
        QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM ZlUserModule WHERE UserCode='admin' AND CanPop=1")));
        QVERIFY(q.next());
        QVERIFY(q.value(0).toInt() > 0);
        // The company name comes from the application state loaded with the set, so an empty name
        // means the company row was not read.
        QVERIFY(!set.dm().appState().CompanyName.isEmpty());
    }

    void moneyRoundTripsExactly_data() { engineRows(); }
    void moneyRoundTripsExactly()
    {
        QFETCH(Engine, engine);
        QH_OPEN_ACCOUNT_SET(set, engine);
        const QStringList values = {"0.0001", "-0.0001", "0.1", "1234567.8901", "-98765432109.9999",
                                    "987654321098.7654", "0.3"};
        QSqlQuery q = set.dm().query();
        // ZlBank is emptied first so that the row count and the SUM below see only the seven
        // amounts inserted here.
        QVERIFY(q.exec(QStringLiteral("DELETE FROM ZlBank"))); // only these amounts, not the set's cash account
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO ZlBank (BankName, BankInitMoney) VALUES (:n, :m)")));
        for (const QString &v : values) {
            q.bindValue(QStringLiteral(":n"), v);
            // The name column carries the literal text and the amount column its Money value, so
            // each row holds its own expected value for the read-back comparison.
            q.bindValue(QStringLiteral(":m"), Money::fromString(v).toVariant());
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        }
        QVERIFY(q.exec(QStringLiteral("SELECT BankName, BankInitMoney FROM ZlBank")));
        int rows = 0;
        while (q.next()) {
            // Each amount read back must equal the Money parsed from its name: the row named
            // -98765432109.9999 must return exactly that, with no floating-point rounding in
            // between.
            QCOMPARE(Money::fromVariant(q.value(1)), Money::fromString(q.value(0).toString()));
            ++rows;
        }
        QCOMPARE(rows, values.size());
        // Sums in the database stay exact to the cent for ordinary amounts.
        QVERIFY(q.exec(QStringLiteral("SELECT SUM(BankInitMoney) FROM ZlBank WHERE BankName IN ('0.1', '0.3')")));
        QVERIFY(q.next());
        // 0.1 plus 0.3 must come back as exactly 0.4000, which toString shows with four decimal
        // places; a binary floating-point sum could drift from it.
        QCOMPARE(Money::fromVariant(q.value(0)).toString(), QStringLiteral("0.4000"));
    }

    void billCodeIsUniquePerHeaderTable_data() { engineRows(); }
    void billCodeIsUniquePerHeaderTable()
    {
        QFETCH(Engine, engine);
        QH_OPEN_ACCOUNT_SET(set, engine);
        QSqlQuery q = set.dm().query();
        QVERIFY(q.exec(QStringLiteral("INSERT INTO SXCH (BillCode) VALUES ('SX.20160315-00001')")));
        // The same BillCode a second time must be refused by the header table's unique constraint.
        QVERIFY(!q.exec(QStringLiteral("INSERT INTO SXCH (BillCode) VALUES ('SX.20160315-00001')")));
    }

    // A set made before an index was added to the description gets it when
    // it is opened; a complete set is left alone.
    void openingAddsMissingIndexes_data() { engineRows(); }
    void openingAddsMissingIndexes()
    {
        QFETCH(Engine, engine);
        QH_OPEN_ACCOUNT_SET(set, engine);
        const auto indexCount = [&set] {
            QSqlQuery q = set.dm().query();
            const bool pg = set.dm().dialect().isPostgres();
            // PostgreSQL folds unquoted identifiers to lower case, so its catalog is searched on
            // the lowered name, while sqlite_master keeps the name as it was written.
            q.exec(pg ? QStringLiteral("SELECT count(*) FROM pg_indexes WHERE lower(indexname) = 'ix_zlspinfo_6'")
                      : QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'IX_ZlSpInfo_6'"));
            // -1 marks a catalog query that failed, so it cannot be mistaken for a count of 0 or
            // 1.
            return q.next() ? q.value(0).toInt() : -1;
        };
        QCOMPARE(indexCount(), 1);
        QSqlQuery q = set.dm().query();
        QVERIFY(q.exec(QStringLiteral("DROP INDEX IX_ZlSpInfo_6")));
        QCOMPARE(indexCount(), 0);
        // After the drop, one call must put the index back, and the second call must succeed and
        // still leave exactly one, so repeated opening does not duplicate indexes.
        QVERIFY(SchemaBuilder::addMissingIndexes(set.dm().ADOCon(), set.dm().dialect(), Schema::accountSetTables()));
        QCOMPARE(indexCount(), 1);
        QVERIFY(SchemaBuilder::addMissingIndexes(set.dm().ADOCon(), set.dm().dialect(), Schema::accountSetTables()));
        QCOMPARE(indexCount(), 1);
        if (engine != Engine::SQLite)
            return;
        // SQLite: an index made to an older definition (narrower) is made
        // again to the current one; a set already current is left alone
        // (no index made again: their pages stay where they are).
        const auto indexes = [&set] {
            QSqlQuery q = set.dm().query();
            // Indexes SQLite makes for UNIQUE or PRIMARY KEY constraints have no sql text, so only
            // indexes created by statements are listed; rootpage shows whether an index was
            // rebuilt.
            q.exec(QStringLiteral("SELECT name, rootpage, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"
                                  " ORDER BY name"));
            QStringList out;
            while (q.next())
                out.append(q.value(0).toString() + u' ' + q.value(1).toString() + u' ' + q.value(2).toString());
            return out;
        };
        const QStringList current = indexes();
        QVERIFY(SchemaBuilder::addMissingIndexes(set.dm().ADOCon(), set.dm().dialect(), Schema::accountSetTables()));
        // On a set that is already current, the name, root page and definition of every index must
        // be unchanged.
        QCOMPARE(indexes(), current);
        QVERIFY(q.exec(QStringLiteral("DROP INDEX IX_ZlSpInfo_6")));
        // Recreated on only two columns so that it looks like an older, narrower definition under
        // the same index name.
        QVERIFY(q.exec(QStringLiteral("CREATE INDEX IX_ZlSpInfo_6 ON ZlSpInfo (SpState, SpCode)")));
        QVERIFY(SchemaBuilder::addMissingIndexes(set.dm().ADOCon(), set.dm().dialect(), Schema::accountSetTables()));
        QVERIFY(q.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'IX_ZlSpInfo_6'")) && q.next());
        // The repaired index must carry the current definition, which includes SpColor; the
        // failure text shows the definition actually found.
        QVERIFY2(q.value(0).toString().contains(QStringLiteral("SpColor")), qPrintable(q.value(0).toString()));
    }

    // An account set of an earlier version gets the tables and columns added
    // since (the audit cost record, the order line of receipt lines).
    void openingAddsMissingTablesAndColumns_data() { engineRows(); }
    void openingAddsMissingTablesAndColumns()
    {
        QFETCH(Engine, engine);
        QH_OPEN_ACCOUNT_SET(set, engine);
        Tdm &dm = set.dm();
        const auto missing = [&dm] {
            return SchemaBuilder::missingParts(dm.ADOCon(), dm.dialect(), Schema::accountSetTables());
        };
        QSqlQuery q = dm.query();
        QVERIFY(q.exec(QStringLiteral("DROP TABLE AuditCost")));
        QVERIFY2(q.exec(QStringLiteral("ALTER TABLE CKJH_2 DROP COLUMN DLineID")), qPrintable(q.lastError().text()));
        // The comparison is order-sensitive: the missing-column message is expected before the
        // missing-table message.
        QCOMPARE(missing(), (QStringList{QStringLiteral("缺少字段 CKJH_2.DLineID"), QStringLiteral("缺少表 AuditCost")}));
        QVERIFY(SchemaBuilder::addMissingTablesAndColumns(dm.ADOCon(), dm.dialect(), Schema::accountSetTables()));
        QVERIFY2(missing().isEmpty(), qPrintable(missing().join(u'\n')));
        // A second repair with nothing left to add must still report success.
        QVERIFY(SchemaBuilder::addMissingTablesAndColumns(dm.ADOCon(), dm.dialect(), Schema::accountSetTables()));
    }

    // Dates as the engines hand them back: text on SQLite, timestamps on PostgreSQL.
    void datesReadBack_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime noon(QDate(2016, 3, 15), QTime(12, 30, 5));
        QTest::newRow("date and time") << QVariant(QStringLiteral("2016-03-15 12:30:05")) << noon;
        // A date alone is read as midnight of that day.
        QTest::newRow("date only") << QVariant(QStringLiteral("2016-03-15")) << QDateTime(QDate(2016, 3, 15), QTime(0, 0));
        QTest::newRow("padded") << QVariant(QStringLiteral(" 2016-03-15 12:30:05 ")) << noon;
        // An impossible time of day does not lose the date: the value falls back to midnight of
        // 2016-03-15.
        QTest::newRow("bad time keeps the day") << QVariant(QStringLiteral("2016-03-15 25:61:00"))
                                                << QDateTime(QDate(2016, 3, 15), QTime(0, 0));
        QTest::newRow("timestamp") << QVariant(noon) << noon;
        // An impossible date, a one-digit month, plain text and a null string each read as an
        // invalid QDateTime.
        QTest::newRow("no such day") << QVariant(QStringLiteral("2016-02-30")) << QDateTime();
        QTest::newRow("one-digit month") << QVariant(QStringLiteral("2016-3-15")) << QDateTime();
        QTest::newRow("text") << QVariant(QStringLiteral("yesterday")) << QDateTime();
        QTest::newRow("null") << QVariant(QMetaType(QMetaType::QString)) << QDateTime();
    }
    void datesReadBack()
    {
        QFETCH(QVariant, value);
        QFETCH(QDateTime, expected);
        QCOMPARE(Dialect::dateTimeFromDb(value), expected);
        const auto [date, time] = Dialect::dateTimePartsFromDb(value);
        QCOMPARE(date, expected.date());
        // The time part is compared only where a valid result is expected; for the other rows only
        // the date part, which must then be invalid too, is checked.
        if (expected.isValid())
            QCOMPARE(time, expected.time());
    }

    void namesAreCheckedAgainstTheDescription()
    {
        // Lookups ignore case in both the table name and the column name.
        QVERIFY(Schema::isColumn(QStringLiteral("zlspinfo"), QStringLiteral("SPCODE")));
        // A column name with SQL appended is not a column of the description, so isColumn rejects
        // it.
        QVERIFY(!Schema::isColumn(QStringLiteral("ZlSpInfo"), QStringLiteral("SpCode; DROP TABLE x")));
        // Engine catalog tables are not part of the description.
        QVERIFY(!Schema::findTable(QStringLiteral("sqlite_master")));
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
