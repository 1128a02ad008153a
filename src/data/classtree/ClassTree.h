#pragma once

#include "core/Status.h"
#include "data/search/SqlCondition.h"

#include <QList>
#include <QString>

#include <functional>

class Tdm;

// The data of a class-tree node.
struct TNoteRecord
{
    int MainID = 0;
    QString ClassName;
};

// One row of a class table.
struct ClassRow
{
    int MainID = 0;
    int ParentID = 0;
    QString ClassName;
};

// What is selected in a class tree when a command runs.
struct ClassSelection
{
    enum class Kind { None, Root, Node };
    Kind kind = Kind::None;
    int MainID = 0;       // the selected class
    int ParentMainID = 0; // its parent class, 0 when it sits under the root
    QString text;         // the node's text

    static ClassSelection none() { return {}; }
    static ClassSelection root() { return {Kind::Root, 0, 0, QStringLiteral("所有类别")}; }
    static ClassSelection node(int id, int parentId, QString text) { return {Kind::Node, id, parentId, std::move(text)}; }
};

// The outcome of a class command. Refused: a check failed, `message` is
// shown as information ("友情提示"). Failed: the database said no,
// `message` is shown as an error ("错误提示"). Unchanged: nothing to do.
struct ClassOutcome
{
    enum class Kind { Done, Refused, Failed, Unchanged };
    Kind kind = Kind::Done;
    QString message;
    int MainID = 0; // Done: the class added, renamed or deleted; for the prechecks the parent to use

    bool done() const { return kind == Kind::Done; }
    static ClassOutcome refused(QString m) { return {Kind::Refused, std::move(m), 0}; }
    static ClassOutcome failed(QString m) { return {Kind::Failed, std::move(m), 0}; }
    static ClassOutcome unchanged() { return {Kind::Unchanged, {}, 0}; }
    static ClassOutcome ok(int id) { return {Kind::Done, {}, id}; }
};

// The class-tree routines for ZlSpClass, ZlCustomClass and ZlEmployeeClass.
// Table names are checked against the schema; class names are bound values.
namespace ClassTree {

inline constexpr auto RootText = "所有类别";

bool isClassTable(const QString &table);
// The master table a class table classifies (ZlSpInfo, ZlCustom, ZlEmployee).
QString masterTableOf(const QString &classTable);

// All classes, ascending by MainID (a parent always before its children).
Result<QList<ClassRow>> LoadClassTree(Tdm &dm, const QString &table);

// The checks made before the name is asked for; Done carries the parent id
// the new class gets.
ClassOutcome precheckAddSameLevel(const ClassSelection &sel);
ClassOutcome precheckAddSub(const ClassSelection &sel);
ClassOutcome precheckRename(const ClassSelection &sel);

// What changed in a class tree, for whoever records it: called inside the
// change's transaction after the write (the operation log, written by the
// domain layer); a failure undoes the change.
enum class ClassChange { Added, Renamed, Deleted };
using ClassLog = std::function<Status(ClassChange change, const QString &table, const QString &before, const QString &after)>;

// Name: as typed; empty after trimming does nothing.
ClassOutcome AddSameLevelClass(Tdm &dm, const QString &table, const ClassSelection &sel, const QString &name,
                               const ClassLog &log = {});
ClassOutcome AddSubClass(Tdm &dm, const QString &table, const ClassSelection &sel, const QString &name,
                         const ClassLog &log = {});
// A name equal to the current one (blanks aside) writes nothing.
ClassOutcome RenameClass(Tdm &dm, const QString &table, const ClassSelection &sel, const QString &name,
                         const ClassLog &log = {});
// Refused while the class has sub-classes or master records use it.
ClassOutcome DeleteClass(Tdm &dm, const QString &classTable, const QString &masterTable, const ClassSelection &sel,
                         const ClassLog &log = {});

// The class and every class below it, depth first (children in MainID order).
QList<int> subtreeIds(const QList<ClassRow> &rows, int mainId);
// "<column> IN (?, ?, ...)" over the ids.
SqlCondition classCondition(const QString &column, const QList<int> &ids);
// "12)食品".
QString classRef(int mainId, const QString &name);

} // namespace ClassTree
