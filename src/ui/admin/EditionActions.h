#pragma once

struct ShellContext;

// 一键升级到网络版 / 一键转换到单机版: the open account set copied into the
// other edition's database, proven equal, and only then the workstation
// switched over (at its next start).
namespace EditionActions {

void toNetwork(ShellContext &c);
void toStandAlone(ShellContext &c);

} // namespace EditionActions
