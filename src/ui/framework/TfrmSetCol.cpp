/*
 * A dialog that lists a table view's titled columns in on-screen order, each with a tick for
 * "shown". The constructor reads the ticks from the view's current hidden state. On "保存设置(&S)" the
 * user confirms, then apply() copies the ticks back to the view, an info box appears and the
 * dialog is accepted. Rows are matched to columns by trimmed title, not by position.
 */
#include "ui/framework/TfrmSetCol.h"

#include "ui/common/MsgDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TfrmSetCol::TfrmSetCol(QTableView *grid, QWidget *parent) : TfrmBase(parent), m_grid(grid)
{
    setObjectName(QStringLiteral("frmSetCol"));
    setWindowTitle(QStringLiteral("表格列设置"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    lstCols = new QListWidget(this);
    lstCols->setObjectName(QStringLiteral("lstCols"));
    lstCols->setAlternatingRowColors(true);
    QAbstractItemModel *model = grid->model();
    const QHeaderView *h = grid->horizontalHeader();
    // Walking visual positions keeps the list in the order the user sees, and logicalIndex() maps
    // each one back to the model's column. Without a model the list stays empty.
    for (int visual = 0; model && visual < h->count(); ++visual) {
        const int logical = h->logicalIndex(visual);
        // Columns without a title are the list's own bookkeeping.
        if (model->headerData(logical, Qt::Horizontal).toString().trimmed().isEmpty())
            continue;
        auto *item = new QListWidgetItem(model->headerData(logical, Qt::Horizontal).toString(), lstCols);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        // Hidden columns are listed too, unticked, so they can be shown again.
        item->setCheckState(grid->isColumnHidden(logical) ? Qt::Unchecked : Qt::Checked);
    }
    btnSave = new QPushButton(QStringLiteral("保存设置(&S)"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnCancel = new QPushButton(QStringLiteral("取消设置(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Turning off auto-default means no button becomes the one that Enter clicks.
    for (QPushButton *b : {btnSave, btnCancel})
        b->setAutoDefault(false);
    connect(btnSave, &QPushButton::clicked, this, &TfrmSetCol::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lstCols, 1);
    layout->addLayout(buttons);
    resize(300, 420);
}

void TfrmSetCol::apply()
{
    QAbstractItemModel *model = m_grid->model();
    if (!model)
        return;
    for (int i = 0; i < lstCols->count(); ++i) {
        const QListWidgetItem *item = lstCols->item(i);
        const QString caption = item->text().trimmed();
        // Every column with that title follows the row, so duplicate titles share one visibility,
        // and when two rows carry the same title the later row wins. Untitled columns never match,
        // since each row's caption is non-empty.
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal).toString().trimmed() == caption)
                m_grid->setColumnHidden(c, item->checkState() != Qt::Checked);
    }
}

void TfrmSetCol::btnSaveClick()
{
    // Answering no leaves both the view and the dialog as they were.
    if (!AskYesNo(QStringLiteral("确定要设置当前的列参数吗？")))
        return;
    apply();
    ShowInfo(QStringLiteral("设置成功。"));
    accept();
}
