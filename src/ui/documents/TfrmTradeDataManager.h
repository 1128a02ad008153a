#pragma once

#include "ui/documents/TfrmBaseDataManager.h"

#include <functional>

class TfrmBaseBillInput;

// The list page of a trade document kind, entirely from its descriptor:
// columns, search columns, footer sums, messages, print kind, and the entry
// form it opens. Audit and cancel run through the document service.
class TfrmTradeDataManager : public TfrmBaseDataLeftManager
{
    Q_OBJECT
public:
    using FormFactory = std::function<TfrmBaseBillInput *(Tdm &, QWidget *)>;

    TfrmTradeDataManager(Tdm &dm, const DocumentKind &kind, FormFactory entryForm, QWidget *parent = nullptr);

    const DocumentKind &kind() const { return m_kind; }

    QAction *N19 = nullptr; // "更新发票号码"

    void AddRecord() override;
    void EditRecord() override;
    void DelRecord() override;
    void ViewRecord() override;
    void RefreshRecord() override;
    void PrintRecord() override;
    void ConfirRecord() override;
    void CancelRecord() override;
    void FillComboBoxField() override;
    void SearchRecord(const DocumentSearchState &state) override;
    void refreshDetail() override;
    void UpdateInvoice();

    // Reopens the list with the current search and goes to the document.
    void reloadAt(const QString &billCode);
    // The number of the current header, trimmed (empty without rows).
    QString currentBillCode() const;

protected:
    void applyRights() override;
    // The invoice number the user types (nullopt: cancelled). Tests replace it.
    virtual std::optional<QString> askInvoiceNumber(const QString &billCode, const QString &current);

private:
    // Audit (true) or cancel audit of the current document, with the kind's messages.
    void runLifeCycle(bool audit);
    void openForm(const std::function<void(TfrmBaseBillInput &)> &run);
    bool isAudited() const;

    const DocumentKind &m_kind;
    FormFactory m_entryForm;
    DocumentService m_service;
};
