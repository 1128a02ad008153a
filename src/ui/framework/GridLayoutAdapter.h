#pragma once

#include <QList>
#include <QString>

#include <functional>

class ListGrid;
class Tdm;

// One column of a saved grid layout.
struct GridColumnState
{
    QString field;    // the column's field name (its key in the layout)
    int position = 0; // shown position, 0 = first
    int width = 100;
    bool visible = true;
};

// Where list pages load and save their grid layouts: the data module's
// layout files GridDB/<form>.db, unless another store is set (tests).
// Without a saved layout the declared widths and visibility stand.
namespace GridLayoutAdapter {

using LoadFn = std::function<bool(Tdm &, const QString &form, QList<GridColumnState> &columns)>;
using SaveFn = std::function<void(Tdm &, const QString &form, const QList<GridColumnState> &columns)>;
void setStore(LoadFn load, SaveFn save);

// The grid's columns as they are now.
QList<GridColumnState> stateOf(const ListGrid *grid);
// Applies a saved state: order, widths, visibility; unknown fields are ignored.
void applyState(ListGrid *grid, const QList<GridColumnState> &columns);

// Restores the layout of `form` (errors ignored; without a saved layout the
// declared widths stand).
void GetDBGridCol(Tdm &dm, const QString &form, ListGrid *grid);
// Saves it (errors ignored).
void SaveDBGridCol(Tdm &dm, const QString &form, const ListGrid *grid);

} // namespace GridLayoutAdapter
