// The choosers find a key anywhere in the searched texts, on both engines:
// a table of keys and the records they list, the index following records
// added, changed and deleted after it was built, and an account set made
// without the index gaining it (built from its records) when opened.
#include "EngineRows.h"
#include "TestDatabases.h"
#include "TestSql.h"

#include "data/Transaction.h"
#include "data/models/ListModel.h"
#include "data/schema/SearchIndexes.h"
#include "domain/masterdata/ChooserQuery.h"
#include "domain/masterdata/GoodsService.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace MasterData;
using TestDatabases::Engine;
using TestDatabases::engineRows;
using TestSql::exec;

namespace {

// Every code a chooser lists for its statement, in its order.
QStringList listed(Tdm &dm, const ChooserList &list)
{
    ListModel model(dm);
    ListColumns columns;
    for (const QString &c : list.columns)
        columns.append(col(c, c));
    model.setColumns(columns);
    model.setSource(list.source);
    model.setFilter(list.filter);
    if (Status s = model.reload(); !s)
        return {QStringLiteral("failed: ") + s.error()};
    model.ensureTotals();
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
        out.append(model.value(r, 0).toString());
    return out;
}

QStringList goods(Tdm &dm, const QString &key)
{
    return listed(dm, Chooser::goods(dm.dialect(), key));
}

QStringList strings(const char *codes)
{
    return QString::fromUtf8(codes).split(u' ', Qt::SkipEmptyParts);
}

bool addGoods(Tdm &dm, const QStringList &v)
{
    return exec(dm, QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, SpKg, SpSN, IMCode, SpPinPai, SpColor, SpState, ClassID)"
                                   " VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                {v.value(0), v.value(1), v.value(2), v.value(3), v.value(4), v.value(5), v.value(6), v.value(7)});
}

// The records of every case below: code, name, model, barcode, pinyin
// code, brand, colour, state.
bool addFixture(Tdm &dm)
{
    const QList<QStringList> rows = {
        {"S00101", "红富士苹果", "大果", "6901234567890", "HFSPG", "金牌", "红色", "启用"},
        {"S00102", "农夫山泉", "550ml", "6921168509256", "NFSQ", "农夫", "透明", "启用"},
        {"S00103", "可乐_特价", "330ML", "6954767412345", "KLTJ", "可口", "黑色", "启用"},
        {"S00104", "100%果汁", "1L", "6900000000000", "GZ", "汇源", "橙色", "启用"},
        {"S00105", "a\"b OR c", "NEAR(x y)", "", "ABORC", "", "", "启用"},
        {"S00106", "停用苹果", "大果", "6901234500000", "TYPG", "金牌", "红色", "停用"},
        {"AB777", "Apple iPhone", "Pro Max", "AB-777-CD", "APPLEIPHONE", "苹果公司", "深空灰", "启用"},
    };
    for (const QStringList &r : rows)
        if (!addGoods(dm, r))
            return false;
    return exec(dm, QStringLiteral("INSERT INTO ZlCustom (CusCode, CusName, CusMan, CusPhone, CusAddr, CusState, IMCode)"
                                   " VALUES ('K00003', '杭州某商贸公司', '王小五', '0571-88886666', '西湖区文三路', '启用', 'HZMSMGS'),"
                                   " ('K00004', '宁波另一家', '李四', '0574-12345678', '海曙区', '启用', 'NBLYJ'),"
                                   " ('K00005', '停用公司', '王小五', '0571-88886666', '', '停用', 'TYGS')"))
           && exec(dm, QStringLiteral("INSERT INTO ZlEmployee (EmpCode, EmpName, EmpSex, EmpPhone, EmpAddr, EmpState, IMCode)"
                                      " VALUES ('E0012', '张三丰', '男性', '13912345678', '武当山', '在职', 'ZSF'),"
                                      " ('E0013', '李小龙', '男性', '13800001111', '佛山', '在职', 'LXL'),"
                                      " ('E0014', '张三', '男性', '13912345000', '', '离职', 'ZS')"));
}

} // namespace

