#pragma once

#include "core/Status.h"
#include "data/Dialect.h"
#include "reports/query/ChartDef.h"
#include "data/models/ListColumn.h"
#include "data/models/ListQuery.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class Tdm;

// A read-only report as data: its statement with the filters bound, its
// columns and formats, the footer sums, and the texts it shows. The query
// pages of the program (src/ui/query) and `qinghe-cli report NAME` both run
// a report from this description; nothing here knows of widgets.
namespace Query {

// The audit choice "状态选项".
enum class Audit { Audited, Unaudited, All };

// The standard filters a report may offer on its filter panel.
enum class Filter {
    Partner,    // "code)name" from the partner chooser; the code is compared
    Employee,   // the employee's name
    SpCode,
    SpName,
    SpKg,
    SpColor,
    GoodsClass, // "id)name" from the class chooser; the id and its subclasses
    Warehouse,  // "id)name" from the warehouse list; the id
    OrderState, // "全部到货", "部份到货", "未到货"
    Fee,        // fee item name
    // Added for the receivable and payable reports:
    Settlement, // "统计全部", "统计未结算", "统计已结算"; applied per document by the report itself
    // Added for the bank movement list:
    Bank,       // "id)name)card" from the account list; the id
    // Added for the sales reports: "审核状态" with the items "未审核" and
    // "已审核", compared with the audit column as 0 or 1.
    AuditState,
};

// One filter of a report: its check box caption and the SQL expression it
// compares (program text; the value is always bound).
struct FilterDef
{
    Filter filter;
    QString caption;
    QString column;
};

// One column a search by key may look in (the stock page's "查询字段").
struct SearchField
{
    QString caption;
    QString column;
};

// What the user chose: the panel's controls, or the tool's arguments.
struct Params
{
    QDate begin, end;                // the date range, both days included
    Audit audit = Audit::Audited;
    QHash<Filter, QString> values;   // ticked filters with their text; blank ones add nothing
    QList<int> classIds;             // GoodsClass: the chosen class and its subclasses, when known
    int shape = 0;                   // the grouping ("报表类型") chosen
    // A search by key: the field's caption, the key, and whether it must
    // match exactly. No field chosen: no condition.
    QString searchField, searchKey;
    bool searchExact = false;
    // Standing options of the workstation that some reports honour.
    bool hideZeroStock = false;      // Settings.ShowZero
    bool enabledGoodsOnly = false;   // Settings.SpState
    // Chosen by the report's look at the data (Report::measure), never by
    // the user: the movement summary computes each stock row on its own
    // when the range holds many lines.
    bool rowWise = false;
    // Also chosen by the look at the data: a report ordered by period reads
    // its first rows from the periods before this day (FirstPeriods).
    QDate headEnd;
};

// The part of a report that depends on the grouping chosen: the columns and
// how the statement is built. `filter` is the condition made from the
// report's filters (already bound); the builder places it where the rows are
// still lines (before a GROUP BY) or on the outer rows.
struct Shape
{
    QString caption; // the grouping's item ("按商品统计"); empty for a report without groupings
    ListColumns columns;
    std::function<ListSource(const SqlCondition &filter, const Params &params, const Dialect &dialect)> source;
    int sortColumn = -1; // the order until a title is clicked (-1: the key)
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
};

struct Report
{
    QString name;      // "stock-movement-summary": the tool's name of the report
    QString pageClass; // "TfrmInOutSum"
    QString menuItem;  // "N28"
    QString caption;   // the page's title
    bool dateRange = true;   // "开始日期"/"结束日期"
    bool auditChoice = true; // "状态选项"
    QList<FilterDef> filters;
    QList<SearchField> searchFields;
    QList<Shape> shapes;     // at least one; several: the "报表类型" choice
    QString note;            // a line shown on the filter panel
    QString noData;          // shown when view or print find no rows
    QString errorPrefix;     // put before the database's message
    bool errorIsWarning = false;
    QString printKind;       // BillType name handed to the report window
    QString auditField;      // a column (field) whose 0 marks an unaudited row, drawn red
    QString viewField;       // the column "查看" opens (a document number); empty: no "查看"
    // The document kind (header table, "SXCH") whose entry form "查看"
    // opens; empty: the kind named by the number's prefix.
    QString viewKind;
    // "查看" shows the operation history of the key in viewField instead.
    bool viewHistory = false;
    // Captions that differ between pages: the refresh button ("    刷新    "
    // on the ledger, count and sales pages; empty: the base's), the two
    // dates ("起日 "/"止日 " where a period chooser sets them).
    QString refreshCaption;
    QString beginCaption = QStringLiteral("开始日期 ");
    QString endCaption = QStringLiteral("结束日期 ");
    // The groupings as radio buttons of these object names (one per shape,
    // the first checked) instead of the "报表类型" list.
    QStringList shapeButtons;
    // Looks at the data before the statement is built, to choose between
    // statements that give the same rows (optional).
    std::function<void(Tdm &dm, Params &params)> measure;

    // Added for the sales reports:
    // quick choices that set the date range (Periods::range), shown as a
    // combo box "业务日期" named `periodsName`, or as radio buttons;
    QStringList periods;
    QString periodsName;
    bool periodsAsRadios = false;
    // a chart of the rows beside the grid.
    ChartDef chart;

    const Shape &shape(int i) const { return shapes.at(qBound(0, i, int(shapes.size()) - 1)); }
};

// The condition of the report's filters and search for `params`. A warehouse
// or class value that is not a whole number fails, naming the filter.
Result<SqlCondition> filterCondition(const Report &report, const Params &params);
// The statement to list: source and columns of the chosen shape.
Result<ListSource> source(const Report &report, const Params &params, const Dialect &dialect);
// The same, after the report's measure step on `dm`.
Result<ListSource> source(const Report &report, const Params &params, Tdm &dm);
// The key of a "key)name" text (trimmed), as a chooser fills it.
QString keyOf(const QString &idAndName);
// The date range as bound values: [begin, end + 1 day) on the column.
SqlCondition dateRange(const QString &column, const Params &params, const Dialect &dialect);
// The audit choice on `column`: "= 1", "= 0" or nothing.
SqlCondition auditCondition(const QString &column, Audit audit);

// Every report, and one by name or by page class.
const QList<Report> &all();
const Report *find(const QString &nameOrPageClass);

} // namespace Query
