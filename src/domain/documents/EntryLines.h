#pragma once

#include "core/DiscountRate.h"
#include "core/Money.h"
#include "core/Settings.h"
#include "domain/documents/Document.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The lines of an open entry form (the grid "strGrid" without its widget):
// a fixed number of numbered rows, the goods of each row, and the numbers
// kept as exact four-decimal values. Values are rounded only where they are
// computed (discounted price to PriceSet, amount to MoneySet); what is typed
// is kept as typed, and what was loaded from a stored document is kept as
// stored, so opening and saving a document changes nothing.

// The columns of the trade entry forms, by position in the grid.
// Delivered: an order line's delivered quantity (SpDHQty), shown only.
enum class EntryField { SH, SpCode, SpName, SpColor, SpKg, SpDw, Qty, Price, Discount, DiscountedPrice, Amount, Note,
                        Delivered };

struct EntryColumn
{
    EntryField field;
    QString title;
    bool editable = false; // typed into by the user
    bool numeric = false;  // only digits, "-" and "." are accepted
};

// One grid row. Numbers are empty (nullopt) when the cell is blank; a cell
// holding text that is not a number keeps it in `bad` and counts as blank.
struct EntryRow
{
    int sh = 0;
    QString spCode, spName, spColor, spKg, spDw, spNote;
    std::optional<Money> qty, price, jk, jkPrice, amount;
    QString badQty, badPrice, badJk, badJkPrice;
    // Columns of the stored line beyond the grid's (the order line a
    // receipt line was copied from, an order line's delivered quantity),
    // kept so that saving the row keeps them.
    QVariantMap extra;

    bool hasGoods() const { return !spCode.trimmed().isEmpty(); }
    bool isEmpty() const;
    void clearContents(); // keeps sh
};

// A goods record as the goods operations fill it into a row.
struct GoodsPick
{
    QString spCode, spName, spColor, spKg, spDw, spNote, spSN;
    Money spPrice;    // purchase price
    Money spOutPrice; // selling price
};

struct EntryTotals
{
    Money qty;
    Money money;
};

class EntryLines
{
public:
    static constexpr int DefaultRows = 100;

    explicit EntryLines(int rows = DefaultRows);

    // The columns of a trade kind's grid ("售价" or "进价" in column 7).
    static QList<EntryColumn> tradeColumns(const QString &priceTitle);
    // The order forms' thirteen: the trade columns with "到货数量" before "备注".
    static QList<EntryColumn> orderColumns(const QString &priceTitle);

    int rowCount() const { return int(m_rows.size()); }
    EntryRow &row(int i) { return m_rows[i]; }
    const EntryRow &row(int i) const { return m_rows.at(i); }

    // "清除表格数据": every row emptied and numbered 1, 2, 3, ...
    void clear();
    // "增加表格行": one row, numbered one above the last row.
    void addRow();
    // Removes row i: the rows below move up with their numbers, the grid
    // keeps its size with a new empty row at the end numbered after the last.
    void removeRow(int i);
    // A stored document's lines from row 0; the rows below are numbered on
    // from the last stored number + 1. Grows the grid when the document has
    // more lines than rows.
    void load(const QList<DocumentLine> &lines);

    // The shown text of a cell: numbers in their display format, or with all
    // their decimals when the format would hide some (a stored 2.5 is never
    // shown as 3).
    QString text(int row, EntryField field, const Settings &settings) const;
    // A typed cell. Numbers are parsed; text that is no number is kept to be
    // shown and counts as blank. Then the row's arithmetic runs.
    void setText(int row, EntryField field, const QString &text, const Settings &settings);

    // Discounted price := price x discount rounded to PriceSet, amount :=
    // quantity x discounted price rounded to MoneySet, when the row has goods,
    // quantity, price and discount.
    void computeRow(int row, const Settings &settings);
    // Quantity and money over the rows with goods, quantity, price and amount.
    EntryTotals totals() const;

    // The first row without goods, or -1 when every row has goods.
    int firstBlankRow() const;
    // The first row holding the goods (other than `exceptRow`), or -1.
    int rowOfGoods(const QString &code, int exceptRow = -1) const;

    // The lines to save: the rows with goods, in grid order, numbered by
    // their row number.
    QList<DocumentLine> documentLines() const;
    // The first row with goods that lacks a name, quantity, price, discount,
    // discounted price or amount, holds text that is no number, or a
    // discount out of range: its index and the cell to look at.
    struct Problem
    {
        int row = -1;
        EntryField field = EntryField::SpName;
        QString message; // "不是有效的数字", "不能为空" …
    };
    std::optional<Problem> firstProblem() const;
    bool hasIncompleteRow() const { return firstProblem().has_value(); }

    // Why a typed numeric cell cannot be taken (empty when it can): text
    // that is no number, or a discount rate out of 0 < rate <= 1. A blank
    // cell is taken (the save check asks for it).
    static QString cellProblem(EntryField field, const QString &text);
    // "第3行“数量”：不是有效的数字。" for the message box.
    static QString cellMessage(int row, const QString &columnTitle, const QString &problem);

    // Grid copy ("复制表格信息"): the title row and every row with goods,
    // columns 1 to the last, each cell trimmed and followed by a tab.
    QString copyText(const QList<EntryColumn> &columns, const Settings &settings) const;

    // Parses typed numeric text; nullopt for blank text or no number,
    // Money::overflowed() for a number beyond the range.
    static std::optional<Money> parseNumber(const QString &text);
    // A value in its display format unless that would hide decimals.
    static QString shown(Money value, const DisplayFormat &format);

private:
    QList<EntryRow> m_rows;
};

// The goods operations of the entry form base on the lines.
namespace EntryFill {

// The average cost of goods in the document's warehouse (0 when never
// stocked there): the purchase reference price with Settings.IfCosPrice.
using CostLookup = std::function<Money(const QString &spCode)>;

struct Outcome
{
    QString warning;      // shown as a warning when not empty
    QList<int> rowsFilled; // grid rows written, in order
};

// The price a goods kind ("JH", "TH", "SX", "ST", "RK", "CK", "DB") puts
// into column 7, and whether it puts the partner's discount into column 8.
Money referencePrice(const QString &goodsKind, const GoodsPick &goods, const Settings &settings,
                     const CostLookup &cost);

// FillSpToGrid: the goods picked in the chooser. One goods overwrites the
// current row; several fill the first blank rows (the rest are dropped with
// a warning). With Settings.SameRec = 0 goods already on another row fill
// nothing. Each row filled gets quantity 1, the kind's price and the
// partner's discount `fjk`, then its arithmetic.
Outcome fillFromChooser(EntryLines &lines, const QList<GoodsPick> &picked, int currentRow, const QString &goodsKind,
                        Money fjk, const Settings &settings, const CostLookup &cost);

// FillSpToGrid_Sn: one scanned goods. A row already holding it gets one more;
// otherwise the first blank row is filled (a full grid is refused with a
// warning instead of overwriting a line).
Outcome fillFromScan(EntryLines &lines, const GoodsPick &goods, const QString &goodsKind, Money fjk,
                     const Settings &settings, const CostLookup &cost);

QString duplicateWarning(const QString &code);
QString truncatedWarning();
QString gridFullWarning();

} // namespace EntryFill
