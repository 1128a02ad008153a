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
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int StateColumn = 2;
constexpr int TableRole = Qt::UserRole + 1;

} // namespace

TfrmInitSys::TfrmInitSys(Tdm &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmInitSys"));
    setWindowTitle(QStringLiteral("系统初始化\\清除所有系统数据"));
    resize(380, 520);

    lstView = new QTreeWidget(this);
    lstView->setObjectName(QStringLiteral("lstView"));
    lstView->setRootIsDecorated(false);
    lstView->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstView->setAlternatingRowColors(true);
    lstView->setHeaderLabels({QString(), QStringLiteral("表名描述"), QStringLiteral("状态")});
    lstView->header()->setSectionsMovable(false);
    lstView->setColumnWidth(0, 28);
    lstView->setColumnWidth(1, 200);
    lstView->setColumnWidth(StateColumn, 100);
    for (const SystemInit::Table &t : SystemInit::tables()) {
        auto *item = new QTreeWidgetItem(lstView);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        item->setText(1, t.description);
        item->setData(0, TableRole, t.table);
    }

    RadioButton1 = new QRadioButton(QStringLiteral("全选"), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("全不选"), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    btnYes = new QPushButton(QStringLiteral("开始清除(&Y)"), this);
    btnYes->setObjectName(QStringLiteral("btnYes"));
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

    connect(RadioButton1, &QRadioButton::clicked, this, [this] { tickAll(true); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { tickAll(false); });
    connect(btnYes, &QPushButton::clicked, this, &TfrmInitSys::btnYesClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmInitSys::tickAll(bool ticked)
{
    for (int i = 0; i < lstView->topLevelItemCount(); ++i)
        lstView->topLevelItem(i)->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

void TfrmInitSys::btnYesClick()
{
    if (!AskYesNo(SystemInit::Question))
        return;
    QStringList chosen;
    QList<QTreeWidgetItem *> ticked;
    for (int i = 0; i < lstView->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = lstView->topLevelItem(i);
        item->setText(StateColumn, QString());
        if (item->checkState(0) == Qt::Checked) {
            ticked.append(item);
            chosen.append(item->data(0, TableRole).toString());
        }
    }
    if (ticked.isEmpty()) {
        ShowWarning(SystemInit::NothingChosen);
        return;
    }
    if (!AccountSetFileActions::offerBackup(m_dm, this))
        return;
    Result<SystemInit::Outcome> outcome = Status::failure(QString());
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_dm.showProgress(QStringLiteral("正在清除数据，请稍候……"));
        outcome = SystemInit::clear(m_dm, chosen);
        m_dm.hideProgress();
        QApplication::restoreOverrideCursor();
    }
    // All or nothing: every ticked row says what happened to it (and the
    // goods classes' second row too when the first emptied them).
    for (int i = 0; i < lstView->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = lstView->topLevelItem(i);
        if (outcome && outcome.value().tables.contains(item->data(0, TableRole).toString()))
            item->setText(StateColumn, SystemInit::Cleared);
        else if (!outcome && ticked.contains(item))
            item->setText(StateColumn, SystemInit::Failed);
    }
    if (!outcome)
        ShowError(QStringLiteral("系统初始化失败，没有清除任何数据。\n") + outcome.error());
    else
        ShowInfo(QStringLiteral("系统初始化完成。"));
}
