/*
 * Backs up, restores and compacts the open account set from the admin menu, and offers a backup
 * before actions that cannot be undone. backup, restore and compact first pass through standAlone,
 * so in the network edition they only show a notice. They then ask the operator through chooseFile
 * or AskYesNo, run the AccountSetMaintenance call under a BusyCursor and report the resulting
 * Status or Result in a message box. offerBackup also serves the network edition, where it takes
 * the exit-time dump instead of a chosen file.
 */
#include "ui/admin/AccountSetFileActions.h"

#include "data/Tdm.h"
#include "data/backup/AccountSetCopy.h"
#include "domain/admin/AccountSetMaintenance.h"
#include "ui/common/MsgDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace AccountSetFileActions {

namespace {

// Used by both the open and the save dialog, so only *.db files are listed either way.
const QString FileFilter = QStringLiteral("青禾软件账套文件 (*.db)");

// The folder is created, with any missing parents, before a dialog opens in it. AppPath is joined
// without a separator, so "C:/Prog/" gives "C:/Prog/Backup".
QString backupFolder(const Tdm &dm)
{
    const QString folder = dm.appState().AppPath + QStringLiteral("Backup");
    QDir().mkpath(folder);
    return folder;
}

// The chosen file, or empty when the operator cancels. Qt's own dialog, so
// that it speaks Chinese like the rest of the program.
QString chooseFile(QWidget *parent, const QString &title, const QString &folder, bool save)
{
    QFileDialog dlg(parent, title, folder, FileFilter);
    dlg.setObjectName(save ? QStringLiteral("SaveDialog1") : QStringLiteral("OpenDialog1"));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Save mode accepts a name that does not exist yet; open mode accepts only an existing file.
    dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // An existing file is refused by the backup itself, never overwritten.
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
    // A rejected dialog and an empty selection both give an empty string, which every caller
    // treats as a cancel.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().constFirst();
}

// True only for the SQLite connection; any other connection shows the caller's notice as a
// warning, and the caller stops.
bool standAlone(const Tdm &dm, const QString &networkNotice)
{
    if (dm.connectionConfig().isSQLite())
        return true;
    ShowWarning(networkNotice);
    return false;
}

// The hour-glass for the length of a file operation.
struct BusyCursor
{
    // Each use sits in an inner block that ends before any message box, so the wait cursor is gone
    // whenever the operator is asked or told something.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// Returns s.ok() so that offerBackup and other callers can tell whether a copy now exists. The
// chosen name is trimmed and given the file suffix by AccountSetCopy before the copy is made.
bool backup(Tdm &dm, QWidget *parent)
{
    if (!standAlone(dm, QStringLiteral("提示：网络版请联系管理员在服务器端的帐套管理程序中备份帐套信息。")))
        return false;
    const QString chosen = chooseFile(parent, QStringLiteral("备份当前帐套"), backupFolder(dm), true).trimmed();
    if (chosen.isEmpty())
        return false;
    Status s;
    {
        BusyCursor busy;
        s = AccountSetMaintenance::backup(dm, AccountSetCopy::withFileSuffix(chosen));
    }
    if (s)
        ShowInfo(AccountSetCopy::BackupDone);
    else
        ShowError(s.error());
    return s.ok();
}

bool offerBackup(Tdm &dm, QWidget *parent)
{
    // Declining the backup is not a failure, so true lets the caller go on.
    if (!AskYesNo(QStringLiteral("为了保证您的数据安全，推荐先备份一次数据后再执行此操作。\n现在备份当前账套数据吗？")))
        return true;
    if (dm.connectionConfig().isSQLite())
        return backup(dm, parent);
    // The network edition has no file to choose: the copy the program
    // takes on the way out (a dump into the backup folder) is taken now.
    ExitBackup::Outcome outcome;
    {
        BusyCursor busy;
        dm.showProgress(QStringLiteral("正在备份账套数据，请稍候……"));
        outcome = AccountSetMaintenance::exitBackup(dm);
        dm.hideProgress();
    }
    // FolderMissing is shown as a warning and other failures as an error; in both cases false
    // stops the caller.
    if (outcome.ok())
        ShowInfo(QStringLiteral("已成功备份当前账套：") + outcome.path);
    else if (outcome.kind == ExitBackup::Outcome::Kind::FolderMissing)
        ShowWarning(outcome.message);
    else
        ShowError(outcome.message);
    return outcome.ok();
}

void restore(Tdm &dm, QWidget *parent)
{
    if (!standAlone(dm, QStringLiteral("提示：网络版请联系管理员在服务器端的帐套管理程序中做帐套恢复。")))
        return;
    const QString chosen = chooseFile(parent, QStringLiteral("恢复当前帐套文件"), backupFolder(dm), false);
    if (chosen.isEmpty())
        return;
    // isFile is false for a folder or for a file that has vanished since it was chosen, so
    // SourceMissing is shown before the operator is asked to confirm.
    if (!QFileInfo(chosen).isFile()) {
        ShowError(AccountSetCopy::SourceMissing);
        return;
    }
    // Everything entered since that copy is replaced: the operator says so.
    if (!AskYesNo(QStringLiteral("恢复后当前账套的数据将被所选备份文件替换（当前数据会先另存到 Backup 目录）。\n确定要恢复吗？")))
        return;
    // Starts as an empty failure only so it can be assigned inside the busy block. On success,
    // *restored is the path the previous data was saved under.
    Result<QString> restored = Result<QString>::failure(QString());
    {
        BusyCursor busy;
        restored = AccountSetMaintenance::restore(dm, chosen);
    }
    if (restored)
        ShowInfo(AccountSetCopy::RestoreDone + QStringLiteral("\n恢复前的数据已另存为：") + *restored);
    else
        ShowError(restored.status().error());
}

void compact(Tdm &dm, QWidget *parent)
{
    if (!standAlone(dm, QStringLiteral("提示：网络版请联系管理员在服务器端的帐套管理程序中做帐套优化。")))
        return;
    // Here 是 skips the backup and compacts at once. 否 runs backup() and returns without
    // compacting, so the operator must choose the menu item again after the copy.
    if (!AskYesNo(QStringLiteral("警告！在执行账套数据维护前，为了保证您的数据安全，推荐先备份一次数据后再执行此操作，"
                                 "点击【否】按钮执行数据备份，\r\n点击【是】按钮放弃备份数据立即执行账套数据维护。"))) {
        backup(dm, parent);
        return;
    }
    Status s;
    {
        BusyCursor busy;
        // Progress is shown and hidden inside the cursor block. After a successful compaction the
        // operator is told to restart.
        dm.showProgress(QStringLiteral("正在压缩整理账套数据，请稍候……"));
        s = AccountSetMaintenance::compact(dm);
        dm.hideProgress();
    }
    if (s)
        ShowInfo(QStringLiteral("系统维护成功，请重新启动本软件。"));
    else
        ShowWarning(QStringLiteral("系统维护失败。\n") + s.error());
}

} // namespace AccountSetFileActions
