#pragma once

#include "ui/documents/TfrmBaseDataManager.h"

// "日常收入单据管理" (TfrmSRDJ) and "日常支出单据管理" (TfrmZCDJ): the list
// page with the query panel (this month by default, date range, audit
// state, search by number or handler), the documents of one kind with the
// current document's fee lines below. Audit and cancel run through the
// document service with the kind's messages.
class TfrmCashPage : public TfrmBaseDataLeftManager
{
    Q_OBJECT
public:
    TfrmCashPage(Tdm &dm, const DocumentKind &kind, QWidget *parent = nullptr);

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

    QString currentBillCode() const;

protected:
    void applyRights() override;

private:
    void reloadAt(const QString &billCode);
    void lifeCycle(bool audit);
    const DocumentKind &m_kind;
};
