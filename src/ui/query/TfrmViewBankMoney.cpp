/*
 * Shows the bank-balance report through the base query page and adds a toolbar action that
 * rebuilds the accounts' running totals. The constructor puts that action just before the close
 * button. recomputeBalances runs BankBalances::recompute under a wait window and busy cursor, then
 * reports success or the error, and leaves the grid unrefreshed.
 */
#include "ui/query/TfrmViewBankMoney.h"

#include "domain/money/BankBalances.h"
#include "reports/query/QueryCatalogue.h"
#include "ui/common/MsgDialog.h"
#include "ui/framework/PageToolBar.h"
#include "ui/framework/TfrmProcess.h"

#include <QAction>
#include <QApplication>
#include <QStyle>
#include <QToolBar>

TfrmViewBankMoney::TfrmViewBankMoney(Tdm &dm, QWidget *parent)
    : TfrmBaseQueryManager(dm, *Query::find(QStringLiteral("bank-balance")), parent)
{
    btnRefresh->setText(QStringLiteral("     刷新    "));
    ToolButton1 = PageToolBar::addButton(ttBar, "ToolButton1", QStringLiteral("更新余额"),
                                         QStringLiteral("按已审核单据重新计算帐户的流动金额"), QStyle::SP_BrowserReload);
    // After "打印", before "退出".
    ttBar->removeAction(ToolButton1);
    // The action is removed and inserted again in front of btnClose, so it sits just before that
    // button whatever position addButton gave it.
    ttBar->insertAction(btnClose, ToolButton1);
    connect(ToolButton1, &QAction::triggered, this, &TfrmViewBankMoney::recomputeBalances);
}

void TfrmViewBankMoney::recomputeBalances()
{
    // Starts as a failure so the variable has a value before the inner block assigns the real
    // outcome. The block then ends the wait object's lifetime and restores the cursor before any
    // message box appears.
    Result<BankBalances::RecomputeOutcome> outcome = Status::failure(QString());
    {
        TfrmProcess wait(QStringLiteral("正在更新余额，请稍后...因计算机环境因素影响，需少许时间。"), this);
        wait.showNow();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        outcome = BankBalances::recompute(m_dm);
        QApplication::restoreOverrideCursor();
    }
    if (!outcome) {
        ShowWarning(QStringLiteral("核算失败。") + outcome.error());
        return;
    }
    ShowInfo(QStringLiteral("更新余额成功，请点击本窗口的刷新按钮查看最新帐户状态。"));
}
