/*
 * Shows one class table as a tree under a single root item and turns the current item into a
 * ClassSelection for the class commands. LoadClassTree rebuilds the items from
 * ClassTree::LoadClassTree and stores each class's MainID and ParentID in item data. Only non-root
 * items carry a MainID, which is how note tells the root apart. The ClassTreeUi functions run a
 * command in a fixed order: read the selection, precheck it, ask for a name through a replaceable
 * prompt, write through ClassTree, report the outcome, and reload from the table remembered in
 * m_table.
 */
#include "ui/classtree/ClassTreeView.h"

#include "domain/masterdata/ClassLog.h"
#include "ui/common/MsgDialog.h"

#include <QHash>
#include <QHeaderView>
#include <QInputDialog>

namespace {
constexpr int NoteRole = Qt::UserRole + 1;   // MainID (absent on the root)
constexpr int ParentRole = Qt::UserRole + 2; // ParentID
} // namespace

ClassTreeView::ClassTreeView(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("tvClass"));
    setHeaderHidden(true);
    setColumnCount(1);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // With a custom menu policy the view only emits customContextMenuRequested, and each owning
    // page shows its own menu.
    setContextMenuPolicy(Qt::CustomContextMenu);
}

Status ClassTreeView::LoadClassTree(Tdm &dm, const QString &table)
{
    // The table is remembered before loading, so a later reload uses it even when this load fails.
    m_table = table;
    // Painting is suspended while items are rebuilt and resumes after expandAll.
    setUpdatesEnabled(false);
    clear();
    // The root is created before loading, so the tree keeps it even when loading fails.
    auto *root = new QTreeWidgetItem(this, {QString::fromUtf8(ClassTree::RootText)});
    const Result<QList<ClassRow>> rows = ClassTree::LoadClassTree(dm, table);
    if (rows.ok()) {
        QHash<int, QTreeWidgetItem *> byId;
        for (const ClassRow &r : *rows) {
            // A class whose parent is missing is shown at the top level.
            QTreeWidgetItem *parent = r.ParentID == 0 ? root : byId.value(r.ParentID, root);
            auto *item = new QTreeWidgetItem(parent, {r.ClassName});
            item->setData(0, NoteRole, r.MainID);
            item->setData(0, ParentRole, r.ParentID);
            byId.insert(r.MainID, item);
        }
    }
    expandAll();
    setUpdatesEnabled(true);
    setCurrentItem(root); // a list page now shows all its rows
    // The error is returned only after painting is back on and the root is selected, so a failed
    // load leaves a usable tree that holds just the root.
    if (!rows.ok())
        return rows.status();
    return Status::success();
}

std::optional<TNoteRecord> ClassTreeView::note(const QTreeWidgetItem *item)
{
    // A null item, or one with no NoteRole value such as the root, gives nullopt.
    if (!item || !item->data(0, NoteRole).isValid())
        return std::nullopt;
    // The class name is taken from the item's displayed text.
    return TNoteRecord{item->data(0, NoteRole).toInt(), item->text(0)};
}

ClassSelection ClassTreeView::selection() const
{
    const QTreeWidgetItem *item = currentItem();
    if (!item)
        return ClassSelection::none();
    // The root gives the root selection, carrying only its text and no IDs.
    if (item == rootItem()) {
        ClassSelection s = ClassSelection::root();
        s.text = item->text(0);
        return s;
    }
    const auto n = note(item);
    const auto parentNote = note(item->parent());
    // A missing note counts as 0, so a class directly under the root reports parent ID 0 because
    // the root has no note.
    return ClassSelection::node(n ? n->MainID : 0, parentNote ? parentNote->MainID : 0, item->text(0));
}

QList<int> ClassTreeView::selectedSubtreeIds() const
{
    QList<int> out;
    const QTreeWidgetItem *start = currentItem();
    // No selection, or the root, gives an empty list.
    if (!start || start == rootItem())
        return out;
    // Uses an explicit stack with children pushed last-first, so takeLast visits them in tree
    // order; a class A with children B and C gives A, B, C.
    QList<const QTreeWidgetItem *> stack{start};
    while (!stack.isEmpty()) {
        const QTreeWidgetItem *item = stack.takeLast();
        if (auto n = note(item))
            out.append(n->MainID);
        for (int i = item->childCount() - 1; i >= 0; --i)
            stack.append(item->child(i));
    }
    return out;
}

