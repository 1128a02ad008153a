#pragma once

#include "core/DisplayFormat.h"
#include "domain/documents/Document.h"
#include "domain/documents/OpenBalance.h"

#include <QList>
#include <QString>
#include <QStringList>

struct SettlementSide;

// One row of a receipt's or payment's grid, every cell as text (as the form
// shows it).
struct SettlementRow
{
    int sh = 0;
    QString busBillCode, billType;
    QString billMoney, discount, due, settled, open; // the settled document's figures
    QString thisGet;                                 // typed: the amount allocated now
    QString note;

    bool hasDocument() const { return !busBillCode.trimmed().isEmpty(); }
};

// The grid of an open receipt or payment (strGrid without its widget):
// numbered rows filled from the open-document chooser, the amount column
// typed, the total (edtMoney) summed exactly.
class SettlementEntry
{
public:
    static constexpr int DefaultRows = 30;
    enum Column { SH, BusBillCode, BillType, BillMoney, Discount, Due, Settled, Open, ThisGet, Note, ColumnCount };

    explicit SettlementEntry(const SettlementSide &side, int rows = DefaultRows);

    // "序号", "业务单号", … with the side's words ("本单应收" / "本单应付" …).
    QStringList headings() const;
    int rowCount() const { return int(m_rows.size()); }
    SettlementRow &row(int i) { return m_rows[i]; }
    const SettlementRow &row(int i) const { return m_rows.at(i); }
    QString text(int row, int column) const;
    // Only the amount and the remark can be typed; an amount only from
    // digits, "-" and "." (false: refused).
    bool setText(int row, int column, const QString &text);
    static bool isEditable(int column) { return column == ThisGet || column == Note; }

    void clear();
    void removeRow(int i);
    // One more row, numbered after the last.
    void addRow();
    bool hasDocuments() const;

    // The documents marked in the chooser: one goes to the current row,
    // several to the first empty rows; the open amount is proposed. A
    // document already on another row fills nothing; more documents than
    // empty rows fill what fits. Returns the warning to show, or empty.
    QString fill(const QList<OpenBalance::OpenDocument> &picked, int currentRow, const DisplayFormat &money);
    // A stored document's lines with the figures they were saved with.
    void load(const QList<DocumentLine> &lines, const DisplayFormat &money);

    // edtMoney: the amounts of the rows whose document, kind, figures and
    // amount are all filled (text that is no number counts 0).
    Money total() const;
    // The lines to save, in grid order.
    QList<DocumentLine> documentLines() const;

private:
    void renumberFrom(int row);

    const SettlementSide &m_side;
    QList<SettlementRow> m_rows;
};
