/*
 * Lists fee item names in a one-column grid and returns the picked name. The rights check and the
 * first load run on the first show only. refresh reloads the names from FeeService and keeps the
 * current item by its text. Picking by button, double click or Enter sets the name and accepts;
 * closing clears it and rejects; adding runs the fee item editor and then reloads the list.
 */
#include "ui/master/TfrmSelectFee.h"

#include "data/Tdm.h"
#include "domain/masterdata/SmallMasters.h"
#include "domain/operators/RightsService.h"
#include "ui/common/MsgDialog.h"
#include "ui/master/SmallMasterPages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace MasterData;

namespace {
// Used both for the menu right and for the control right of btnAdd.
const QString kRightsPage = QStringLiteral("mmFeeClass");
}

TfrmSelectFee::TfrmSelectFee(Tdm &dm, QWidget *parent) : TfrmBase(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmSelectFee"));
    setWindowTitle(QStringLiteral("费用项目选择"));
    setModal(true);
    resize(360, 400);

    DBGrid = new QTableWidget(0, 1, this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setHorizontalHeaderLabels({QStringLiteral("费用项目名称")});
    DBGrid->horizontalHeader()->setStretchLastSection(true);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid->verticalHeader()->setDefaultSectionSize(20);
    DBGrid->verticalHeader()->setVisible(false);
    DBGrid->setAlternatingRowColors(true);
    QFont f = DBGrid->font();
    // A positive FontSize is raised by one, with a floor of 8: 6 gives 8 and 10 gives 11. Zero or
    // less keeps the default font.
    if (dm.settings().FontSize > 0)
        f.setPointSize(qMax(8, dm.settings().FontSize + 1));
    DBGrid->setFont(f);
    connect(DBGrid, &QTableWidget::cellDoubleClicked, this, &TfrmSelectFee::btnSelectClick);

    btnSelect = new QPushButton(QStringLiteral("选择(&S)"), this);
    btnSelect->setObjectName(QStringLiteral("btnSelect"));
    btnAdd = new QPushButton(QStringLiteral("增加费用"), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {btnSelect, btnAdd, btnClose}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    auto *h = new QHBoxLayout(this);
    h->addWidget(DBGrid, 1);
    h->addLayout(buttons);
    connect(btnSelect, &QPushButton::clicked, this, &TfrmSelectFee::btnSelectClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmSelectFee::btnCloseClick);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmSelectFee::btnAddClick);
    DBGrid->setFocus();
}

void TfrmSelectFee::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    // Later shows keep the list and button state from the first show.
    if (m_setUp)
        return;
    m_setUp = true;
    // "增加费用" follows the add right of the fee item list.
    const QString op = m_dm.appState().OperatorCode;
    bool mayAdd = true;
    // With no operator code, adding stays allowed; otherwise both the page right and the btnAdd
    // control right are needed.
    if (!op.isEmpty()) {
        RightsService rights(m_dm);
        mayAdd = rights.menuRights(op).allows(kRightsPage) && rights.mayUseControl(op, kRightsPage, QStringLiteral("btnAdd"));
    }
    btnAdd->setEnabled(mayAdd);
    refresh();
    DBGrid->setFocus();
}

bool TfrmSelectFee::refresh()
{
    // On failure an error is shown, the grid keeps its old rows and false is returned.
    const auto names = FeeService::names(m_dm);
    if (!names) {
        ShowError(QStringLiteral("获取费用项目失败。") + names.error());
        return false;
    }
    const QString current = DBGrid->currentItem() ? DBGrid->currentItem()->text() : QString();
    DBGrid->setRowCount(int(names->size()));
    // The previous current text is matched exactly. With duplicate names the last match wins, and
    // if the text is gone, row 0 becomes current. An empty list leaves no current cell.
    int keep = 0;
    for (int i = 0; i < names->size(); ++i) {
        DBGrid->setItem(i, 0, new QTableWidgetItem(names->at(i)));
        if (!current.isEmpty() && names->at(i) == current)
            keep = i;
    }
    if (!names->isEmpty())
        DBGrid->setCurrentCell(keep, 0);
    return true;
}

int TfrmSelectFee::rowCount() const
{
    return DBGrid->rowCount();
}

void TfrmSelectFee::btnSelectClick()
{
    const int r = DBGrid->currentRow();
    // An empty grid and a missing current row both give the same warning and leave the dialog
    // open.
    if (DBGrid->rowCount() == 0 || r < 0) {
        ShowWarning(QStringLiteral("当前没有费用项目，请在基础资料中新增。"));
        return;
    }
    const QString name = DBGrid->item(r, 0) ? DBGrid->item(r, 0)->text().trimmed() : QString();
    if (name.isEmpty()) {
        ShowWarning(QStringLiteral("费用项目名称非法。"));
        return;
    }
    FstrFeeName = name;
    accept();
}

void TfrmSelectFee::btnCloseClick()
{
    FstrFeeName.clear();
    reject();
}

void TfrmSelectFee::btnAddClick()
{
    // The method is public and may be called directly, so the disabled state is checked here as
    // well.
    if (!btnAdd->isEnabled())
        return;
    // The spec is copied into a local that outlives the dialog. The inner block destroys the
    // dialog before the list is reloaded, so a newly added item shows up.
    const SmallSpec spec = TfrmZlFeeClass::feeSpec(); // the dialog keeps a reference
    {
        TfrmSmallEdit d(m_dm, spec, this);
        d.showAdd();
    }
    refresh();
}

bool TfrmSelectFee::enterPressed(QWidget *focus)
{
    // Enter on the grid picks the current row; elsewhere the base handling applies.
    if (focus == DBGrid) {
        btnSelectClick();
        return true;
    }
    return TfrmBase::enterPressed(focus);
}
