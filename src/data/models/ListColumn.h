#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

// How a list column's values are shown (and exported).
enum class ColumnKind {
    Text,
    Integer,
    Money,    // amounts: Settings.MoneySet
    Price,    // unit prices: Settings.PriceSet
    Quantity, // quantities: Settings.CountSet
    Date,     // "yyyy-MM-dd"
    DateTime, // "yyyy-MM-dd hh:mm:ss"
    Bit,      // 0 / 1 shown as "否" / "是"
};

inline bool isNumericKind(ColumnKind k)
{
    return k == ColumnKind::Integer || k == ColumnKind::Money || k == ColumnKind::Price || k == ColumnKind::Quantity;
}

// One column of a list, declared by the page as data.
struct ListColumn
{
    QString field;   // result name; also the key of the saved grid layout
    QString caption; // title shown in the grid and the export
    ColumnKind kind = ColumnKind::Text;
    int width = 100; // pixels
    bool visible = true;
    bool sum = false; // part of the footer sums row
    QString expr;     // SQL expression when it is not simply `field` (e.g. "a.SpName")
    // Values of the "?" in `expr`, in order, read each time a statement is
    // built (a setting the list shows); such a column is not sortable.
    std::function<QList<QVariant>()> exprBinds;
    bool sortable = true; // a title click orders the list by it

    QString sqlExpr() const { return expr.isEmpty() ? field : expr; }
};

using ListColumns = QList<ListColumn>;

// Shorthand for page declarations.
inline ListColumn col(QString field, QString caption, ColumnKind kind = ColumnKind::Text, int width = 100)
{
    ListColumn c;
    c.field = std::move(field);
    c.caption = std::move(caption);
    c.kind = kind;
    c.width = width;
    return c;
}
