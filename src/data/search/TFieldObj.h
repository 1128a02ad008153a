#pragma once

#include <QString>

// One searchable column of a list page, as offered in the search bar's
// field list: the column used in SQL and the caption shown. Pages declare
// them in code; the search never takes a column name from anywhere else.
struct TFieldObj
{
    QString FEnName; // column as written in the page's query, e.g. "SpName" or "a.BillCode"
    QString FChName; // caption shown in the field list

    // A caption with "日期" marks a date column: its key must be a date.
    bool isDateField() const { return FChName.contains(QStringLiteral("日期")); }
};
