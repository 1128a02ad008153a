/*
 * Lists the documents of one kind, filtered by the search state held in FSearch, with the current
 * document's fee lines in the detail grid below. Moving the current row refreshes the detail. Add,
 * edit and view open TfrmCashBill as a modal form; delete, audit and cancel go through
 * DocumentService, with messages taken from the kind. After each change, reloadAt reruns the last
 * search and tries to put the cursor back on the affected document.
 */
#include "ui/money/TfrmCashPage.h"

#include "data/Tdm.h"
#include "data/models/ListModel.h"
#include "domain/documents/DocumentLists.h"
#include "domain/documents/DocumentService.h"
#include "reports/binding/BillType.h"
#include "ui/common/MsgDialog.h"
#include "ui/framework/ListGrid.h"
#include "ui/money/TfrmCashBill.h"
#include "ui/printing/TfrmReport.h"
#include "ui/shell/Rights.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>

TfrmCashPage::TfrmCashPage(Tdm &dm, const DocumentKind &kind, QWidget *parent)
    : TfrmBaseDataLeftManager(dm, parent), m_kind(kind)
{
    setObjectName(QStringLiteral("frm") + kind.code);
    setWindowTitle(kind.listTitle);
    // The page opens on the current month's documents, the same state RefreshRecord returns to.
    FSearch = DocumentSearchState::thisMonth();
    m_main->setColumns(DocumentLists::headerColumns(kind));
    m_main->setSource(DocumentLists::headerSource(kind));
    m_main->sort(DocumentLists::defaultSortColumn(kind), Qt::AscendingOrder);
    DBGridMain->applyColumnDefaults();

    ListColumn amount = col(QStringLiteral("FeeMoney"), QStringLiteral("金额"), ColumnKind::Money, 100);
    amount.sum = true;
    m_detail->setColumns({col(QStringLiteral("SH"), QStringLiteral("序号"), ColumnKind::Integer, 50),
                          col(QStringLiteral("FeeName"), QStringLiteral("费用项目"), ColumnKind::Text, 180), amount,
                          col(QStringLiteral("FeeNote"), QStringLiteral("备注"), ColumnKind::Text, 200)});
    m_detail->setSource({kind.linesTable, {}, QStringLiteral("SH"), {}});
    // Until a row becomes current, the detail filter is built from an empty code, just as
    // refreshDetail builds it when the list has no rows.
    m_detail->setFilter(DocumentLists::linesOf({}));
    DBGridDetail->applyColumnDefaults();
    // Each change of current row in the main grid refilters and reloads the fee lines.
    connect(DBGridMain->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { refreshDetail(); });
}

void TfrmCashPage::applyRights()
{
    ModuleIfTrue(m_dm, m_kind.permissionEntry, this);
}

QString TfrmCashPage::currentBillCode() const
{
    // Empty when the list has no rows; the code is trimmed so it compares equal with the trimmed
    // codes in reloadAt.
    return hasRows() ? currentValue(QStringLiteral("BillCode")).toString().trimmed() : QString();
}

void TfrmCashPage::refreshDetail()
{
    m_detail->setFilter(DocumentLists::linesOf(currentBillCode()));
    m_detail->reload();
}

void TfrmCashPage::FillComboBoxField()
{
    for (const TFieldObj &f : DocumentSearch::fields(m_kind))
        addSearchField(f);
}

