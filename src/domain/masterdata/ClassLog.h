#pragma once

#include "data/classtree/ClassTree.h"

class Tdm;

namespace MasterData {

// The operation log of the class trees: 新增, 修改 (old name -> new) and
// 删除 of a class under the class table's kind, keyed by the class's name,
// written inside the change's own transaction.
ClassTree::ClassLog classLog(Tdm &dm);

} // namespace MasterData
