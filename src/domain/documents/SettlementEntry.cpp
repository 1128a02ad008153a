/*
 * Keeps the grid of a receipt or payment as rows of text, with no widget. The constructor makes
 * numbered empty rows. fill() writes documents picked in the chooser onto rows, load() writes a
 * stored document's lines, and setText() accepts only the typed amount and the remark. total() and
 * documentLines() read the rows back: the first sums the complete rows, the second builds the
 * lines to save through Settlement::line. The side given at construction sets the column words and
 * which bill codes a row may take; it is held by reference, so it must outlive the entry.
 */
#include "domain/documents/SettlementEntry.h"

#include "domain/documents/EntryLines.h"
#include "domain/documents/SettlementRules.h"

#include <algorithm>

namespace {

// Every figure cell is formatted through EntryLines::shown with the caller's format, so the grid
// holds amounts only as text.
QString moneyText(Money m, const DisplayFormat &format) { return EntryLines::shown(m, format); }

// Digits, '-' and '.' are accepted in any order and count, so '1-2.3.' passes and a real number
// check is left to parseNumber; an empty text also passes and clears the amount.
bool numericText(const QString &text)
{
    for (const QChar c : text)
        if (!c.isDigit() && c != u'-' && c != u'.')
            return false;
    return true;
}

} // namespace

SettlementEntry::SettlementEntry(const SettlementSide &side, int rows) : m_side(side)
{
    // The resized rows start with sh 0; renumberFrom(0) then numbers them 1, 2, …, so a default
    // entry has rows 1 to 30.
    m_rows.resize(rows);
    renumberFrom(0);
}

QStringList SettlementEntry::headings() const
{
    // The received-advance side is the receipt; every other side gets the payment words.
    const bool receipt = m_side.advance == MoneyLedger::Advance::Received;
    return {QStringLiteral("序号"), QStringLiteral("业务单号"), QStringLiteral("单据类型"), QStringLiteral("单据金额"),
            QStringLiteral("优惠金额"), receipt ? QStringLiteral("本单应收") : QStringLiteral("本单应付"),
            receipt ? QStringLiteral("已收金额") : QStringLiteral("已付金额"),
            receipt ? QStringLiteral("未收金额") : QStringLiteral("未付金额"),
            receipt ? QStringLiteral("本次收款") : QStringLiteral("本次付款"), QStringLiteral("备注说明")};
}

// Each row from `row` on takes one more than the row above it, and the first row takes 1; rows
// above keep their numbers, so after saved lines numbered 1, 2, 5 the next row becomes 6.
void SettlementEntry::renumberFrom(int row)
{
    for (int i = row; i < m_rows.size(); ++i)
        m_rows[i].sh = i == 0 ? 1 : m_rows.at(i - 1).sh + 1;
}

QString SettlementEntry::text(int r, int column) const
{
    const SettlementRow &x = m_rows.at(r);
    // A column outside the enum, such as ColumnCount, gives an empty text.
    switch (column) {
    case SH: return QString::number(x.sh);
    case BusBillCode: return x.busBillCode;
    case BillType: return x.billType;
    case BillMoney: return x.billMoney;
    case Discount: return x.discount;
    case Due: return x.due;
    case Settled: return x.settled;
    case Open: return x.open;
    case ThisGet: return x.thisGet;
    case Note: return x.note;
    default: return QString();
    }
}

bool SettlementEntry::setText(int r, int column, const QString &text)
{
    // An out-of-range row is refused with false and nothing changes.
    if (r < 0 || r >= m_rows.size())
        return false;
    if (column == ThisGet) {
        // The amount is stored trimmed, so ' 12.5 ' becomes '12.5'; '12a' is refused and the old
        // amount stays.
        if (!numericText(text.trimmed()))
            return false;
        m_rows[r].thisGet = text.trimmed();
        return true;
    }
    if (column == Note) {
        // The remark is kept as typed; Settlement::line trims it when the lines are built.
        m_rows[r].note = text;
        return true;
    }
    // Every other column is read-only, in line with isEditable.
    return false;
}

void SettlementEntry::clear()
{
    // Clearing blanks every cell but keeps the row count, then numbers the rows from 1 again.
    for (SettlementRow &r : m_rows)
        r = SettlementRow();
    renumberFrom(0);
}

void SettlementEntry::removeRow(int i)
{
    if (i < 0 || i >= m_rows.size())
        return;
    // The rows below move up with their numbers; a new empty row at the end.
    m_rows.removeAt(i);
    // The appended row continues from the last remaining number, so the row count stays the same:
    // removing row 2 of rows 1..30 leaves 1, 3..30 and a new row 31, and removing the only row
    // leaves a new row 1.
    SettlementRow last;
    last.sh = m_rows.isEmpty() ? 1 : m_rows.last().sh + 1;
    m_rows.append(last);
}

void SettlementEntry::addRow()
{
    SettlementRow r;
    // In an empty grid the new row takes 1.
    r.sh = m_rows.isEmpty() ? 1 : m_rows.last().sh + 1;
    m_rows.append(r);
}

bool SettlementEntry::hasDocuments() const
{
    // A row counts only when its bill code is not blank after trimming.
    for (const SettlementRow &r : m_rows)
        if (r.hasDocument())
            return true;
    return false;
}

