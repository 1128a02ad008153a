/*
 * Dialog helpers: clearing the input fields, locking a dialog to view-only, widening table
 * columns, and building the bottom row of buttons under a form. The first two work on every
 * matching child found by findChildren, at any depth.
 */
#include "ui/common/FormHelpers.h"

#include <QAbstractButton>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>

namespace FormHelpers {

void ClearInputs(QWidget *dialog)
{
    for (auto *e : dialog->findChildren<QLineEdit *>()) {
        // The line edit inside an editable combo box or a spin box is theirs.
        if (qobject_cast<QAbstractSpinBox *>(e->parentWidget()))
            continue;
        // Only line edits that do not belong to a spin box are emptied.
        e->clear();
    }
    for (auto *e : dialog->findChildren<QTextEdit *>())
        e->clear();
    for (auto *e : dialog->findChildren<QPlainTextEdit *>())
        e->clear();
    // Date and time edits are reset to the current moment rather than emptied.
    for (auto *e : dialog->findChildren<QDateTimeEdit *>())
        e->setDateTime(QDateTime::currentDateTime());
}

void SetViewOnly(QWidget *dialog)
{
    // Widgets are matched by object name, so any widget named btnClose or btnPrint stays enabled.
    for (auto *w : dialog->findChildren<QWidget *>()) {
        const QString name = w->objectName();
        if (name == QLatin1String("btnClose") || name == QLatin1String("btnPrint"))
            continue;
        // Containers stay enabled so that the two buttons inside them work.
        if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) || qobject_cast<QTextEdit *>(w)
            || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w)
            || w->inherits("QComboBox") || w->inherits("QLabel"))
            w->setEnabled(false);
    }
}

void FitGridColumns(QTableView *view)
{
    if (!view || !view->model())
        return;
    // After fitting each column to its contents, every column gets extra width equal to five zeros
    // in the view's font.
    view->horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);
    for (int c = 0; c < view->model()->columnCount(); ++c)
        view->setColumnWidth(c, view->columnWidth(c) + view->fontMetrics().horizontalAdvance(QStringLiteral("00000")));
}

QPushButton *DialogButton(QWidget *dialog, const char *objectName, const QString &caption)
{
    auto *b = new QPushButton(caption, dialog);
    b->setObjectName(QString::fromLatin1(objectName));
    // Auto-default is off so Enter in a form field does not press this button.
    b->setAutoDefault(false);
    return b;
}

void FormAndButtons(QWidget *dialog, QLayout *form, const QList<QPushButton *> &buttons, QWidget *note,
                    int minimumWidth)
{
    // The note sits on the left, and the stretch pushes the buttons to the right in list order.
    auto *row = new QHBoxLayout;
    if (note)
        row->addWidget(note);
    row->addStretch(1);
    for (QPushButton *b : buttons)
        row->addWidget(b);
    // Creating the layout with the dialog as parent installs it as the dialog's layout, so call
    // this once per dialog.
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(20, 16, 20, 12);
    layout->addLayout(form);
    layout->addLayout(row);
    dialog->setMinimumWidth(minimumWidth);
}

} // namespace FormHelpers
