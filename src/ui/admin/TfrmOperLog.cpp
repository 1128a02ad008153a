/*
 * Adds an administrator-only purge of the operation log to the query page built on the "oper-log"
 * query. The constructor adds the toolbar action and shows it only for admin. btnPurgeClick checks
 * admin again, asks for a cutoff date through askDate and offers a backup. It then calls
 * OperLogPurge::removeBefore under a wait cursor, reports the count and refreshes the list.
 */
#include "ui/admin/TfrmOperLog.h"

#include "data/Tdm.h"
#include "domain/oplog/OperLogPurge.h"
#include "reports/query/QueryCatalogue.h"
#include "ui/admin/AccountSetFileActions.h"
#include "ui/common/MsgDialog.h"
#include "ui/framework/PageToolBar.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>

namespace {

bool isAdmin(const Tdm &dm)
{
    // The operator code is trimmed and compared case-insensitively, so " Admin " counts as admin.
    return dm.appState().OperatorCode.trimmed().compare(QLatin1String("admin"), Qt::CaseInsensitive) == 0;
}

} // namespace

TfrmOperLog::TfrmOperLog(Tdm &dm, QWidget *parent)
    : TfrmBaseQueryLeftManager(dm, *Query::find(QStringLiteral("oper-log")), parent)
{
    btnPurge = PageToolBar::addButton(ttBar, "btnPurge", QStringLiteral("清除日志"),
                                      QStringLiteral("清除某日期以前的操作日志（仅系统管理员）"), QStyle::SP_TrashIcon);
    // Before "退出".
    ttBar->removeAction(btnPurge);
    // addButton appends at the end; removing and reinserting the action puts it just before
    // btnClose.
    ttBar->insertAction(btnClose, btnPurge);
    connect(btnPurge, &QAction::triggered, this, &TfrmOperLog::btnPurgeClick);
    btnPurge->setVisible(isAdmin(dm));
}

void TfrmOperLog::applyRights()
{
    // The service refuses anyone but admin too; here nobody else sees it.
    btnPurge->setEnabled(isAdmin(m_dm));
}

std::optional<QDate> TfrmOperLog::askDate(QWidget *parent, const QDate &proposed)
{
    QDialog dlg(parent);
    dlg.setObjectName(QStringLiteral("frmPurgeDate"));
    dlg.setWindowTitle(QStringLiteral("清除日志"));
    auto *date = new QDateEdit(proposed, &dlg);
    date->setObjectName(QStringLiteral("dtBefore"));
    date->setCalendarPopup(true);
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    auto *form = new QFormLayout(&dlg);
    form->addRow(QStringLiteral("清除此日期以前的日志："), date);
    form->addRow(buttons);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    // The date edit is read after exec returns, while dlg, which owns it, still exists.
    return date->date();
}

void TfrmOperLog::btnPurgeClick()
{
    if (!isAdmin(m_dm)) {
        ShowWarning(QStringLiteral("只有系统管理员可以清除操作日志。"));
        return;
    }
    // Proposes the date one year before today; cancelling stops here before anything is touched.
    const std::optional<QDate> before = askDate(this, QDate::currentDate().addYears(-1));
    if (!before)
        return;
    // When offerBackup returns false the purge is abandoned.
    if (!AccountSetFileActions::offerBackup(m_dm, this))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Result<int> removed = OperLogPurge::removeBefore(m_dm, *before);
    QApplication::restoreOverrideCursor();
    if (!removed) {
        ShowError(QStringLiteral("清除日志失败：") + removed.error());
        return;
    }
    // The count is the number of removed rows that removeBefore returns; the list is then reloaded
    // so that those rows disappear from view.
    ShowInfo(QStringLiteral("已清除 %1 以前的操作日志 %2 条。").arg(before->toString(QStringLiteral("yyyy-MM-dd"))).arg(*removed));
    RefreshRecord();
}
