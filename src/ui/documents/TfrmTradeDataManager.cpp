/*
 * Drives the list page of one trade document kind. The constructor binds the header grid and the
 * line grid to the kind's columns and sources, and each change of the current header row reloads
 * the lines through refreshDetail(). Add, edit and view open the kind's entry form through the
 * factory, and after add or edit reloadAt() repeats the search kept in FSearch and goes back to
 * the document. Delete, audit, cancel and the invoice number go through the document service, and
 * once it has been called the list is always reloaded, whatever the outcome.
 */
#include "ui/documents/TfrmTradeDataManager.h"

#include "data/Tdm.h"
#include "data/models/ListModel.h"
#include "domain/documents/DocumentLists.h"
#include "reports/binding/BillType.h"
#include "ui/common/MsgDialog.h"
#include "ui/documents/TfrmBaseBillInput.h"
#include "ui/framework/ListGrid.h"
#include "ui/printing/TfrmReport.h"
#include "ui/shell/Rights.h"

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QMenu>
#include <QStyledItemDelegate>

namespace {

// Unaudited documents are drawn in red.
class AuditStateDelegate : public QStyledItemDelegate
{
public:
    // A negative column, which is what the constructor passes when the kind's header has no IsSH
    // column, turns the colouring off.
    AuditStateDelegate(int isShColumn, QObject *parent) : QStyledItemDelegate(parent), m_column(isShColumn) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (m_column < 0)
            return;
        // Reads the raw IsSH value of the same row rather than its displayed text. Only a valid 0
        // turns the text red, so a missing value keeps the default colour.
        const QVariant state = index.sibling(index.row(), m_column).data(ListModel::RawRole);
        if (state.isValid() && state.toInt() == 0)
            option->palette.setColor(QPalette::Text, QColor(220, 0, 0));
    }

private:
    int m_column;
};

} // namespace

TfrmTradeDataManager::TfrmTradeDataManager(Tdm &dm, const DocumentKind &kind, FormFactory entryForm, QWidget *parent)
    : TfrmBaseDataLeftManager(dm, parent), m_kind(kind), m_entryForm(std::move(entryForm)), m_service(dm)
{
    // The object name is "frm" followed by the kind's code, so each kind's page gets its own name.
    setObjectName(QStringLiteral("frm") + kind.code);
    setWindowTitle(kind.listTitle);

    m_main->setColumns(DocumentLists::headerColumns(kind));
    m_main->setSource(DocumentLists::headerSource(kind));
    m_main->sort(DocumentLists::defaultSortColumn(kind), Qt::AscendingOrder);
    DBGridMain->applyColumnDefaults();
    // The grid is the delegate's parent, so the delegate is deleted together with the grid.
    DBGridMain->setItemDelegate(new AuditStateDelegate(m_main->columnOf(QStringLiteral("IsSH")), DBGridMain));

    m_detail->setColumns(DocumentLists::lineColumns(kind));
    m_detail->setSource(DocumentLists::lineSource(kind));
    // The lines start with the filter of an empty number, which is the same filter refreshDetail()
    // sets when no header row is current.
    m_detail->setFilter(DocumentLists::linesOf({}));
    DBGridDetail->applyColumnDefaults();

    N19 = new QAction(QStringLiteral("更新发票号码"), this);
    N19->setObjectName(QStringLiteral("N19"));
    // The action is always created and connected, but it only goes into the popup menu when the
    // kind has an FpCode column. UpdateInvoice() itself does not check for that column.
    if (kind.hasColumn(QStringLiteral("FpCode"))) {
        PopupMenu->addSeparator();
        PopupMenu->addAction(N19);
    }
    connect(N19, &QAction::triggered, this, &TfrmTradeDataManager::UpdateInvoice);
    // Every move of the current header row reloads the lines, so the detail grid follows the
    // selection.
    connect(DBGridMain->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { refreshDetail(); });
}

void TfrmTradeDataManager::applyRights()
{
    ModuleIfTrue(m_dm, m_kind.permissionEntry, this);
}

QString TfrmTradeDataManager::currentBillCode() const
{
    // The result is trimmed so that reloadAt() can compare it with the trimmed code it is given.
    return hasRows() ? currentValue(QStringLiteral("BillCode")).toString().trimmed() : QString();
}

bool TfrmTradeDataManager::isAudited() const
{
    // Does not check hasRows() itself, so every caller checks it first. Any non-zero IsSH value
    // counts as audited.
    return currentValue(QStringLiteral("IsSH")).toInt() != 0;
}

