// Class-tree routines on both engines: add beside / below, rename, delete,
// and the refusals while a class has sub-classes or records.
#include "TestDatabases.h"

#include "data/classtree/ClassTree.h"

#include <QSqlQuery>
#include <QTest>

using TestDatabases::Engine;
using Kind = ClassOutcome::Kind;

namespace {

// Scans the loaded rows for the one whose MainID equals id. When none matches it returns a
// default-constructed ClassRow instead of failing, so a missing id shows up in the later
// comparisons as the default field values.
ClassRow rowOf(const QList<ClassRow> &rows, int id)
{
    for (const ClassRow &r : rows)
        if (r.MainID == id)
            return r;
    return {};
}

// The selection carries the parent id and name as the given list holds them. That is why the steps
// below reload the tree before selecting a class added since the last load.
ClassSelection select(const QList<ClassRow> &rows, int id)
{
    const ClassRow r = rowOf(rows, id);
    return ClassSelection::node(r.MainID, r.ParentID, r.ClassName);
}

// A failed load stops the whole run through qFatal, so callers can use the returned list without
// checking it.
QList<ClassRow> load(Tdm &dm, const QString &table)
{
    auto r = ClassTree::LoadClassTree(dm, table);
    if (!r)
        qFatal("load: %s", qPrintable(r.error()));
    return *r;
}

} // namespace

class TestClassTree : public QObject
{
    Q_OBJECT
private slots:
    void addRenameDelete_data();
    void addRenameDelete();
    void refusals();
    void subtreeAndCondition();
};

void TestClassTree::addRenameDelete_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QString>("table");
    // Each row pairs an engine with a class table. Goods appears on both engines, and each other
    // table maps to its own master table through masterTableOf.
    QTest::newRow("SQLite goods") << Engine::SQLite << "ZlSpClass";
    QTest::newRow("SQLite partners") << Engine::SQLite << "ZlCustomClass";
    QTest::newRow("PostgreSQL employees") << Engine::PostgreSQL << "ZlEmployeeClass";
    QTest::newRow("PostgreSQL goods") << Engine::PostgreSQL << "ZlSpClass";
}

