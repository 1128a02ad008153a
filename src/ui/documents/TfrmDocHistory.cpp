/*
 * Shows, read only, the operation-log entries of one document, with one grid row per changed
 * value. The constructor builds the eight-column grid and calls load. load queries the log by the
 * trimmed bill code and spreads each entry's detail over rows through DocumentDiff, dropping
 * internal fields and turning warehouse ids into names. showFor is the entry point: it refuses a
 * blank code and runs the dialog modally.
 */
#include "ui/documents/TfrmDocHistory.h"

#include "data/Tdm.h"
#include "domain/oplog/DocumentDiff.h"
#include "domain/oplog/OperLogQuery.h"
#include "ui/common/MsgDialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmDocHistory::TfrmDocHistory(Tdm &dm, const QString &billCode, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmDocHistory"));
    // The code is trimmed here, in the label and in the log filter alike.
    setWindowTitle(QStringLiteral("单据历史 - %1").arg(billCode.trimmed()));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("单据 %1 的操作记录（最新的在前）").arg(billCode.trimmed()), this);
    title->setObjectName(QStringLiteral("lbTitle"));
    layout->addWidget(title);
    grdHistory = new QTableWidget(this);
    grdHistory->setObjectName(QStringLiteral("grdHistory"));
    // Columns 0–3 describe the operation, and columns 4–7 describe one changed value: line, field
    // caption, old value and new value.
    grdHistory->setColumnCount(8);
    grdHistory->setHorizontalHeaderLabels({QStringLiteral("时间"), QStringLiteral("操作员"), QStringLiteral("工作站"),
                                           QStringLiteral("动作"), QStringLiteral("行号"), QStringLiteral("项目"),
                                           QStringLiteral("原值"), QStringLiteral("新值")});
    grdHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdHistory->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdHistory->verticalHeader()->hide();
    grdHistory->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grdHistory);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭(&C)"));
    buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("btnClose"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(900, 480);
    // The log is loaded at once, so a failed query shows its error before the dialog appears and
    // leaves the grid empty.
    load(dm, billCode);
}

void TfrmDocHistory::load(Tdm &dm, const QString &billCode)
{
    OperLogQuery::Filter f;
    f.objKey = billCode.trimmed();
    // Only objKey is set on the filter.
    const auto rows = OperLogQuery::rows(dm.ADOCon(), dm.dialect(), f);
    if (!rows) {
        ShowError(QStringLiteral("读取单据历史错误：%1").arg(rows.error()));
        return;
    }
    // A warehouse by the name it has now ("3" → "主仓库"); its id when it
    // was deleted since.
    QHash<QString, QString> warehouses;
    // Turns a stored value into display text. For a warehouse-id field it looks the name up once
    // per distinct id and caches it, keeping the id when the lookup fails or returns an empty
    // name. Example: a change from "3" to "5" makes two GetCKName calls, and a later "3" makes
    // none.
    auto valueText = [&](const QString &field, const QString &value) {
        const QString shown = DocumentDiff::shown(field, value);
        if (!DocumentDiff::isWarehouseId(field) || shown.isEmpty())
            return shown;
        if (!warehouses.contains(shown)) {
            const Result<QString> name = dm.GetCKName(shown.toInt());
            warehouses.insert(shown, name && !name.value().isEmpty() ? name.value() : shown);
        }
        return warehouses.value(shown);
    };
    auto cell = [this](int row, int column, const QString &text) {
        grdHistory->setItem(row, column, new QTableWidgetItem(text));
    };
    for (const OperLogQuery::Row &r : rows.value()) {
        QList<DocumentDiff::Change> changes = DocumentDiff::parse(r.detail);
        // Internal fields are never shown. An entry left with no change still gets one row, so the
        // operation itself appears.
        changes.removeIf([](const DocumentDiff::Change &c) { return DocumentDiff::isInternal(c.field); });
        if (changes.isEmpty())
            changes.append(DocumentDiff::Change{});
        bool first = true;
        for (const DocumentDiff::Change &c : changes) {
            // Rows are appended, so the grid keeps the query's order and each entry's changes stay
            // together under it.
            const int row = grdHistory->rowCount();
            grdHistory->insertRow(row);
            // The operation's own columns on its first row only: the
            // values below belong to it.
            if (first) {
                cell(row, 0, r.time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
                cell(row, 1, r.operName);
                cell(row, 2, r.workstation);
                cell(row, 3, r.action);
            }
            first = false;
            cell(row, 4, c.line > 0 ? QString::number(c.line) : QString());
            cell(row, 5, c.field.isEmpty() ? QString() : DocumentDiff::caption(c.field));
            // A side the change lacks stays blank instead of being run through valueText.
            cell(row, 6, c.hasBefore ? valueText(c.field, c.before) : QString());
            cell(row, 7, c.hasAfter ? valueText(c.field, c.after) : QString());
        }
    }
    // Columns are sized after all rows exist, so the widths fit the longest text.
    grdHistory->resizeColumnsToContents();
}

void TfrmDocHistory::showFor(Tdm &dm, const QString &billCode, QWidget *parent)
{
    // A blank or whitespace-only code only gives a warning; no dialog is built.
    if (billCode.trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("请先选择单据。"));
        return;
    }
    // The dialog runs modally on the stack and is destroyed when exec returns.
    TfrmDocHistory d(dm, billCode, parent);
    d.exec();
}
