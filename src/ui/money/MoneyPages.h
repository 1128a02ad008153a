#pragma once

class ShellActions;

// The finance pages of daily income and expense, advances and opening
// balances, registered with the main menu and the home page.
namespace MoneyPages {

void registerAll(ShellActions &actions);

} // namespace MoneyPages