void TfrmCashPage::SearchRecord(const DocumentSearchState &state)
{
    const Result<SqlCondition> where = DocumentSearch::condition(m_kind, state, m_dm.dialect());
    // A search state the condition builder rejects leaves the list and its filter as they were.
    if (!where) {
        ShowWarning(where.error());
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_main->setFilter(where.value());
    const Status s = m_main->reload();
    QApplication::restoreOverrideCursor();
    // The first row becomes current only if the reload worked and found rows; the detail is
    // refreshed in every case.
    if (s.ok() && m_main->rowCount() > 0)
        setCurrentRow(0);
    refreshDetail();
}

void TfrmCashPage::RefreshRecord()
{
    // Any query the user set is dropped, so a refresh always shows this month again.
    FSearch = DocumentSearchState::thisMonth();
    SearchRecord(FSearch);
}

void TfrmCashPage::reloadAt(const QString &billCode)
{
    const int keep = currentRow();
    SearchRecord(FSearch);
    const QString code = billCode.trimmed();
    // Only the first 5000 rows are searched for the code, and an empty code skips the search.
    for (int r = 0; !code.isEmpty() && r < m_main->rowCount() && r < 5000; ++r)
        if (m_main->value(r, QStringLiteral("BillCode")).toString().trimmed() == code) {
            setCurrentRow(r);
            return;
        }
    // Otherwise the row index from before the reload is kept if it still exists: after deleting
    // row 3 of 10, row 3 is current again and holds the next document.
    if (keep >= 0 && keep < m_main->rowCount())
        setCurrentRow(keep);
}

void TfrmCashPage::AddRecord()
{
    TfrmCashBill form(m_dm, m_kind, this);
    form.AddRecord();
    // The list moves to whatever code the form reports as stored; an empty one keeps the old row
    // position.
    reloadAt(form.storedCode());
}

void TfrmCashPage::EditRecord()
{
    const QString code = currentBillCode();
    if (code.isEmpty()) {
        ShowWarning(m_kind.messages.noDocument);
        return;
    }
    // An audited document (IsSH not zero) is refused here, before the form is built.
    if (currentValue(QStringLiteral("IsSH")).toInt() != 0) {
        ShowWarning(m_kind.messages.auditedCannotModify);
        return;
    }
    TfrmCashBill form(m_dm, m_kind, this);
    form.EditRecord(code);
    reloadAt(code);
}

void TfrmCashPage::ViewRecord()
{
    const QString code = currentBillCode();
    if (code.isEmpty()) {
        ShowWarning(m_kind.messages.noDocument);
        return;
    }
    TfrmCashBill form(m_dm, m_kind, this);
    form.ViewRecord(code);
}

void TfrmCashPage::DelRecord()
{
    const QString code = currentBillCode();
    if (code.isEmpty()) {
        ShowWarning(m_kind.messages.noDocument);
        return;
    }
    if (currentValue(QStringLiteral("IsSH")).toInt() != 0) {
        ShowWarning(m_kind.messages.auditedCannotDelete);
        return;
    }
    if (!AskYesNo(m_kind.messages.deleteQuestion))
        return;
    const DocResult r = DocumentService(m_dm).remove(m_kind, code);
    if (!r.ok())
        ShowError(r.message);
    // The list reloads whether or not the removal succeeded.
    reloadAt(QString());
}

void TfrmCashPage::PrintRecord()
{
    const QString code = currentBillCode();
    if (code.isEmpty()) {
        ShowWarning(QStringLiteral("没有数据可打印。"));
        return;
    }
    // If the kind's print name matches no bill type, nothing is printed and no message is shown.
    if (const auto type = BillTypes::fromName(m_kind.printKind))
        TfrmReport::ShowReport(m_dm, *type, code, nullptr, 0, this);
}

void TfrmCashPage::ConfirRecord()
{
    lifeCycle(true);
}

void TfrmCashPage::CancelRecord()
{
    lifeCycle(false);
}

void TfrmCashPage::lifeCycle(bool audit)
{
    const QString code = currentBillCode();
    if (code.isEmpty()) {
        ShowInfo(audit ? m_kind.messages.noDocumentForAudit : m_kind.messages.noDocumentForCancel);
        return;
    }
    DocumentService service(m_dm);
    const DocResult r = audit ? service.audit(m_kind, code) : service.cancel(m_kind, code);
    // Database errors appear as errors and other refusals as warnings; in either case the list
    // reloads on the same document, so its audit state is current.
    if (r.ok())
        ShowInfo(audit ? DocumentMessages::auditSuccess() : DocumentMessages::cancelSuccess());
    else if (r.outcome == DocResult::Outcome::DatabaseError)
        ShowError(r.message);
    else
        ShowWarning(r.message);
    reloadAt(code);
}
