#pragma once

#include "core/Status.h"
#include "data/classtree/ClassTree.h"

#include <QTreeWidget>

#include <functional>
#include <optional>

class Tdm;

// A class tree (tvClass / TreeView1): the root "所有类别" and the classes of
// one class table below it. Each node but the root carries its TNoteRecord.
class ClassTreeView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit ClassTreeView(QWidget *parent = nullptr);

    // Rebuilds the tree from the table, expands it and selects the root.
    Status LoadClassTree(Tdm &dm, const QString &table);
    const QString &table() const { return m_table; }

    ClassSelection selection() const;
    // The note of an item; nullopt for the root.
    static std::optional<TNoteRecord> note(const QTreeWidgetItem *item);
    QTreeWidgetItem *rootItem() const { return topLevelItemCount() ? topLevelItem(0) : nullptr; }
    // The selected class and every class below it, depth first, as loaded.
    QList<int> selectedSubtreeIds() const;
    QTreeWidgetItem *itemOf(int mainId) const;

private:
    QString m_table;
};

// The class commands as the pages and the chooser run them: the check, the
// name asked in an input box, the write, the message, and the tree
// reloaded afterwards whatever the outcome.
namespace ClassTreeUi {

// Asks for a class name (title, prompt, default); nullopt when cancelled.
using NamePrompt = std::function<std::optional<QString>(QWidget *parent, const QString &title, const QString &prompt,
                                                        const QString &text)>;
// Replaces the input box (tests).
void setNamePrompt(NamePrompt prompt);

void AddSameLevelClass(Tdm &dm, ClassTreeView *tree, QWidget *parent);
void AddSubClass(Tdm &dm, ClassTreeView *tree, QWidget *parent);
void RenameClass(Tdm &dm, ClassTreeView *tree, QWidget *parent);
// Asks "是否真的要删除该类别？" first.
void DeleteClass(Tdm &dm, ClassTreeView *tree, const QString &masterTable, QWidget *parent);
// Shows an outcome's message with its title.
void report(const ClassOutcome &outcome);

} // namespace ClassTreeUi
