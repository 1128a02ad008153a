/*
 * Runs the class-tree commands for the three class tables. Each write command first runs a
 * precheck on the tree selection that needs no database. It then resolves the table name through
 * the schema, so only the schema's spelling is pasted into SQL. The statement, the optional
 * ClassLog callback and the commit share one Transaction, and any failure returns before the
 * commit. The result is always a ClassOutcome rather than an exception. LoadClassTree, subtreeIds
 * and classCondition together turn a selected class into a SQL filter over it and every class
 * below it.
 */
#include "data/classtree/ClassTree.h"

#include "core/CommonText.h"
#include "data/Tdm.h"
#include "data/Transaction.h"
#include "data/schema/SchemaDef.h"
#include "data/sql/Statements.h"

#include <QHash>

namespace ClassTree {

namespace {

// Prefixes for Failed messages; the database, transaction or log error text is appended after
// them.
const QString SaveFailed = QStringLiteral("保存失败：");
const QString DeleteFailed = QStringLiteral("删除失败：");

// The schema's spelling of a known class table, or empty.
QString checkedClassTable(const QString &table)
{
    if (!isClassTable(table))
        return {};
    // isClassTable has already confirmed that findTable finds this table, so the pointer is not
    // null here; the schema's spelling, not the caller's, goes into the SQL.
    return Schema::findTable(table)->name;
}

// Shared by both add commands. parentId comes from the matching precheck, and is 0 for a class
// directly under the root. The name is bound as typed, while the log receives it trimmed. A blank
// name returns Unchanged before any transaction opens.
ClassOutcome insertClass(Tdm &dm, const QString &table, int parentId, const QString &name, const ClassLog &log)
{
    const QString t = checkedClassTable(table);
    if (t.isEmpty())
        return ClassOutcome::failed(SaveFailed + QStringLiteral("无效的分类表 ") + table);
    if (name.trimmed().isEmpty())
        return ClassOutcome::unchanged();
    // Opened before the INSERT so that the new row and its log entry are committed together or not
    // at all.
    Transaction tx(dm.ADOCon(), dm.dialect());
    if (!tx.isActive())
        return ClassOutcome::failed(SaveFailed + tx.error());
    QSqlQuery q = dm.query();
    if (Status s = Sql::run(q, QStringLiteral("INSERT INTO %1 (ParentID, ClassName) VALUES (?, ?)").arg(t), {parentId, name});
        !s)
        return ClassOutcome::failed(SaveFailed + s.error());
    // Read from the same QSqlQuery that ran the INSERT, which is why this path runs on dm.query()
    // and not on the bare connection.
    const int id = q.lastInsertId().toInt();
    // A log failure returns before commit, so the new class is not committed.
    if (log)
        if (Status s = log(ClassChange::Added, t, QString(), name.trimmed()); !s)
            return ClassOutcome::failed(SaveFailed + s.error());
    if (Status s = tx.commit(); !s)
        return ClassOutcome::failed(SaveFailed + s.error());
    return ClassOutcome::ok(id);
}

// True when the statement returns at least one row for the bound id. A query error is returned as
// a failed status, not as false.
Result<bool> hasRow(Tdm &dm, const QString &sql, int id)
{
    const Result<Sql::Row> row = Sql::firstRow(dm.ADOCon(), sql, {id});
    if (!row)
        return row.status();
    return row->found;
}

} // namespace

// The name is trimmed and matched against the three names without regard to case. It is accepted
// only when Schema::findTable also finds it.
bool isClassTable(const QString &table)
{
    const QString t = table.trimmed();
    for (const char *name : {"ZlSpClass", "ZlCustomClass", "ZlEmployeeClass"})
        if (t.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return Schema::findTable(t) != nullptr;
    return false;
}

// Uses the same trimmed, case-insensitive match as isClassTable but without the schema check. Any
// other name gives an empty string.
QString masterTableOf(const QString &classTable)
{
    const QString t = classTable.trimmed().toLower();
    if (t == QLatin1String("zlspclass"))
        return QStringLiteral("ZlSpInfo");
    if (t == QLatin1String("zlcustomclass"))
        return QStringLiteral("ZlCustom");
    if (t == QLatin1String("zlemployeeclass"))
        return QStringLiteral("ZlEmployee");
    return {};
}

// The table is validated first. Rows are then read in MainID order into plain ClassRow values; an
// invalid table fails before any SQL runs.
Result<QList<ClassRow>> LoadClassTree(Tdm &dm, const QString &table)
{
    const QString t = checkedClassTable(table);
    if (t.isEmpty())
        return Result<QList<ClassRow>>::failure(QStringLiteral("无效的分类表 ") + table);
    Result<QSqlQuery> q = Sql::rows(dm.ADOCon(), QStringLiteral("SELECT MainID, ParentID, ClassName FROM %1 ORDER BY MainID").arg(t));
    if (!q)
        return q.status();
    QList<ClassRow> rows;
    while (q.value().next())
        rows.append({q.value().value(0).toInt(), q.value().value(1).toInt(), q.value().value(2).toString()});
    return rows;
}

// A sibling shares the selected node's parent, so Done carries ParentMainID. The root has no
// siblings, so it is refused.
ClassOutcome precheckAddSameLevel(const ClassSelection &sel)
{
    if (sel.kind == ClassSelection::Kind::None || sel.text.isEmpty())
        return ClassOutcome::refused(QStringLiteral("请选中一个同级别的分类。"));
    if (sel.kind == ClassSelection::Kind::Root)
        return ClassOutcome::refused(QStringLiteral("当前选中的已是系统项级分类。。。请您新增下级分类"));
    return ClassOutcome::ok(sel.ParentMainID);
}

// A child of the root gets ParentID 0; a child of a node gets that node's MainID.
ClassOutcome precheckAddSub(const ClassSelection &sel)
{
    if (sel.kind == ClassSelection::Kind::None || sel.text.isEmpty())
        return ClassOutcome::refused(QStringLiteral("请选中一个分类。"));
    return ClassOutcome::ok(sel.kind == ClassSelection::Kind::Root ? 0 : sel.MainID);
}

// The root is a synthetic node with MainID 0 and no row behind it, so it cannot be renamed.
ClassOutcome precheckRename(const ClassSelection &sel)
{
    if (sel.kind == ClassSelection::Kind::None || sel.text.isEmpty())
        return ClassOutcome::refused(QStringLiteral("请选择一个要修改的分类"));
    if (sel.kind == ClassSelection::Kind::Root)
        return ClassOutcome::refused(QStringLiteral("顶级分类，不能修改。。。"));
    return ClassOutcome::ok(sel.MainID);
}

// The precheck runs first, so a refused selection never opens a transaction. insertClass still
// validates both the table and the name.
ClassOutcome AddSameLevelClass(Tdm &dm, const QString &table, const ClassSelection &sel, const QString &name,
                               const ClassLog &log)
{
    const ClassOutcome pre = precheckAddSameLevel(sel);
    if (!pre.done())
        return pre;
    return insertClass(dm, table, pre.MainID, name, log);
}

ClassOutcome AddSubClass(Tdm &dm, const QString &table, const ClassSelection &sel, const QString &name, const ClassLog &log)
{
    const ClassOutcome pre = precheckAddSub(sel);
    if (!pre.done())
        return pre;
    return insertClass(dm, table, pre.MainID, name, log);
}

ClassOutcome RenameClass(Tdm &dm, const QString &table, const ClassSelection &sel, const QString &name, const ClassLog &log)
{
    const ClassOutcome pre = precheckRename(sel);
    if (!pre.done())
        return pre;
    // Both sides are compared after trimming, so renaming "食品" to " 食品 " gives Unchanged. The
    // stored value is the name as typed.
    if (name.trimmed().isEmpty() || name.trimmed() == sel.text.trimmed())
        return ClassOutcome::unchanged();
    const QString t = checkedClassTable(table);
    if (t.isEmpty())
        return ClassOutcome::failed(SaveFailed + QStringLiteral("无效的分类表 ") + table);
    Transaction tx(dm.ADOCon(), dm.dialect());
    if (!tx.isActive())
        return ClassOutcome::failed(SaveFailed + tx.error());
    // The selection's MainID picks the row to update; the new name is a bound value.
    if (Status s = Sql::run(dm.ADOCon(), QStringLiteral("UPDATE %1 SET ClassName = ? WHERE MainID = ?").arg(t),
                                     {name, sel.MainID});
        !s)
        return ClassOutcome::failed(SaveFailed + s.error());
    if (log)
        if (Status s = log(ClassChange::Renamed, t, sel.text.trimmed(), name.trimmed()); !s)
            return ClassOutcome::failed(SaveFailed + s.error());
    if (Status s = tx.commit(); !s)
        return ClassOutcome::failed(SaveFailed + s.error());
    return ClassOutcome::ok(sel.MainID);
}

// Uses the same selection rules as rename. The master table must also be in the schema with a
// ClassID column, because both the in-use check and the guarded DELETE read that column.
ClassOutcome DeleteClass(Tdm &dm, const QString &classTable, const QString &masterTable, const ClassSelection &sel,
                         const ClassLog &log)
{
    if (sel.kind == ClassSelection::Kind::None || sel.text.isEmpty())
        return ClassOutcome::refused(QStringLiteral("请选中一个待删除的分类。"));
    if (sel.kind == ClassSelection::Kind::Root)
        return ClassOutcome::refused(QStringLiteral("顶级分类不能删除。"));
    const QString t = checkedClassTable(classTable);
    const TableDef *master = Schema::findTable(masterTable);
    if (t.isEmpty() || !master || !master->hasColumn(QStringLiteral("ClassID")))
        return ClassOutcome::failed(DeleteFailed + QStringLiteral("无效的分类表 ") + classTable + u'/' + masterTable);
    const QString m = master->name;
    // One row is enough to decide whether any exist, so the dialect's limit clause is appended.
    const QString subSql = QStringLiteral("SELECT ParentID FROM %1 WHERE ParentID = ?").arg(t) + dm.dialect().limit(1);
    const QString useSql = QStringLiteral("SELECT ClassID FROM %1 WHERE ClassID = ?").arg(m) + dm.dialect().limit(1);
    const QString hasSub = QStringLiteral("该类别下有子类，请删除子类再删除该类别。");
    const QString inUse = QStringLiteral("该类别已经被相关的资料表引用，请删除相关的资料。");

    Transaction tx(dm.ADOCon(), dm.dialect());
    if (!tx.isActive())
        return ClassOutcome::failed(DeleteFailed + tx.error());
    // The checks run in order: sub-classes first, then records. A class that has both therefore
    // reports the sub-class message.
    const Result<bool> sub = hasRow(dm, subSql, sel.MainID);
    if (!sub)
        return ClassOutcome::failed(DeleteFailed + sub.error());
    if (*sub)
        return ClassOutcome::refused(hasSub);
    const Result<bool> used = hasRow(dm, useSql, sel.MainID);
    if (!used)
        return ClassOutcome::failed(DeleteFailed + used.error());
    if (*used)
        return ClassOutcome::refused(inUse);
    // Guarded, so that a sub-class or record added meanwhile by another
    // workstation still keeps the class.
    const Result<int> deleted = Sql::rowsAffected(
        dm.ADOCon(),
        QStringLiteral("DELETE FROM %1 WHERE MainID = ? AND NOT EXISTS (SELECT 1 FROM %1 c WHERE c.ParentID = ?)"
                       " AND NOT EXISTS (SELECT 1 FROM %2 r WHERE r.ClassID = ?)")
            .arg(t, m),
        {sel.MainID, sel.MainID, sel.MainID});
    if (!deleted)
        return ClassOutcome::failed(DeleteFailed + deleted.error());
    // Zero rows deleted means a guard failed after the checks above, or the row no longer exists.
    // The sub-class check is run again to choose the message; if that check itself errors, the
    // in-use message is shown.
    if (*deleted == 0) {
        const Result<bool> subNow = hasRow(dm, subSql, sel.MainID);
        return ClassOutcome::refused(subNow.ok() && *subNow ? hasSub : inUse);
    }
    // Called only once a row has really been deleted, and still before commit.
    if (log)
        if (Status s = log(ClassChange::Deleted, t, sel.text.trimmed(), QString()); !s)
            return ClassOutcome::failed(DeleteFailed + s.error());
    if (Status s = tx.commit(); !s)
        return ClassOutcome::failed(DeleteFailed + s.error());
    return ClassOutcome::ok(sel.MainID);
}

// Builds a map from each parent to its children, then walks the tree with an explicit stack.
// Children are pushed in reverse so they are popped in row order. Example: rows (1,0), (2,1),
// (3,1), (4,2) with mainId 1 give 1,2,4,3. mainId itself is always emitted, even when it is not
// among the rows.
QList<int> subtreeIds(const QList<ClassRow> &rows, int mainId)
{
    QHash<int, QList<int>> children;
    for (const ClassRow &r : rows)
        children[r.ParentID].append(r.MainID);
    QList<int> out;
    QList<int> stack{mainId};
    while (!stack.isEmpty()) {
        const int id = stack.takeLast();
        out.append(id);
        const QList<int> kids = children.value(id);
        for (auto it = kids.crbegin(); it != kids.crend(); ++it)
            if (*it != id && !out.contains(*it))
                stack.append(*it);
    }
    return out;
}

// An empty list yields "1=0", which matches nothing, because "IN ()" is not valid SQL. Otherwise
// there is one placeholder per id: ids {3,7} give "<column> IN (?,?)" with binds 3 and 7. The
// column text is pasted as given.
SqlCondition classCondition(const QString &column, const QList<int> &ids)
{
    if (ids.isEmpty())
        return SqlCondition::text(QStringLiteral("1=0"));
    QStringList marks;
    QList<QVariant> binds;
    for (int id : ids) {
        marks.append(QStringLiteral("?"));
        binds.append(id);
    }
    return SqlCondition::text(column + QStringLiteral(" IN (") + marks.join(u',') + u')', binds);
}

QString classRef(int mainId, const QString &name)
{
    return CommonText::IdAndName(QString::number(mainId), name);
}

} // namespace ClassTree