void TestClassTree::addRenameDelete()
{
    QFETCH(Engine, engine);
    QFETCH(QString, table);
    QH_OPEN_ACCOUNT_SET(db, engine);
    Tdm &dm = db.dm();
    // The master table holds the records whose ClassID a delete checks; the INSERT further down
    // writes a record into it so that check has something to find.
    const QString master = ClassTree::masterTableOf(table);
    // The tree starts empty: without the class a new set starts with.
    QVERIFY(dm.query().exec(QStringLiteral("DELETE FROM ") + table));
    QVERIFY(load(dm, table).isEmpty());

    // "新建下级" on the root adds a top-level class; a quote in the name is data.
    ClassOutcome a = ClassTree::AddSubClass(dm, table, ClassSelection::root(), QStringLiteral("食品'饮料"));
    // On failure QVERIFY2 prints the outcome's message, which holds the reason the add was not
    // done.
    QVERIFY2(a.done(), qPrintable(a.message));
    QList<ClassRow> rows = load(dm, table);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).ParentID, 0);
    QCOMPARE(rows.at(0).ClassName, QStringLiteral("食品'饮料"));
    // MainID of a done outcome is the id the new class received; the later adds use it as the
    // parent or the sibling.
    const int food = a.MainID;

    // Beside a top-level class: another top-level class.
    ClassOutcome b = ClassTree::AddSameLevelClass(dm, table, select(rows, food), QStringLiteral("日用品"));
    QVERIFY(b.done());
    // Below food, then two levels down and a sibling there.
    ClassOutcome c = ClassTree::AddSubClass(dm, table, select(load(dm, table), food), QStringLiteral("饮料"));
    QVERIFY(c.done());
    ClassOutcome d = ClassTree::AddSubClass(dm, table, select(load(dm, table), c.MainID), QStringLiteral("果汁"));
    QVERIFY(d.done());
    ClassOutcome e = ClassTree::AddSameLevelClass(dm, table, select(load(dm, table), d.MainID), QStringLiteral("茶"));
    QVERIFY(e.done());
    rows = load(dm, table);
    // Adding beside a top-level class keeps ParentID 0. Adding beside d puts e under d's parent c,
    // not under d.
    QCOMPARE(rowOf(rows, b.MainID).ParentID, 0);
    QCOMPARE(rowOf(rows, c.MainID).ParentID, food);
    QCOMPARE(rowOf(rows, d.MainID).ParentID, c.MainID);
    QCOMPARE(rowOf(rows, e.MainID).ParentID, c.MainID);
    // Ascending ids: parents come first.
    for (int i = 1; i < rows.size(); ++i)
        QVERIFY(rows.at(i - 1).MainID < rows.at(i).MainID);

    // Rename; the same name (blanks aside) writes nothing; an empty name neither.
    QVERIFY(ClassTree::RenameClass(dm, table, select(rows, e.MainID), QStringLiteral("绿茶")).done());
    QCOMPARE(ClassTree::RenameClass(dm, table, select(load(dm, table), e.MainID), QStringLiteral(" 绿茶 ")).kind, Kind::Unchanged);
    // A name of blanks only is treated like an unchanged name: Kind::Unchanged, with no row added.
    QCOMPARE(ClassTree::AddSubClass(dm, table, ClassSelection::root(), QStringLiteral("   ")).kind, Kind::Unchanged);
    // The first rename was written, and the rename to the same name with blanks around it left the
    // stored name as it was.
    QCOMPARE(rowOf(load(dm, table), e.MainID).ClassName, QStringLiteral("绿茶"));

    // Delete refused while sub-classes exist, and while a record uses it.
    rows = load(dm, table);
    // c still has d and e below it, so the sub-class refusal comes first even though no record
    // uses c.
    ClassOutcome r = ClassTree::DeleteClass(dm, table, master, select(rows, c.MainID));
    QCOMPARE(r.kind, Kind::Refused);
    QCOMPARE(r.message, QStringLiteral("该类别下有子类，请删除子类再删除该类别。"));
    QSqlQuery q = dm.query();
    // Each master table names its code column differently: ZlSpInfo uses SpCode, ZlCustom uses
    // CusCode, and any other master falls to EmpCode.
    const QString codeCol = master == QLatin1String("ZlSpInfo") ? QStringLiteral("SpCode")
                            : master == QLatin1String("ZlCustom") ? QStringLiteral("CusCode")
                                                                  : QStringLiteral("EmpCode");
    // The record points at the leaf d. With no sub-classes in the way, the next delete reaches the
    // check for records that use the class.
    QVERIFY(q.exec(QStringLiteral("INSERT INTO %1 (%2, ClassID) VALUES ('X1', %3)").arg(master, codeCol).arg(d.MainID)));
    r = ClassTree::DeleteClass(dm, table, master, select(rows, d.MainID));
    QCOMPARE(r.kind, Kind::Refused);
    QCOMPARE(r.message, QStringLiteral("该类别已经被相关的资料表引用，请删除相关的资料。"));
    // Both refused deletes left all five classes in the table.
    QCOMPARE(load(dm, table).size(), 5);

    // Free classes go.
    QVERIFY(ClassTree::DeleteClass(dm, table, master, select(rows, e.MainID)).done());
    // Removing the record frees d, so the same delete that was refused above now succeeds.
    QVERIFY(q.exec(QStringLiteral("DELETE FROM %1").arg(master)));
    // rows was loaded before e was deleted, but d's selection still carries the right id and
    // parent, so reloading is not needed here.
    QVERIFY(ClassTree::DeleteClass(dm, table, master, select(rows, d.MainID)).done());
    // c can go only now that d and e are both deleted; a fresh load gives its selection.
    QVERIFY(ClassTree::DeleteClass(dm, table, master, select(load(dm, table), c.MainID)).done());
    // Only food and b remain, the two top-level classes.
    QCOMPARE(load(dm, table).size(), 2);
}

