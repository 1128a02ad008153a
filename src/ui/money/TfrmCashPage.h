#pragma once

#include "ui/framework/TfrmBaseBaseInfoManager.h"

struct DocumentKind;

// "日常收入单据管理" (TfrmSRDJ) and "日常支出单据管理" (TfrmZCDJ): the
// documents of one kind with "审核" and "去审" on the tool bar; audit and
// cancel run through the document service with the kind's messages.
class TfrmCashPage : public TfrmBaseBaseInfoNotLeftManager
{
    Q_OBJECT
public:
    TfrmCashPage(Tdm &dm, const DocumentKind &kind, QWidget *parent = nullptr);

    QAction *btnSh = nullptr;
    QAction *btnNoSh = nullptr;
    ListGrid *DBGridDetail = nullptr; // the current document's fee lines
    ListModel *detailModel() const { return m_detail; }

    void AddRecord() override;
    void EditRecord() override;
    void DelRecord() override;
    void ViewRecord() override;
    void PrintRecord() override;
    void ConfirRecord();
    void CancelRecord();
    void RefreshRecord(const SqlCondition &AWhere) override;
    void refreshDetail();

protected:
    void applyRights() override;
    void firstShow() override;

private:
    bool current(const QString &noRow, QString *code) const;
    void reloadAt(int row);
    const DocumentKind &m_kind;
    ListModel *m_detail = nullptr;
};
