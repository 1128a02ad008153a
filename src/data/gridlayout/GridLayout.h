#pragma once

#include "core/Status.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One column of a grid's saved layout. The column's position is its place
// in the list.
struct GridColumnLayout
{
    QString field;   // the result-set field the column shows
    int width = 100; // pixels
    bool visible = true;

    bool operator==(const GridColumnLayout &) const = default;
};

// Grid layout files: GridDB/<form name>.db under the program folder, an INI
// file whose section "DBGridParams" holds, in display order,
//   ColumnCount=<n>
//   Column<i>=<width>,<visible 0|1>,<field>      (i = 1..n)
// Pages save the layout of their grid when they close and restore it when
// they are shown; the ui applies the result to its view.
namespace GridLayout {

inline constexpr int DefaultWidth = 100;
inline constexpr auto Section = "DBGridParams";

// A form name is a component name: letters, digits and "_" (no path parts).
bool isValidFormName(const QString &formName);
// AppPath + "GridDB/" + form name + ".db"; empty for an invalid name.
QString filePath(const QString &appPath, const QString &formName);

// Replaces the section of the file (creating GridDB/ when needed).
Status save(const QString &path, const QList<GridColumnLayout> &columns);
// The saved columns; nullopt when the file or its section is missing or
// unreadable. Lines that do not parse are skipped.
std::optional<QList<GridColumnLayout>> load(const QString &path);

// The layout to apply to a grid showing `fields` (in the model's order):
// the saved columns that the grid still has, in the saved order, then the
// grid's other fields; every column DefaultWidth wide and visible when
// nothing was saved for it.
QList<GridColumnLayout> arrange(const QStringList &fields, const std::optional<QList<GridColumnLayout>> &saved);

} // namespace GridLayout
