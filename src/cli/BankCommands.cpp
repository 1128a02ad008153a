// bank-recompute: the balance view's "更新余额".
#include "cli/CliCommand.h"
#include "cli/CliOptions.h"

#include "domain/money/BankBalances.h"

namespace {

const CliCommand bankRecompute("bank-recompute", "  * sets every account's BankMoney from the audited documents (更新余额)",
    [](CliContext &ctx) {
        if (!CliOptions(ctx.args).understood(ctx))
            return 2;
        // The operator needs the right to the balance page's ToolButton1, the button that updates
        // the balances.
        if (const int denied = ctx.authorise(QStringLiteral("mmBankView"), {QStringLiteral("ToolButton1")}))
            return denied;
        const auto outcome = BankBalances::recompute(ctx.dm);
        if (!outcome) {
            ctx.err << "核算失败。" << outcome.error() << "\n";
            return 1;
        }
        // Prints how many accounts were examined and how many of them got a new BankMoney.
        ctx.out << outcome->accounts << " accounts, " << outcome->changed << " set\n";
        return 0;
    });

} // namespace
