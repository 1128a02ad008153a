#pragma once

class QWidget;
class Tdm;

// The three menu items of 系统管理 that work on the account-set file:
// "备份当前账套数据", "恢复旧的账套数据", "压缩整理当前账套". In the network
// edition they only say that the server's administrator does this.
namespace AccountSetFileActions {

// True when a copy was taken (false: cancelled, refused or failed, each
// already said to the operator).
bool backup(Tdm &dm, QWidget *parent);
// Asks whether to back up first, as before every action that cannot be
// undone (the stand-alone edition: a file the operator chooses; the network
// edition: a dump into the backup folder, as on the way out); false when
// the operator wanted a copy and none was taken (the action must not go on).
bool offerBackup(Tdm &dm, QWidget *parent);
void restore(Tdm &dm, QWidget *parent);
void compact(Tdm &dm, QWidget *parent);

} // namespace AccountSetFileActions
