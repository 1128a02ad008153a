// stock-recompute: the stock page's "重算库存".
#include "cli/CliCommand.h"
#include "cli/CliOptions.h"

#include "domain/stock/StockMaintenance.h"

namespace {

const CliCommand stockRecompute("stock-recompute", "  * sets every stock quantity from the audited documents (重算库存)",
    [](CliContext &ctx) {
        if (!CliOptions(ctx.args).understood(ctx))
            return 2;
        if (const int denied = ctx.authorise(QStringLiteral("mmViewStock"), {QStringLiteral("ToolButton1")}))
            return denied;
        const auto outcome = StockMaintenance::recompute(ctx.dm);
        if (!outcome) {
            ctx.err << "计算失败。" << outcome.error() << "\n";
            return 1;
        }
        ctx.out << outcome->rows << " stock rows, " << outcome->changed << " set\n";
        return 0;
    });

} // namespace
