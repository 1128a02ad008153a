/*
 * Builds a modal find dialog over a ListGrid: a column list, a key edit, a state label and buttons
 * that search forward or backward through the grid's findText. The column list offers "all
 * columns" (data -1) and then each visible column with a non-empty header caption, with the model
 * column as item data. The dialog starts from the grid's current column or its lastFindColumn, and
 * from its lastFindText. Enter in the key edit searches forward. The dimming layer is laid when
 * the dialog is shown and deleted with the dialog. The state label holds only the wrap-around
 * notice and is cleared by any edit of the key or change of column.
 */
#include "ui/framework/TfrmFind.h"

#include "data/models/ListModel.h"
#include "ui/framework/ListGrid.h"
#include "ui/shell/TfrmClose.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmFind::TfrmFind(ListGrid *grid, QWidget *parent) : TfrmBase(parent), m_grid(grid)
{
    setObjectName(QStringLiteral("frmFind"));
    setWindowTitle(QStringLiteral("查找"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    cbbField = new QComboBox(this);
    cbbField->setObjectName(QStringLiteral("cbbField"));
    // Data -1 stands for every column and is passed as-is to findText.
    cbbField->addItem(allColumnsCaption(), -1);
    const QList<int> shown = grid->visibleColumnsInOrder();
    QAbstractItemModel *model = grid->model();
    for (int column : shown) {
        const QString caption = model ? model->headerData(column, Qt::Horizontal).toString().trimmed() : QString();
        // Columns with a blank header are left out and cannot be chosen on their own.
        if (!caption.isEmpty())
            cbbField->addItem(caption, column);
    }
    // The column of the current cell, else the one searched last (at first: all).
    const int wanted = grid->currentIndex().isValid() ? grid->currentIndex().column() : grid->lastFindColumn();
    const int at = cbbField->findData(wanted);
    cbbField->setCurrentIndex(at >= 0 ? at : 0);

    edtKey = new QLineEdit(this);
    edtKey->setObjectName(QStringLiteral("edtKey"));
    edtKey->setText(grid->lastFindText());
    // The old text is selected, so typing replaces it.
    edtKey->selectAll();
    edtKey->setMinimumWidth(220);

    lblState = new QLabel(this);
    lblState->setObjectName(QStringLiteral("lblState"));

    auto *fields = new QGridLayout;
    auto *lblField = new QLabel(QStringLiteral("查找列"), this);
    lblField->setBuddy(cbbField);
    auto *lblKey = new QLabel(QStringLiteral("查找内容"), this);
    lblKey->setBuddy(edtKey);
    fields->addWidget(lblField, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    fields->addWidget(cbbField, 0, 1);
    fields->addWidget(lblKey, 1, 0, Qt::AlignRight | Qt::AlignVCenter);
    fields->addWidget(edtKey, 1, 1);
    fields->addWidget(lblState, 2, 1);

    btnNext = new QPushButton(QStringLiteral("查找下一个"), this);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnPrior = new QPushButton(QStringLiteral("查找上一个"), this);
    btnPrior->setObjectName(QStringLiteral("btnPrior"));
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {btnNext, btnPrior, btnClose}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(96);
        buttons->addWidget(b);
    }
    connect(btnNext, &QPushButton::clicked, this, [this] { find(true); });
    connect(btnPrior, &QPushButton::clicked, this, [this] { find(false); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // textEdited fires only for user edits, so setting the text in code does not clear the state.
    connect(edtKey, &QLineEdit::textEdited, lblState, &QLabel::clear);
    connect(cbbField, &QComboBox::currentIndexChanged, lblState, &QLabel::clear);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // Tab goes from the column list to the key edit and then to 查找下一个.
    setTabOrder(cbbField, edtKey);
    setTabOrder(edtKey, btnNext);
    edtKey->setFocus();
}

TfrmFind::~TfrmFind()
{
    // Deletes the layer this dialog laid; when it laid none the pointer is null and nothing is
    // deleted.
    delete m_layer.data();
}

bool TfrmFind::enterPressed(QWidget *focus)
{
    // Enter in the key edit searches forward and is consumed; Enter elsewhere gets the base
    // behaviour.
    if (focus == edtKey) {
        find(true);
        return true;
    }
    return TfrmBase::enterPressed(focus);
}

void TfrmFind::showEvent(QShowEvent *event)
{
    // Like the other dialogs, the main window lies dimmed behind it.
    if (!m_layer)
        m_layer = TfrmLayer::overMainWindow();
    TfrmBase::showEvent(event);
}

void TfrmFind::find(bool forward)
{
    lblState->clear();
    const QString text = edtKey->text().trimmed();
    // A key that is empty after trimming runs no search and only returns focus to the edit.
    if (text.isEmpty()) {
        edtKey->setFocus();
        return;
    }
    // The chosen item's data is the model column, or -1 for all columns.
    switch (m_grid->findText(text, cbbField->currentData().toInt(), forward)) {
    case ListGrid::FindResult::Wrapped:
        // Only a wrap-around writes to the label; Found, NotFound and Failed leave it empty.
        lblState->setText(forward ? QStringLiteral("已查到末尾，从第一行继续查找。")
                                  : QStringLiteral("已查到开头，从最后一行继续查找。"));
        break;
    case ListGrid::FindResult::Found:
    case ListGrid::FindResult::NotFound:
    case ListGrid::FindResult::Failed:
        break;
    }
    // Focus returns to the key edit with its text selected, ready for the next search or a new
    // key.
    edtKey->setFocus();
    edtKey->selectAll();
}