class TestChooserSearch : public QObject
{
    Q_OBJECT

private slots:
    // Keys and the records listed, goods, partners and employees, one
    // account set per engine.
    void keysFindAnywhere_data() { engineRows(); }
    void keysFindAnywhere()
    {
        QFETCH(Engine, engine);
        QH_OPEN_ACCOUNT_SET(db, engine);
        Tdm &dm = db.dm();
        QVERIFY(addFixture(dm));

        struct Case { const char *key; const char *codes; };
        const QList<Case> goodsCases = {
            {"0010", "S00101 S00102 S00103 S00104 S00105"}, // middle of the code
            {"0103", "S00103"},
            {"s00104", "S00104"},                           // whole code, lower case
            {"b777", "AB777"},                              // code middle, other case
            {"3456789", "S00101"},                          // middle of a barcode
            {"777-c", "AB777"},
            {"金牌", "S00101"},                             // brand (a disabled one is not offered)
            {"苹果公", "AB777"},
            {"透明", "S00102"},                             // colour
            {"深空灰", "AB777"},
            {"FSP", "S00101"},                              // middle of the pinyin code
            {"fsq", "S00102"},
            {"富士苹", "S00101"},                           // middle of the name
            {"iphone", "AB777"},                            // name in another case
            {"50m", "S00102"},                              // model
            {"30ml", "S00103"},
            {"_特", "S00103"},                              // wildcards are plain characters
            {"%果", "S00104"},
            {"0%", "S00104"},
            {"a_b", ""},
            {"100%", "S00104"},
            {"a\"b OR c", "S00105"},                        // FTS syntax found literally
            {"\"b O", "S00105"},
            {"b OR", "S00105"},
            {"OR", "S00105"},
            {"NEAR(x", "S00105"},
            {"x y)", "S00105"},
            {"\"", "S00105"},
            {"\"\"\"", ""},
            {"*", ""},
            {"a*", ""},
            {"停用苹", ""},                                 // disabled goods are never offered
            {"zzqx9", ""},
            // One and two characters: codes, barcodes and pinyin codes from
            // their start, the texts anywhere.
            {"s", "S00101 S00102 S00103 S00104 S00105"},
            {"ab", "AB777 S00105"},
            {"69", "S00101 S00102 S00103 S00104"},
            {"56", ""},
            {"果", "AB777 S00101 S00104"},
            {"金牌", "S00101"},
            {"红色", "S00101"},
            {"_", "S00103"},
            {"%", "S00104"},
            {"Ab", "AB777 S00105"},                          // a code and a pinyin code, any case
            {"s0", "S00101 S00102 S00103 S00104 S00105"},
            {"hf", "S00101"},                               // pinyin codes are stored in upper case
            {"ml", "S00102"},                               // texts anywhere, as typed
            {"ML", "S00103"},
            {"90", ""},                                     // inside a barcode only
            {"\\", ""},
            {"aB", "AB777 S00105"},
            {"  0103 ", "S00103"},                          // trimmed
        };
        for (const Case &c : goodsCases) {
            const QStringList got = goods(dm, QString::fromUtf8(c.key));
            QVERIFY2(got == strings(c.codes), qPrintable(QString::fromUtf8(c.key) + QStringLiteral(" -> ") + got.join(u' ')));
        }

        const QList<Case> partnerCases = {
            {"8888", "K00003"},   // middle of the telephone
            {"1-8", "K00003"},
            {"某商贸", "K00003"}, // name
            {"小五", "K00003"},   // contact (two characters: anywhere)
            {"王小五", "K00003"},
            {"文三路", "K00003"}, // address
            {"msm", "K00003"},    // middle of the pinyin code
            {"0000", "K00003 K00004"},      // a disabled partner is not offered
            {"k0000", "K00003 K00004"},
            {"5678", "K00004"},
            {"88", ""},           // a short key: telephones from their start
            {"05", "K00003 K00004"},
            {"k0", "K00003 K00004"},
            {"五", "K00003"},
        };
        for (const Case &c : partnerCases) {
            const QStringList got = listed(dm, Chooser::partners(dm.dialect(), QString::fromUtf8(c.key)));
            QVERIFY2(got == strings(c.codes), qPrintable(QString::fromUtf8(c.key) + QStringLiteral(" -> ") + got.join(u' ')));
        }

        struct FieldCase { const char *field, *key, *codes; };
        const QList<FieldCase> employeeCases = {
            {"工号", "012", "E0012"},
            {"工号", "e001", "E0012 E0013"},
            {"电话", "1234", "E0012"},
            {"电话", "0001", "E0013"},
            {"姓名", "三丰", "E0012"},
            {"姓名", "张三丰", "E0012"},
            {"地址", "武当山", "E0012"},
            {"拼音简码", "sf", ""},      // short: from the start only
            {"拼音简码", "zsf", "E0012"},
            {"拼音简码", "LXL", "E0013"},
            {"拼音简码", "138", ""},     // only the chosen field is searched
            {"电话", "ZSF", ""},
        };
        for (const FieldCase &c : employeeCases) {
            const QStringList got = listed(
                dm, Chooser::employees(dm.dialect(), QString::fromUtf8(c.field), QString::fromUtf8(c.key)));
            QVERIFY2(got == strings(c.codes),
                     qPrintable(QString::fromUtf8(c.field) + u' ' + QString::fromUtf8(c.key) + QStringLiteral(" -> ")
                                + got.join(u' ')));
        }
    }

