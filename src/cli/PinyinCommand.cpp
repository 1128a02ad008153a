// pinyin: prints the search code of each name, as the edit dialogs compute it.
#include "cli/CliCommand.h"
#include "cli/CliOptions.h"

#include "core/pinyin/IMCode.h"

namespace {

const CliCommand pinyin("pinyin", "NAME...   prints the pinyin search code (IMCode) of each name",
    [](CliContext &ctx) {
        const CliOptions o(ctx.args);
        if (!o.understood(ctx))
            return 2;
        if (o.positional().isEmpty()) {
            ctx.err << "usage: qinghe-cli pinyin NAME...\n";
            return 2;
        }
        for (const QString &name : o.positional())
            ctx.out << IMCode(name, IMCodeFlags::MarkUnknown, 255) << "\n";
        return 0;
    });

} // namespace
