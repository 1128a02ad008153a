/*
 * Lets the administrator tick tables listed by SystemInit::tables and clear them in one
 * SystemInit::clear call. Column 0 holds the check box and, under TableRole, the table name;
 * column 1 holds the description; StateColumn holds each row's outcome text. btnYesClick asks for
 * confirmation, collects the ticked names and offers a backup through
 * AccountSetFileActions::offerBackup. It then clears the tables and writes Cleared or Failed into
 * the state column from the outcome.
 */
#include "ui/admin/TfrmInitSys.h"

#include "data/Tdm.h"
#include "domain/admin/SystemInit.h"
#include "ui/admin/AccountSetFileActions.h"
#include "ui/common/MsgDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The third column; its text stays blank until a clear runs.
constexpr int StateColumn = 2;
// A role above UserRole that holds the table name on each tick item, apart from any displayed
// text.
constexpr int TableRole = Qt::UserRole + 1;

} // namespace

TfrmInitSys::TfrmInitSys(Tdm &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmInitSys"));
    setWindowTitle(QStringLiteral("系统初始化\\清除所有系统数据"));
    resize(380, 520);

    lstView = new QTableWidget(this);
    lstView->setObjectName(QStringLiteral("lstView"));
    lstView->setColumnCount(3);
    lstView->setHorizontalHeaderLabels({QString(), QStringLiteral("表名描述"), QStringLiteral("状态")});
    lstView->verticalHeader()->hide();
    lstView->verticalHeader()->setDefaultSectionSize(22);
    lstView->setShowGrid(true);
    lstView->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstView->setSelectionMode(QAbstractItemView::SingleSelection);
    lstView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstView->setColumnWidth(0, 24);
    lstView->setColumnWidth(1, 200);
    lstView->setColumnWidth(StateColumn, 100);
    lstView->horizontalHeader()->setStretchLastSection(true);
    const QList<SystemInit::Table> &tables = SystemInit::tables();
    lstView->setRowCount(int(tables.size()));
    for (int row = 0; row < tables.size(); ++row) {
        auto *tick = new QTableWidgetItem;
        // The tick cell has no text, only the check box; the other two cells can be neither
        // checked nor edited.
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        tick->setCheckState(Qt::Unchecked);
        tick->setData(TableRole, tables.at(row).table);
        lstView->setItem(row, 0, tick);
        for (int column : {1, StateColumn}) {
            auto *item = new QTableWidgetItem(column == 1 ? tables.at(row).description : QString());
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            lstView->setItem(row, column, item);
        }
    }
    // A click anywhere on a row ticks it, as on its check box.
    connect(lstView, &QTableWidget::cellClicked, this, [this](int row, int column) {
        // Column 0 is left to the check box's own handling, so a click there is not toggled a
        // second time.
        if (column != 0)
            setTicked(row, !isTicked(row));
    });

    RadioButton1 = new QRadioButton(QStringLiteral("全选"), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("全不选"), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    btnYes = new QPushButton(QStringLiteral("开始清除(&Y)"), this);
    btnYes->setObjectName(QStringLiteral("btnYes"));
    // Without autoDefault, neither button becomes the default on focus, so Enter does not start a
    // clear.
    btnYes->setAutoDefault(false);
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);

    auto *bar = new QHBoxLayout;
    bar->addWidget(RadioButton1);
    bar->addWidget(RadioButton2);
    bar->addStretch();
    bar->addWidget(btnYes);
    bar->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lstView);
    layout->addLayout(bar);

    // The radio buttons act as commands: each click sets every row, and a later click on a single
    // row does not change which radio button is checked.
    connect(RadioButton1, &QRadioButton::clicked, this, [this] { tickAll(true); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { tickAll(false); });
    connect(btnYes, &QPushButton::clicked, this, &TfrmInitSys::btnYesClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmInitSys::isTicked(int row) const
{
    // The constructor gives every row a tick item, so item(row, 0) is never null for a row inside
    // rowCount.
    return lstView->item(row, 0)->checkState() == Qt::Checked;
}

void TfrmInitSys::setTicked(int row, bool ticked)
{
    lstView->item(row, 0)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

QString TfrmInitSys::stateOf(int row) const
{
    return lstView->item(row, StateColumn)->text();
}

void TfrmInitSys::tickAll(bool ticked)
{
    for (int row = 0; row < lstView->rowCount(); ++row)
        setTicked(row, ticked);
}

void TfrmInitSys::btnYesClick()
{
    if (!AskYesNo(SystemInit::Question))
        return;
    QStringList chosen;
    QList<int> ticked;
    for (int row = 0; row < lstView->rowCount(); ++row) {
        // Each state cell is emptied first so that results from an earlier run never sit beside a
        // new attempt.
        lstView->item(row, StateColumn)->setText(QString());
        if (isTicked(row)) {
            ticked.append(row);
            chosen.append(lstView->item(row, 0)->data(TableRole).toString());
        }
    }
    // With nothing ticked, the state cells are already blank and only a warning is shown.
    if (ticked.isEmpty()) {
        ShowWarning(SystemInit::NothingChosen);
        return;
    }
    // Stops when the operator wanted a copy and none was made; declining the backup lets the clear
    // go on.
    if (!AccountSetFileActions::offerBackup(m_dm, this))
        return;
    // Starts as an empty failure only so it can be assigned inside the busy block.
    Result<SystemInit::Outcome> outcome = Status::failure(QString());
    {
        // The cursor and the progress window are both restored before any message box appears.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_dm.showProgress(QStringLiteral("正在清除数据，请稍候……"));
        outcome = SystemInit::clear(m_dm, chosen);
        m_dm.hideProgress();
        QApplication::restoreOverrideCursor();
    }
    // All or nothing: every ticked row says what happened to it (and the
    // goods classes' second row too when the first emptied them).
    for (int row = 0; row < lstView->rowCount(); ++row) {
        QTableWidgetItem *state = lstView->item(row, StateColumn);
        // On success, marks come from the table names the outcome lists, not from the ticks. On
        // failure, only the ticked rows get Failed and the others stay blank.
        if (outcome && outcome.value().tables.contains(lstView->item(row, 0)->data(TableRole).toString()))
            state->setText(SystemInit::Cleared);
        else if (!outcome && ticked.contains(row))
            state->setText(SystemInit::Failed);
    }
    if (!outcome)
        ShowError(QStringLiteral("系统初始化失败，没有清除任何数据。\n") + outcome.error());
    else
        ShowInfo(QStringLiteral("系统初始化完成。"));
}
