/*
 * Moves column layouts between a ListGrid's header and a store. stateOf() reads each model
 * column's field, visual position, width and visibility, and applyState() puts a saved list back
 * by field name. GetDBGridCol() and SaveDBGridCol() use the functions given to setStore() when
 * they are set, and otherwise the layout files under the application path. The store is a single
 * process-wide instance shared by every grid.
 */
#include "ui/framework/GridLayoutAdapter.h"

#include "data/Tdm.h"
#include "data/gridlayout/GridLayout.h"
#include "data/models/ListModel.h"
#include "ui/framework/ListGrid.h"

#include <QHeaderView>

#include <algorithm>

namespace GridLayoutAdapter {

namespace {
// An empty function in either field makes that direction fall back to the layout files.
struct Store
{
    LoadFn load;
    SaveFn save;
};
Store &store()
{
    static Store s;
    return s;
}
} // namespace

void setStore(LoadFn load, SaveFn save)
{
    store() = {std::move(load), std::move(save)};
}

QList<GridColumnState> stateOf(const ListGrid *grid)
{
    QList<GridColumnState> out;
    const ListModel *m = grid->listModel();
    if (!m)
        return out;
    const QHeaderView *h = grid->horizontalHeader();
    // Positions are visual indexes, while width and visibility are read by logical column, so the
    // field ties the two together.
    for (int c = 0; c < m->columns().size(); ++c)
        out.append({m->columns().at(c).field, h->visualIndex(c), h->sectionSize(c), !h->isSectionHidden(c)});
    return out;
}

void applyState(ListGrid *grid, const QList<GridColumnState> &columns)
{
    const ListModel *m = grid->listModel();
    if (!m)
        return;
    QHeaderView *h = grid->horizontalHeader();
    QList<GridColumnState> sorted = columns;
    // Entries are applied in position order, each moved to the next visual slot. For example,
    // saved B at 0 and A at 1 puts B first, then A second. An unknown field is skipped without
    // using a slot. qMin keeps the target inside the header when the list names more columns than
    // the header has.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const GridColumnState &a, const GridColumnState &b) { return a.position < b.position; });
    int target = 0;
    for (const GridColumnState &s : sorted) {
        const int logical = m->columnOf(s.field);
        if (logical < 0)
            continue;
        h->moveSection(h->visualIndex(logical), qMin(target++, h->count() - 1));
        // A width of 0 or less keeps the current width, while visibility is always applied.
        if (s.width > 0)
            h->resizeSection(logical, s.width);
        h->setSectionHidden(logical, !s.visible);
    }
}

namespace {
// The data module's layout files GridDB/<form>.db.
bool loadFile(Tdm &dm, const QString &form, QList<GridColumnState> &columns)
{
    const QString path = GridLayout::filePath(dm.appState().AppPath, form);
    if (path.isEmpty())
        return false;
    const auto saved = GridLayout::load(path);
    if (!saved)
        return false;
    // The file stores columns in shown order, so each entry's position is its index in the file.
    int position = 0;
    for (const GridColumnLayout &c : *saved)
        columns.append({c.field, position++, c.width, c.visible});
    return true;
}

void saveFile(Tdm &dm, const QString &form, const QList<GridColumnState> &columns)
{
    const QString path = GridLayout::filePath(dm.appState().AppPath, form);
    if (path.isEmpty())
        return;
    QList<GridColumnState> sorted = columns;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const GridColumnState &a, const GridColumnState &b) { return a.position < b.position; });
    QList<GridColumnLayout> out;
    for (const GridColumnState &c : sorted)
        out.append({c.field, c.width, c.visible});
    GridLayout::save(path, out); // errors are ignored
}
} // namespace

void GetDBGridCol(Tdm &dm, const QString &form, ListGrid *grid)
{
    if (!grid->listModel())
        return;
    QList<GridColumnState> columns;
    // When nothing is found, the grid is left as it is, with the widths and visibility
    // applyColumnDefaults() set.
    const bool found = store().load ? store().load(dm, form, columns) : loadFile(dm, form, columns);
    if (found)
        applyState(grid, columns);
}

void SaveDBGridCol(Tdm &dm, const QString &form, const ListGrid *grid)
{
    // Nothing is saved from a grid that has no model or whose model is not open.
    if (!grid->listModel() || !grid->listModel()->isOpen())
        return;
    if (store().save)
        store().save(dm, form, stateOf(grid));
    else
        saveFile(dm, form, stateOf(grid));
}

} // namespace GridLayoutAdapter