QTreeWidgetItem *ClassTreeView::itemOf(int mainId) const
{
    // The iterator needs a non-const tree; the scan only reads the items.
    QTreeWidgetItemIterator it(const_cast<ClassTreeView *>(this));
    // Scans every item and returns the first whose MainID matches; the root never matches, and no
    // match gives nullptr.
    for (; *it; ++it)
        if (auto n = note(*it); n && n->MainID == mainId)
            return *it;
    return nullptr;
}

namespace ClassTreeUi {

namespace {
NamePrompt &prompt()
{
    // The default prompt is QInputDialog::getText. Because it is a function-local static, a prompt
    // set by setNamePrompt stays in force for all later commands.
    static NamePrompt p = [](QWidget *parent, const QString &title, const QString &label,
                             const QString &text) -> std::optional<QString> {
        bool ok = false;
        const QString name = QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, &ok);
        // Cancelling gives nullopt; an accepted empty text is returned as an empty string.
        if (!ok)
            return std::nullopt;
        return name;
    };
    return p;
}

void reload(Tdm &dm, ClassTreeView *tree)
{
    // Reloads from the tree's own remembered table and shows any failure as an error.
    if (Status s = tree->LoadClassTree(dm, tree->table()); !s)
        ShowError(s.error());
}
} // namespace

void setNamePrompt(NamePrompt p)
{
    prompt() = std::move(p);
}

void report(const ClassOutcome &o)
{
    // A Done outcome shows nothing; Refused is shown as information and Failed as an error.
    if (o.kind == ClassOutcome::Kind::Refused)
        ShowInfo(o.message);
    else if (o.kind == ClassOutcome::Kind::Failed)
        ShowError(o.message);
}

void AddSameLevelClass(Tdm &dm, ClassTreeView *tree, QWidget *parent)
{
    const ClassSelection sel = tree->selection();
    const ClassOutcome pre = ClassTree::precheckAddSameLevel(sel);
    // done() on the precheck means the command may go ahead; otherwise the refusal or failure is
    // reported and no name is asked.
    if (pre.done()) {
        // A cancelled prompt skips both the write and the report, but the tree is still reloaded.
        if (auto name = prompt()(parent, QStringLiteral("增加分类"), QStringLiteral("请输入分类名称："), QString()))
            report(ClassTree::AddSameLevelClass(dm, tree->table(), sel, *name, MasterData::classLog(dm)));
    } else {
        report(pre);
    }
    // The reload runs after every outcome, including a cancel, so the selection always returns to
    // the root.
    reload(dm, tree);
}

void AddSubClass(Tdm &dm, ClassTreeView *tree, QWidget *parent)
{
    const ClassSelection sel = tree->selection();
    const ClassOutcome pre = ClassTree::precheckAddSub(sel);
    if (pre.done()) {
        if (auto name = prompt()(parent, QStringLiteral("增加分类"), QStringLiteral("请输入分类名称："), QString()))
            report(ClassTree::AddSubClass(dm, tree->table(), sel, *name, MasterData::classLog(dm)));
    } else {
        report(pre);
    }
    reload(dm, tree);
}

void RenameClass(Tdm &dm, ClassTreeView *tree, QWidget *parent)
{
    const ClassSelection sel = tree->selection();
    const ClassOutcome pre = ClassTree::precheckRename(sel);
    if (pre.done()) {
        // Renaming fills the prompt with the current class text.
        if (auto name = prompt()(parent, QStringLiteral("分类修改"), QStringLiteral("请输入分类名称："), sel.text))
            report(ClassTree::RenameClass(dm, tree->table(), sel, *name, MasterData::classLog(dm)));
    } else {
        report(pre);
    }
    reload(dm, tree);
}

void DeleteClass(Tdm &dm, ClassTreeView *tree, const QString &masterTable, QWidget *)
{
    // The selection is read only after the user confirms; there is no precheck or name prompt on
    // this path.
    if (AskYesNo(QStringLiteral("是否真的要删除该类别？")))
        report(ClassTree::DeleteClass(dm, tree->table(), masterTable, tree->selection(), MasterData::classLog(dm)));
    reload(dm, tree);
}

} // namespace ClassTreeUi