QString SettlementEntry::fill(const QList<OpenBalance::OpenDocument> &picked, int currentRow, const DisplayFormat &money)
{
    // An empty pick fills nothing and gives no warning.
    if (picked.isEmpty())
        return QString();
    // A document already on another row: nothing is filled.
    for (int r = 0; r < m_rows.size(); ++r)
        for (const OpenBalance::OpenDocument &d : picked)
            if (m_rows.at(r).hasDocument() && m_rows.at(r).busBillCode.compare(d.billCode, Qt::CaseInsensitive) == 0
                && (picked.size() > 1 || r != currentRow))
                return QStringLiteral("表格中已存在相同业务单据信息，请重新选择。单号：") + d.billCode;
    // The same document marked twice in one go counts once.
    QList<OpenBalance::OpenDocument> unique;
    // This pass compares codes case-sensitively, while the check against the grid above ignores
    // case.
    for (const OpenBalance::OpenDocument &d : picked)
        if (std::none_of(unique.cbegin(), unique.cend(), [&](const auto &u) { return u.billCode == d.billCode; }))
            unique.append(d);
    // A single document goes to the current row and replaces what it held; several go, in pick
    // order, each to the first row still without a document, which may be one filled earlier in
    // this loop.
    for (const OpenBalance::OpenDocument &d : unique) {
        int target = -1;
        // With one document and no valid current row (for example -1), it falls through to the
        // first empty row.
        if (unique.size() == 1 && currentRow >= 0 && currentRow < m_rows.size())
            target = currentRow;
        else
            for (int r = 0; r < m_rows.size() && target < 0; ++r)
                if (!m_rows.at(r).hasDocument())
                    target = r;
        // Rows filled before the empty rows ran out stay filled; the remaining picks are dropped
        // and this warning is returned.
        if (target < 0)
            return QStringLiteral("您批量选择的信息条数已超出表格现有的空行数，部份被截断，请在下一张单中录入。");
        // A code whose two-letter prefix the side does not settle is skipped silently, and its
        // target row is left as it was.
        const SettledKind *kind = m_side.byBillCode(d.billCode);
        if (!kind)
            continue;
        SettlementRow &r = m_rows[target];
        r.busBillCode = d.billCode;
        r.billType = kind->billType;
        r.billMoney = moneyText(d.billMoney, money);
        r.discount = moneyText(d.notGetMoney, money);
        r.due = moneyText(d.getPay, money);
        r.settled = moneyText(d.getedMoney, money);
        r.open = moneyText(d.noPay, money);
        // The proposed amount to allocate now is the whole open amount, already formatted.
        r.thisGet = r.open;
    }
    return QString();
}

void SettlementEntry::load(const QList<DocumentLine> &lines, const DisplayFormat &money)
{
    clear();
    // The grid grows only when the lines outnumber the rows, and then to one row more than the
    // lines: 31 lines in 30 rows make 32 rows, while exactly 30 lines fill all 30 rows.
    if (lines.size() > m_rows.size())
        m_rows.resize(lines.size() + 1);
    int i = 0;
    for (const DocumentLine &l : lines) {
        SettlementRow &r = m_rows[i++];
        // The saved SH is kept as stored and is not renumbered.
        r.sh = l.sh;
        r.busBillCode = Settlement::busBillCode(l);
        r.billType = Settlement::billType(l);
        // When BillMoney is missing or zero, the figure cells stay empty, and total() then skips
        // that row.
        const QVariant bill = extraValue(l.extra, QStringLiteral("BillMoney"));
        if (!bill.isNull() && !Money::fromVariant(bill).isZero()) { // 0: saved before the figures were kept
            const Money b = Money::fromVariant(bill);
            const Money d = Money::fromVariant(extraValue(l.extra, QStringLiteral("NotGetMoney")));
            const Money s = Money::fromVariant(extraValue(l.extra, QStringLiteral("GetedMoney")));
            r.billMoney = moneyText(b, money);
            r.discount = moneyText(d, money);
            // Due and open are recomputed from the stored figures: bill 100, discount 5 and
            // settled 30 give due 95 and open 65.
            r.due = moneyText(b - d, money);
            r.settled = moneyText(s, money);
            r.open = moneyText(b - d - s, money);
        }
        // A missing amount shows as a formatted zero, not as an empty cell.
        r.thisGet = moneyText(Settlement::thisGet(l).value_or(Money()), money);
        r.note = Settlement::note(l);
    }
    // The rows after the loaded lines are numbered on from the last loaded SH.
    renumberFrom(i);
}

Money SettlementEntry::total() const
{
    Money sum;
    for (const SettlementRow &r : m_rows) {
        // A row counts only when all of these cells hold text, so a loaded row without its figures
        // adds nothing even though it has an amount.
        if (r.busBillCode.trimmed().isEmpty() || r.billType.isEmpty() || r.due.isEmpty() || r.settled.isEmpty()
            || r.open.isEmpty() || r.thisGet.isEmpty())
            continue;
        // An amount that does not parse adds 0.
        sum += EntryLines::parseNumber(r.thisGet).value_or(Money());
    }
    return sum;
}

QList<DocumentLine> SettlementEntry::documentLines() const
{
    QList<DocumentLine> out;
    for (const SettlementRow &r : m_rows) {
        // Rows without a document are dropped, so blank rows in between leave no gaps in the
        // output, and SH values go out as shown.
        if (!r.hasDocument())
            continue;
        std::optional<Money> amount = EntryLines::parseNumber(r.thisGet);
        // An amount that does not parse, or that parses outside Money's range, is saved as no
        // amount (a null ThisGet).
        if (amount && !amount->inRange())
            amount.reset();
        out.append(Settlement::line(r.sh, r.busBillCode, r.billType, amount, r.note));
    }
    return out;
}
