#include "ui/money/TfrmCashPage.h"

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
#include <QItemSelectionModel>
#include <QVBoxLayout>
#include <QToolBar>

TfrmCashPage::TfrmCashPage(Tdm &dm, const DocumentKind &kind, QWidget *parent)
    : TfrmBaseBaseInfoNotLeftManager(dm, parent), m_kind(kind)
{
    setObjectName(QStringLiteral("frm") + kind.code);
    setWindowTitle(kind.listTitle);
    declareList(DocumentLists::headerColumns(kind), DocumentLists::headerSource(kind));
    btnRefresh->setVisible(true);
    btnPrint->setVisible(true);
    btnSh = ttBar->addAction(QStringLiteral("审核"));
    btnSh->setObjectName(QStringLiteral("btnSh"));
    btnNoSh = ttBar->addAction(QStringLiteral("去审"));
    btnNoSh->setObjectName(QStringLiteral("btnNoSh"));
    connect(btnSh, &QAction::triggered, this, &TfrmCashPage::ConfirRecord);
    connect(btnNoSh, &QAction::triggered, this, &TfrmCashPage::CancelRecord);

    DBGridDetail = new ListGrid(this);
    DBGridDetail->setObjectName(QStringLiteral("DBGridDetail"));
    m_detail = new ListModel(dm, this);
    DBGridDetail->setListModel(m_detail);
    DBGridDetail->setContextMenuPolicy(Qt::NoContextMenu);
    ListColumn amount = col(QStringLiteral("FeeMoney"), QStringLiteral("金额"), ColumnKind::Money, 100);
    amount.sum = true;
    m_detail->setColumns({col(QStringLiteral("SH"), QStringLiteral("序号"), ColumnKind::Integer, 50),
                          col(QStringLiteral("FeeName"), QStringLiteral("费用项目"), ColumnKind::Text, 180), amount,
                          col(QStringLiteral("FeeNote"), QStringLiteral("备注"), ColumnKind::Text, 200)});
    m_detail->setSource({kind.linesTable, {}, QStringLiteral("SH"), {}});
    m_detail->setFilter(DocumentLists::linesOf({}));
    DBGridDetail->applyColumnDefaults();
    pageLayout()->addWidget(DBGridDetail, 0);
    pageLayout()->addWidget(DBGridDetail->footer());
    DBGridDetail->setMaximumHeight(180);
    connect(m_detail, &ListModel::loadFailed, this, [](const QString &message) { ShowError(message); });
    connect(DBGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { refreshDetail(); });
}

void TfrmCashPage::RefreshRecord(const SqlCondition &AWhere)
{
    TfrmBaseBaseInfoNotLeftManager::RefreshRecord(AWhere);
    refreshDetail();
}

void TfrmCashPage::refreshDetail()
{
    m_detail->setFilter(DocumentLists::linesOf(currentValue(QStringLiteral("BillCode")).toString().trimmed()));
    m_detail->reload();
}

void TfrmCashPage::applyRights()
{
    ModuleIfTrue(m_dm, m_kind.permissionEntry, this);
}

void TfrmCashPage::firstShow()
{
    TfrmBaseBaseInfoNotLeftManager::firstShow();
    RefreshRecord({});
}

bool TfrmCashPage::current(const QString &noRow, QString *code) const
{
    return currentCode(QStringLiteral("BillCode"), noRow, code);
}

void TfrmCashPage::reloadAt(int row)
{
    RefreshRecord({});
    if (row >= 0 && row < model()->rowCount())
        setCurrentRow(row);
}

void TfrmCashPage::AddRecord()
{
    TfrmCashBill form(m_dm, m_kind, this);
    form.AddRecord();
    RefreshRecord({});
}

void TfrmCashPage::EditRecord()
{
    QString code;
    if (!current(m_kind.messages.noDocument, &code))
        return;
    if (currentValue(QStringLiteral("IsSH")).toInt() != 0) {
        ShowWarning(m_kind.messages.auditedCannotModify);
        return;
    }
    const int row = currentRow();
    TfrmCashBill form(m_dm, m_kind, this);
    form.EditRecord(code);
    reloadAt(row);
}

void TfrmCashPage::ViewRecord()
{
    QString code;
    if (!current(m_kind.messages.noDocument, &code))
        return;
    TfrmCashBill form(m_dm, m_kind, this);
    form.ViewRecord(code);
}

void TfrmCashPage::DelRecord()
{
    QString code;
    if (!current(m_kind.messages.noDocument, &code))
        return;
    if (currentValue(QStringLiteral("IsSH")).toInt() != 0) {
        ShowWarning(m_kind.messages.auditedCannotDelete);
        return;
    }
    if (!AskYesNo(m_kind.messages.deleteQuestion))
        return;
    const DocResult r = DocumentService(m_dm).remove(m_kind, code);
    if (!r.ok())
        ShowError(r.message);
    RefreshRecord({});
}

void TfrmCashPage::PrintRecord()
{
    QString code;
    if (!current(QStringLiteral("没有数据可打印。"), &code))
        return;
    if (const auto type = BillTypes::fromName(m_kind.printKind))
        TfrmReport::ShowReport(m_dm, *type, code, nullptr, 0, this);
}

void TfrmCashPage::ConfirRecord()
{
    QString code;
    if (!current(m_kind.messages.noDocumentForAudit, &code))
        return;
    const int row = currentRow();
    const DocResult r = DocumentService(m_dm).audit(m_kind, code);
    if (r.ok())
        ShowInfo(DocumentMessages::auditSuccess());
    else if (r.outcome == DocResult::Outcome::AlreadyAudited || r.outcome == DocResult::Outcome::Refused)
        ShowWarning(r.message);
    else
        ShowError(r.message);
    reloadAt(row);
}

void TfrmCashPage::CancelRecord()
{
    QString code;
    if (!current(m_kind.messages.noDocumentForCancel, &code))
        return;
    const int row = currentRow();
    const DocResult r = DocumentService(m_dm).cancel(m_kind, code);
    if (r.ok())
        ShowInfo(DocumentMessages::cancelSuccess());
    else if (r.outcome == DocResult::Outcome::NotAudited || r.outcome == DocResult::Outcome::Refused)
        ShowWarning(r.message);
    else
        ShowError(r.message);
    reloadAt(row);
}
