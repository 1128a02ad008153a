#pragma once

// Picking rows in the goods, partner or employee chooser from a widget test.
// Header only: just the widget tests include it.

#include "ModalDriver.h"
#include "ui/master/TfrmMasterChooser.h"

#include <QAbstractItemView>
#include <QStringList>
#include <QTableView>
#include <QTest>

namespace ChooserDriver {

// Picks the rows of the next chooser whose first column is in `codes` (all
// shown rows when empty); the codes it showed go to `shown` if given.
inline void pickInChooser(QStringList codes, QStringList *shown = nullptr)
{
    ModalDriver::whenModal("TfrmMasterChooser", [codes, shown](QWidget *w) {
        auto *c = qobject_cast<TfrmMasterChooser *>(w);
        QVERIFY(c);
        QTableView *grid = c->gdGrid;
        grid->clearSelection();
        if (grid->selectionMode() == QAbstractItemView::ExtendedSelection)
            grid->setSelectionMode(QAbstractItemView::MultiSelection);
        for (int r = 0; r < c->rowCount(); ++r) {
            const QString code = grid->model()->index(r, 0).data().toString();
            if (shown)
                shown->append(code);
            if (codes.isEmpty() || codes.contains(code))
                grid->selectRow(r);
        }
        c->btnSelectClick();
        if (c->isVisible())
            c->reject();
    });
}

} // namespace ChooserDriver