// ---- search -----------------------------------------------------------------

void TfrmTradeDataManager::FillComboBoxField()
{
    for (const TFieldObj &f : DocumentSearch::fields(m_kind))
        addSearchField(f);
}

void TfrmTradeDataManager::SearchRecord(const DocumentSearchState &state)
{
    // The condition is built for the database's SQL dialect. When it cannot be built, the user
    // gets a warning and the list keeps its current filter and rows.
    const Result<SqlCondition> where = DocumentSearch::condition(m_kind, state, m_dm.dialect());
    if (!where) {
        ShowWarning(where.error());
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_main->setFilter(where.value());
    const Status s = m_main->reload();
    QApplication::restoreOverrideCursor();
    // When the reload succeeds and has rows, row 0 becomes current, and the currentRowChanged
    // connection reloads the lines. Otherwise the lines are refreshed directly, so no lines remain
    // for a header that is gone.
    if (s.ok() && m_main->rowCount() > 0)
        setCurrentRow(0);
    else
        refreshDetail();
}

void TfrmTradeDataManager::RefreshRecord()
{
    // Discards whatever search the user ran and goes back to this month. The new state is stored
    // in FSearch so that later calls to reloadAt() repeat it.
    const DocumentSearchState fresh = DocumentSearchState::thisMonth();
    FSearch = fresh;
    SearchRecord(FSearch);
}

void TfrmTradeDataManager::refreshDetail()
{
    const QString code = currentBillCode();
    m_detail->setFilter(DocumentLists::linesOf(code));
    m_detail->reload();
}

void TfrmTradeDataManager::reloadAt(const QString &billCode)
{
    // The row index is taken before the search runs. It is the fallback when the document cannot
    // be found afterwards: for example, with old row 4 and 10 new rows, row 4 becomes current
    // again.
    const int keep = currentRow();
    SearchRecord(FSearch);
    const QString code = billCode.trimmed();
    const int rows = m_main->rowCount();
    // An empty code skips the scan. The scan only covers the first 5000 rows, so a document
    // further down is not found and the old row index is used instead.
    for (int r = 0; !code.isEmpty() && r < rows && r < 5000; ++r) {
        if (m_main->value(r, QStringLiteral("BillCode")).toString().trimmed() == code) {
            setCurrentRow(r);
            return;
        }
    }
    if (keep >= 0 && keep < rows)
        setCurrentRow(keep);
}

// ---- operations -------------------------------------------------------------

void TfrmTradeDataManager::openForm(const std::function<void(TfrmBaseBillInput &)> &run)
{
    // An empty factory, or one that returns null, gives an error. The form is destroyed when
    // openForm() returns, so everything run does with the form has to happen inside this call.
    std::unique_ptr<TfrmBaseBillInput> form(m_entryForm ? m_entryForm(m_dm, this) : nullptr);
    if (!form) {
        ShowError(QStringLiteral("打开窗体失败。"));
        return;
    }
    run(*form);
}

void TfrmTradeDataManager::AddRecord()
{
    openForm([this](TfrmBaseBillInput &form) {
        form.AddRecord();
        // The list is reloaded only when the form changed data, and the cursor goes to the number
        // the form stored, which is the new document's number.
        if (form.changedData())
            reloadAt(form.storedBillCode());
    });
}

void TfrmTradeDataManager::EditRecord()
{
    if (!hasRows()) {
        ShowWarning(m_kind.messages.noDocument);
        return;
    }
    // Uses the audit state the list loaded, not a fresh read, so an audit made elsewhere since the
    // last reload is not seen here.
    if (isAudited()) {
        ShowWarning(m_kind.messages.auditedCannotModify);
        return;
    }
    const QString code = currentBillCode();
    if (code.isEmpty())
        return;
    // code is captured by reference, and run is called before EditRecord() returns. The list is
    // reloaded after editing even if nothing changed.
    openForm([this, &code](TfrmBaseBillInput &form) {
        form.EditRecord(code);
        reloadAt(code);
    });
}

void TfrmTradeDataManager::ViewRecord()
{
    if (!hasRows()) {
        ShowWarning(m_kind.messages.noDocument);
        return;
    }
    const QString code = currentBillCode();
    if (code.isEmpty())
        return;
    openForm([&code](TfrmBaseBillInput &form) { form.ViewRecord(code); });
}

void TfrmTradeDataManager::DelRecord()
{
    if (!hasRows()) {
        ShowWarning(m_kind.messages.noDocument);
        return;
    }
    if (isAudited()) {
        ShowWarning(m_kind.messages.auditedCannotDelete);
        return;
    }
    const QString code = currentBillCode();
    // Nothing is deleted unless the code is non-empty and the user answers yes.
    if (code.isEmpty() || !AskYesNo(m_kind.messages.deleteQuestion))
        return;
    const DocResult r = m_service.remove(m_kind, code);
    if (!r.ok()) {
        // Database errors are shown as errors. Any other failed outcome, such as a rule that
        // refuses the delete, is shown as a warning.
        if (r.outcome == DocResult::Outcome::DatabaseError)
            ShowError(r.message);
        else
            ShowWarning(r.message);
    }
    // With an empty code, reloadAt() skips the scan and returns to the old row index. For example,
    // deleting row 3 of 10 leaves row 3 current, which is the document that followed the deleted
    // one.
    reloadAt(QString());
}

void TfrmTradeDataManager::PrintRecord()
{
    if (!hasRows()) {
        ShowWarning(QStringLiteral("没有数据可打印。"));
        return;
    }
    // A print kind name that BillTypes does not know makes printing do nothing, with no message.
    const auto type = BillTypes::fromName(m_kind.printKind);
    if (!type)
        return;
    TfrmReport::ShowReport(m_dm, *type, currentBillCode(), nullptr, 0, this);
}

void TfrmTradeDataManager::ConfirRecord()
{
    runLifeCycle(true);
}

void TfrmTradeDataManager::CancelRecord()
{
    runLifeCycle(false);
}

// Audit and cancel share one path. The flag picks the message texts and the service call.
void TfrmTradeDataManager::runLifeCycle(bool audit)
{
    const DocumentMessages &m = m_kind.messages;
    if (!hasRows()) {
        ShowInfo(audit ? m.noDocumentForAudit : m.noDocumentForCancel);
        return;
    }
    // Asking to audit an audited document, or to cancel an unaudited one, only shows a warning and
    // never reaches the service.
    if (isAudited() == audit) {
        ShowWarning(audit ? m.alreadyAudited : m.alreadyNotAudited);
        return;
    }
    const QString code = currentBillCode();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The wait cursor is restored before the list is reloaded and before any message box appears.
    const DocResult r = audit ? m_service.audit(m_kind, code) : m_service.cancel(m_kind, code);
    QApplication::restoreOverrideCursor();
    // The list shows what the database holds, whatever the outcome.
    reloadAt(code);
    // Success and NotFound are shown as information, DatabaseError as an error, and every other
    // outcome as a warning.
    if (r.ok())
        ShowInfo(audit ? DocumentMessages::auditSuccess() : DocumentMessages::cancelSuccess());
    else if (r.outcome == DocResult::Outcome::DatabaseError)
        ShowError(r.message);
    else if (r.outcome == DocResult::Outcome::NotFound)
        ShowInfo(r.message);
    else
        ShowWarning(r.message);
}

// The dialog is prefilled with the current number. Cancel gives nullopt. OK with an empty field
// gives an empty string, which UpdateInvoice() passes on to the service as the new number.
std::optional<QString> TfrmTradeDataManager::askInvoiceNumber(const QString &billCode, const QString &current)
{
    bool ok = false;
    const QString text = QInputDialog::getText(this, QStringLiteral("请输入发票号码"),
                                               QStringLiteral("请输入单据编号：") + billCode + QStringLiteral("的发票号码"),
                                               QLineEdit::Normal, current, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

void TfrmTradeDataManager::UpdateInvoice()
{
    if (!hasRows()) {
        ShowInfo(m_kind.messages.noDocumentForInvoice);
        return;
    }
    // Rewriting an invoice number is a change of the document.
    if (!btnMod->isEnabled()) {
        ShowWarning(QStringLiteral("您没有修改单据的权限。"));
        return;
    }
    const QString code = currentBillCode();
    if (code.isEmpty()) {
        ShowInfo(QStringLiteral("请选择单据。"));
        return;
    }
    const std::optional<QString> answer =
        askInvoiceNumber(code, currentValue(QStringLiteral("FpCode")).toString().trimmed());
    if (!answer)
        return;
    // The list is reloaded at the document before the result is shown, so the grid already holds
    // what the database kept.
    const DocResult r = m_service.updateInvoice(m_kind, code, *answer);
    reloadAt(code);
    if (r.ok())
        ShowInfo(QStringLiteral("更新发票号码成功。"));
    else if (r.outcome == DocResult::Outcome::DatabaseError)
        ShowError(r.message);
    else
        ShowWarning(r.message);
}
