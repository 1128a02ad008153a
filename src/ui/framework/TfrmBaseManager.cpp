/*
 * Base for pages hosted inside the main window: a plain child widget that is deleted once it
 * closes and emits pageClosed as it does. On the first show only, it runs applyRights and then
 * firstShow. ToExcel drives a grid export: it checks for rows, asks for a file name, refuses a
 * file that exists, writes with a cancellable progress window and offers to open the result.
 */
#include "ui/framework/TfrmBaseManager.h"

#include "ui/common/MakerInfo.h"

#include "data/Tdm.h"
#include "data/models/ListExport.h"
#include "data/models/ListModel.h"
#include "ui/common/MsgDialog.h"
#include "ui/framework/ListGrid.h"
#include "ui/framework/TfrmProcess.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

TfrmBaseManager::TfrmBaseManager(Tdm &dm, QWidget *parent) : TfrmBase(parent), m_dm(dm)
{
    // Qt::Widget keeps the page a child widget rather than a separate window, and WA_DeleteOnClose
    // frees it once it has closed.
    setWindowFlags(Qt::Widget);
    setAttribute(Qt::WA_DeleteOnClose);
}

QString TfrmBaseManager::exportDialogTitle()
{
    return QStringLiteral("青禾软件数据导出程序 ") + MakerInfo::website();
}

QString TfrmBaseManager::chooseExportFile()
{
    QFileDialog dlg(this, exportDialogTitle());
    dlg.setObjectName(QStringLiteral("SaveDlg"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setNameFilter(QStringLiteral("Excel文件类型 (*.xlsx)"));
    dlg.setDefaultSuffix(QString()); // the export adds ".xlsx" itself
    dlg.setOption(QFileDialog::DontConfirmOverwrite); // existing files are refused, not overwritten
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    // Cancelling the dialog, or accepting it with no file, returns an empty name, and ToExcel
    // treats that as a quiet cancel.
    return dlg.selectedFiles().constFirst();
}

void TfrmBaseManager::openExportedFile(const QString &path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void TfrmBaseManager::ToExcel(ListGrid *grid, ListModel *model, const QString &sheetName)
{
    // A missing grid or model, a closed model or an empty list all give the same "no data"
    // warning.
    if (!grid || !model || !model->isOpen() || model->rowCount() == 0) {
        ShowWarning(QStringLiteral("没有数据可导出。"));
        return;
    }
    const QString chosen = chooseExportFile().trimmed();
    if (chosen.isEmpty())
        return;
    // The extension first, then the check: an existing workbook is never overwritten.
    const QString path = ListExport::targetName(chosen);
    if (QFileInfo::exists(path)) {
        ShowWarning(QStringLiteral("文件已经存在，请输入其它的文件名。"));
        return;
    }
    // Only the columns currently shown are exported, in their on-screen order.
    const QList<int> columns = grid->visibleColumnsInOrder();
    Status s;
    {
        TfrmProcess wait(QStringLiteral("正在导出数据，请稍等。请不要执行任何操作..."), this);
        wait.showNow();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The progress callback returns false once the user cancels the progress window, which
        // stops the write.
        s = ListExport::write(m_dm, model->query(), columns, path, sheetName, [&wait](qint64 done, qint64 total) {
            wait.setProgress(done, total);
            QApplication::processEvents();
            return !wait.cancelled();
        });
        // The inner scope closes the progress window before any result message is shown.
        QApplication::restoreOverrideCursor();
    }
    if (!s.ok()) {
        // A cancel comes back as a failed status carrying cancelledMessage(), and it is not
        // reported as an error.
        if (s.error() != ListExport::cancelledMessage())
            ShowError(QStringLiteral("导出文件失败，请您重新试一下次。"));
        return;
    }
    if (AskYesNo(QStringLiteral("文件已经成功导出，是否现在打开该文件？")))
        openExportedFile(path);
}

void TfrmBaseManager::showEvent(QShowEvent *event)
{
    // The base show runs first; rights are applied before firstShow, so firstShow sees the
    // controls as rights left them.
    TfrmBase::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        applyRights();
        firstShow();
    }
}

void TfrmBaseManager::closeEvent(QCloseEvent *event)
{
    // The signal is emitted before the page is freed, so the host can still use the pointer to
    // remove its tab.
    emit pageClosed(this);
    event->accept();
}
