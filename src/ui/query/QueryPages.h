#pragma once

class QWidget;
class ShellActions;
class Tdm;

namespace Query {
struct Report;
}

// The report pages of the main menu: one page per report of
// Query::all() (by its menu item), and the stock warning at start.
namespace QueryPages {

// The page of a report: the stock page, or the query page with its filter
// panel (or without one, for a report with neither dates nor filters).
QWidget *create(Tdm &dm, const Query::Report &report);
void registerAll(ShellActions &actions);

} // namespace QueryPages