void TestClassTree::refusals()
{
    QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
    Tdm &dm = db.dm();
    const QString t = QStringLiteral("ZlSpClass");
    // Each routine is called while the list is built, so every outcome below is computed before
    // the loop compares it.
    struct Case { ClassOutcome got; QString message; };
    const QList<Case> cases{
        {ClassTree::AddSameLevelClass(dm, t, ClassSelection::none(), QStringLiteral("x")), QStringLiteral("请选中一个同级别的分类。")},
        {ClassTree::AddSameLevelClass(dm, t, ClassSelection::root(), QStringLiteral("x")),
         QStringLiteral("当前选中的已是系统项级分类。。。请您新增下级分类")},
        {ClassTree::AddSubClass(dm, t, ClassSelection::none(), QStringLiteral("x")), QStringLiteral("请选中一个分类。")},
        {ClassTree::RenameClass(dm, t, ClassSelection::none(), QStringLiteral("x")), QStringLiteral("请选择一个要修改的分类")},
        {ClassTree::RenameClass(dm, t, ClassSelection::root(), QStringLiteral("x")), QStringLiteral("顶级分类，不能修改。。。")},
        {ClassTree::DeleteClass(dm, t, QStringLiteral("ZlSpInfo"), ClassSelection::none()), QStringLiteral("请选中一个待删除的分类。")},
        {ClassTree::DeleteClass(dm, t, QStringLiteral("ZlSpInfo"), ClassSelection::root()), QStringLiteral("顶级分类不能删除。")},
    };
    // Each case passes none() or root() where a real class is needed. The test expects Refused
    // together with the exact message text shown to the user.
    for (const Case &c : cases) {
        QCOMPARE(c.got.kind, Kind::Refused);
        QCOMPARE(c.got.message, c.message);
    }
    // Tables not known as class tables are refused before any SQL.
    QVERIFY(!ClassTree::LoadClassTree(dm, QStringLiteral("ZlSpClass; DROP TABLE ZlSpInfo")).ok());
    // A table that exists but is not a class table gives Failed, not Refused.
    QCOMPARE(ClassTree::AddSubClass(dm, QStringLiteral("ZlUserInfo"), ClassSelection::root(), QStringLiteral("x")).kind,
             Kind::Failed);
    // The master table given to a delete is checked as well: ZlBank is rejected even with a
    // well-formed node selection.
    QCOMPARE(ClassTree::DeleteClass(dm, t, QStringLiteral("ZlBank"), ClassSelection::node(1, 0, QStringLiteral("x"))).kind,
             Kind::Failed);
    // A name longer than the column takes is the database's to refuse (PG); SQLite keeps it.
    QCOMPARE(load(dm, t).size(), 1); // nothing but the class a new set starts with
}

void TestClassTree::subtreeAndCondition()
{
    // 1 ─ 2 ─ 4
    //   └ 3     5 (top)   6 under 2
    const QList<ClassRow> rows{{1, 0, QStringLiteral("a")}, {2, 1, QStringLiteral("b")}, {3, 1, QStringLiteral("c")},
                               {4, 2, QStringLiteral("d")}, {5, 0, QStringLiteral("e")}, {6, 2, QStringLiteral("f")}};
    // The walk is depth first, with children in list order. It takes 1, then 2 with its children 4
    // and 6, then 3. Row 5 is a separate top-level class and is left out.
    QCOMPARE(ClassTree::subtreeIds(rows, 1), (QList<int>{1, 2, 4, 6, 3}));
    // A class without children yields just its own id.
    QCOMPARE(ClassTree::subtreeIds(rows, 5), (QList<int>{5}));
    // Each id becomes one placeholder, with the values bound in the same order, so no id is
    // written into the SQL text.
    const SqlCondition c = ClassTree::classCondition(QStringLiteral("ClassID"), {1, 2});
    QCOMPARE(c.sql, QStringLiteral("ClassID IN (?,?)"));
    QCOMPARE(c.binds, (QList<QVariant>{1, 2}));
    // The reference string is the id, a closing parenthesis, then the name.
    QCOMPARE(ClassTree::classRef(12, QStringLiteral("食品")), QStringLiteral("12)食品"));
}

QTEST_GUILESS_MAIN(TestClassTree)
#include "tst_classtree.moc"
