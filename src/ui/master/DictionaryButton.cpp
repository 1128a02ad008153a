/*
 * Wraps a combo box and a "..." button in one zero-margin row. Clicking runs the dictionary dialog
 * modally, and a non-empty name it returns is added to the combo if missing, then selected.
 */
#include "ui/master/DictionaryButton.h"

#include "ui/master/TfrmGroup.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QToolButton>

QWidget *withDictionaryButton(Tdm &dm, QComboBox *names, int tableType, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(names->objectName() + QStringLiteral("Button"));
    button->setText(QStringLiteral("..."));
    button->setFocusPolicy(Qt::NoFocus);
    // The combo is the connection's context, so the handler goes away with it; dm is held by
    // reference and must outlive the combo.
    QObject::connect(button, &QToolButton::clicked, names, [&dm, names, tableType] {
        TfrmGroup group(dm, names->window());
        group.ShowME(tableType);
        const QString chosen = group.GetName();
        if (chosen.isEmpty())
            return;
        if (names->findText(chosen) < 0)
            names->addItem(chosen);
        names->setCurrentText(chosen);
    });
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(names, 1);
    row->addWidget(button);
    box->setFocusProxy(names);
    return box;
}
