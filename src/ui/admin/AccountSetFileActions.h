#pragma once

class QWidget;
class Tdm;

// The three menu items of 系统管理 that work on the account-set file:
// "备份当前账套数据", "恢复旧的账套数据", "压缩整理当前账套". In the network
// edition they only say that the server's administrator does this.
namespace AccountSetFileActions {

void backup(Tdm &dm, QWidget *parent);
void restore(Tdm &dm, QWidget *parent);
void compact(Tdm &dm, QWidget *parent);

} // namespace AccountSetFileActions