    // Goods added, changed (through the service and by a code change) and
    // deleted after the index was built are found as they are now.
    void indexFollowsChanges_data() { engineRows(); }
    void indexFollowsChanges()
    {
        QFETCH(Engine, engine);
        QH_OPEN_ACCOUNT_SET(db, engine);
        Tdm &dm = db.dm();
        dm.settings().AutoSpCode = 0;
        QVERIFY(addFixture(dm));
        QCOMPARE(goods(dm, QStringLiteral("维他奶")), QStringList());

        GoodsRecord r;
        r.SpCode = QStringLiteral("S00200");
        r.SpName = QStringLiteral("维他奶原味");
        r.SpSN = QStringLiteral("4891028164456");
        r.SpState = QStringLiteral("启用");
        r.ClassID = 1;
        QVERIFY(GoodsService::insert(dm, r).ok());
        QCOMPARE(goods(dm, QStringLiteral("他奶原")), QStringList{QStringLiteral("S00200")});
        QCOMPARE(goods(dm, QStringLiteral("1028164")), QStringList{QStringLiteral("S00200")});

        // Renamed: the old name no longer finds it, the new one does.
        QVERIFY(exec(dm, QStringLiteral("UPDATE ZlSpInfo SET SpName = ?, SpColor = ? WHERE SpCode = ?"),
                     {QStringLiteral("豆奶低糖"), QStringLiteral("浅黄色"), QStringLiteral("S00200")}));
        QCOMPARE(goods(dm, QStringLiteral("他奶原")), QStringList());
        QCOMPARE(goods(dm, QStringLiteral("奶低糖")), QStringList{QStringLiteral("S00200")});
        QCOMPARE(goods(dm, QStringLiteral("浅黄色")), QStringList{QStringLiteral("S00200")});
        // A change of the columns that are not searched leaves it found.
        QVERIFY(exec(dm, QStringLiteral("UPDATE ZlSpInfo SET SpCount = 5, SpPrice = 2.5 WHERE SpCode = ?"),
                     {QStringLiteral("S00200")}));
        QCOMPARE(goods(dm, QStringLiteral("奶低糖")), QStringList{QStringLiteral("S00200")});
        // A code change, as the edit dialog does it.
        QVERIFY(GoodsService::changeCode(dm, QStringLiteral("S00200"), QStringLiteral("X98765")).ok());
        QCOMPARE(goods(dm, QStringLiteral("s00200")), QStringList());
        QCOMPARE(goods(dm, QStringLiteral("9876")), QStringList{QStringLiteral("X98765")});
        // Disabled, then deleted.
        QVERIFY(exec(dm, QStringLiteral("UPDATE ZlSpInfo SET SpState = '停用' WHERE SpCode = 'X98765'")));
        QCOMPARE(goods(dm, QStringLiteral("奶低糖")), QStringList());
        QVERIFY(exec(dm, QStringLiteral("UPDATE ZlSpInfo SET SpState = '启用' WHERE SpCode = 'X98765'")));
        QVERIFY(exec(dm, QStringLiteral("DELETE FROM ZlSpInfo WHERE SpCode = 'X98765'")));
        QCOMPARE(goods(dm, QStringLiteral("奶低糖")), QStringList());
        QCOMPARE(goods(dm, QStringLiteral("9876")), QStringList());
        // A rolled-back insert leaves nothing behind in the index.
        {
            Transaction tx(dm.ADOCon(), dm.dialect());
            QVERIFY(addGoods(dm, {"S00300", "回滚的商品", "", "", "", "", "", "启用"}));
        }
        QCOMPARE(goods(dm, QStringLiteral("回滚的")), QStringList());

        if (engine == Engine::SQLite) {
            // The index agrees with the rows, and a compaction (which keeps
            // the records' row ids) leaves it so.
            QSqlQuery q = dm.query();
            QVERIFY2(q.exec(QStringLiteral("INSERT INTO ZlSpInfo_Search (ZlSpInfo_Search) VALUES ('integrity-check')")),
                     qPrintable(q.lastError().text()));
            QVERIFY(q.exec(QStringLiteral("DELETE FROM ZlSpInfo WHERE SpCode IN ('S00101', 'S00103')")));
            QVERIFY2(q.exec(QStringLiteral("VACUUM")), qPrintable(q.lastError().text()));
            QVERIFY2(q.exec(QStringLiteral("INSERT INTO ZlSpInfo_Search (ZlSpInfo_Search) VALUES ('integrity-check')")),
                     qPrintable(q.lastError().text()));
            QCOMPARE(goods(dm, QStringLiteral("0010")), strings("S00102 S00104 S00105"));
        }
    }

