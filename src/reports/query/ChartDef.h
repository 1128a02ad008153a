#pragma once

#include "core/Money.h"

#include <QList>
#include <QString>

// A chart of a report's rows, as data: which column gives the categories,
// which column is summed per category, and how it is drawn. The page draws
// it beside the grid; nothing here knows of widgets.
namespace Query {

struct ChartDef
{
    enum class Kind { None, Line, Bar, HorizontalBar }; // HorizontalBar: long names, largest on top
    Kind kind = Kind::None;
    QString xField; // the categories: a day, a month, a customer
    QString yField; // the column summed per category
    int top = 0;    // only the categories with the largest sums, largest first (0: all, in order)
    QString title;  // shown above the chart
    bool beside = false; // right of the grid (a narrow grid) instead of below it

    bool isSet() const { return kind != Kind::None && !xField.isEmpty() && !yField.isEmpty(); }
};

// One category of a chart with its sum.
struct ChartPoint
{
    QString label;
    Money value;
};

} // namespace Query
