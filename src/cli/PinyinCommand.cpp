// pinyin: prints the search code of each name, as the edit dialogs compute it.
#include "cli/CliCommand.h"

#include "core/pinyin/IMCode.h"

namespace {

const CliCommand pinyin("pinyin", "NAME...   prints the pinyin search code (IMCode) of each name",
    [](CliContext &ctx) {
        if (ctx.args.isEmpty()) {
            ctx.err << "usage: qinghe-cli pinyin NAME...\n";
            return 2;
        }
        for (const QString &name : ctx.args)
            ctx.out << IMCode(name, IMCodeFlags::MarkUnknown, 255) << "\n";
        return 0;
    });

} // namespace