    // A key that thousands of records hold (the common start of barcodes):
    // the list walks the code order instead of sorting every record found,
    // and reads, window by window, the same records as a key few hold.
    void manyMatchesInCodeOrder_data() { engineRows(); }
    void manyMatchesInCodeOrder()
    {
        QFETCH(Engine, engine);
        QH_OPEN_ACCOUNT_SET(db, engine);
        Tdm &dm = db.dm();
        QStringList expected;
        {
            Transaction tx(dm.ADOCon(), dm.dialect());
            for (int i = 4600; i >= 1; --i) {
                const QString code = QStringLiteral("M%1").arg(i, 5, 10, QChar(u'0'));
                const bool used = i % 23 != 0;
                QVERIFY(addGoods(dm, {code, QStringLiteral("货品%1").arg(i), "", QStringLiteral("6912345%1").arg(i, 6, 10, QChar(u'0')),
                                      "", "", "", used ? "启用" : "停用"}));
                if (used)
                    expected.prepend(code);
            }
            QVERIFY(tx.commit().ok());
        }
        for (const char *key : {"6912345", "912345", "2345"}) {
            ChooserList list = Chooser::goods(dm.dialect(), QString::fromLatin1(key));
            QVERIFY(Chooser::fitToMatchCount(dm, list).ok());
            QCOMPARE(list.filter.sql.startsWith(u'+'), engine == Engine::SQLite);
            QVERIFY(!list.source.keyExpr.contains(QStringLiteral("||"))); // walked in code order
            QCOMPARE(listed(dm, list), expected);
        }
        // Few records: read and sorted as found.
        ChooserList few = Chooser::goods(dm.dialect(), QStringLiteral("000047"));
        QVERIFY(Chooser::fitToMatchCount(dm, few).ok());
        QVERIFY(!few.filter.sql.startsWith(u'+'));
        QCOMPARE(listed(dm, few), strings("M00047"));
        if (engine == Engine::PostgreSQL) {
            // The probe's planner settings are put back.
            QSqlQuery q = dm.query();
            QVERIFY(q.exec(QStringLiteral("SELECT current_setting('enable_seqscan'), current_setting('enable_indexscan')")));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString() + q.value(1).toString(), QStringLiteral("onon"));
        }

