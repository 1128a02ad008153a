#pragma once

class ShellActions;

// The 系统管理 items of administration: settings, SQL tool, initialization, backup,
// restore and compaction.
namespace AdminActions {
void registerAll(ShellActions &actions);
}