        // A key that starts a block of thousands of codes lying after
        // thousands of others (typing "nb0…"): listed in code order all the
        // same; PostgreSQL reads the records found and sorts them rather
        // than walking every code before the block.
        QStringList block;
        {
            Transaction tx(dm.ADOCon(), dm.dialect());
            for (int i = 1; i <= 4100; ++i) {
                const QString code = QStringLiteral("NB%1").arg(i, 5, 10, QChar(u'0'));
                QVERIFY(addGoods(dm, {code, QStringLiteral("配件"), "", "", "", "", "", "启用"}));
                block.append(code);
            }
            QVERIFY(tx.commit().ok());
        }
        ChooserList late = Chooser::goods(dm.dialect(), QStringLiteral("nb0"));
        QVERIFY(Chooser::fitToMatchCount(dm, late).ok());
        QCOMPARE(late.source.keyExpr.contains(QStringLiteral("||")), engine == Engine::PostgreSQL);
        QCOMPARE(listed(dm, late), block);
    }

    // A set made before the index existed gets it when opened, built from
    // the records it holds; opening it again changes nothing.
    void olderSetGainsIndex_data() { engineRows(); }
    void olderSetGainsIndex()
    {
        QFETCH(Engine, engine);
        QH_OPEN_ACCOUNT_SET(db, engine);
        Tdm &dm = db.dm();
        QSqlQuery q = dm.query();
        const auto objects = [&] {
            QSqlQuery c = dm.query();
            c.exec(engine == Engine::SQLite
                       ? QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name LIKE '%\\_Search%' ESCAPE '\\'"
                                        " AND type IN ('table', 'trigger')")
                       : QStringLiteral("SELECT count(*) FROM pg_indexes WHERE indexname LIKE 'ix\\_%\\_search'"
                                        " AND schemaname = current_schema()"));
            return c.next() ? c.value(0).toInt() : -1;
        };
        // FTS tables and their shadow tables with three triggers each, or
        // one GIN index per table.
        const int complete = objects();
        QCOMPARE(complete, engine == Engine::SQLite ? 3 * (5 + 3) : 3);
        if (engine == Engine::SQLite) {
            for (const auto &s : SearchIndexes::all()) {
                for (const char *t : {"Insert", "Delete", "Update"})
                    QVERIFY(q.exec(QStringLiteral("DROP TRIGGER %1_%2").arg(SearchIndexes::ftsTable(s.table), QLatin1String(t))));
                QVERIFY(q.exec(QStringLiteral("DROP TABLE %1").arg(SearchIndexes::ftsTable(s.table))));
            }
        } else {
            for (const auto &s : SearchIndexes::all())
                QVERIFY(q.exec(QStringLiteral("DROP INDEX IX_%1_Search").arg(s.table)));
        }
        QCOMPARE(objects(), 0);
        QVERIFY(addFixture(dm)); // records of the older set
        if (engine == Engine::SQLite) {
            // Without its index the search reads every record and still
            // finds the key anywhere.
            ChooserList unindexed = Chooser::goods(dm.dialect(), QStringLiteral("3456789"));
            QVERIFY(!Chooser::fitToMatchCount(dm, unindexed).ok());
            QCOMPARE(listed(dm, unindexed), QStringList{QStringLiteral("S00101")});
        }

        Tdm reopened;
        QVERIFY(reopened.ConnToAccount(db.config()).ok());
        QCOMPARE(objects(), complete);
        QCOMPARE(goods(reopened, QStringLiteral("3456789")), QStringList{QStringLiteral("S00101")});
        QCOMPARE(listed(reopened, Chooser::partners(reopened.dialect(), QStringLiteral("8888"))),
                 QStringList{QStringLiteral("K00003")});
        // Kept in step from then on.
        QVERIFY(addGoods(reopened, {"S00400", "新到的商品", "", "", "", "", "", "启用"}));
        QCOMPARE(goods(dm, QStringLiteral("到的商")), QStringList{QStringLiteral("S00400")});

        if (engine == Engine::PostgreSQL) {
            // The search can read the index (the plan left when walking the
            // table or a b-tree is made dear, as with many records).
            QVERIFY(q.exec(QStringLiteral("ANALYZE ZlSpInfo")));
            for (const char *plan : {"enable_seqscan", "enable_indexscan", "enable_indexonlyscan"})
                QVERIFY(q.exec(QStringLiteral("SET %1 = off").arg(QLatin1String(plan))));
            QVERIFY(q.exec(QStringLiteral("EXPLAIN SELECT SpCode FROM ZlSpInfo WHERE SpName ILIKE '%富士苹%'"
                                          " OR SpSN ILIKE '%3456789%'")));
            QString plan;
            while (q.next())
                plan += q.value(0).toString() + u'\n';
            QVERIFY2(plan.contains(QStringLiteral("ix_zlspinfo_search")), qPrintable(plan));
        }
        Tdm again;
        QVERIFY(again.ConnToAccount(db.config()).ok());
        QCOMPARE(objects(), complete);
        QCOMPARE(goods(again, QStringLiteral("到的商")), QStringList{QStringLiteral("S00400")});
    }
};

QTEST_GUILESS_MAIN(TestChooserSearch)
#include "tst_choosersearch.moc"
