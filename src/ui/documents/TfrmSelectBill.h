#pragma once

#include "domain/documents/OpenBalance.h"
#include "ui/framework/TfrmBase.h"

class ListGrid;
class ListModel;
class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class Tdm;

// "单据选择": the documents of a partner still open for settlement (FType
// "OUT" sales side, "IN" purchase side; FCode the partner's code), listed
// when shown and by "搜索(&F)"; with "过滤" ticked only those dated within
// dDate1..dDate2. "确认选择" or a double click closes; the caller reads the
// rows the user marked with selectedDocuments().
class TfrmSelectBill : public TfrmBase
{
    Q_OBJECT
public:
    explicit TfrmSelectBill(Tdm &dm, QWidget *parent = nullptr);

    QString FType;
    QString FCode;

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QDateEdit *dDate1 = nullptr;
    QDateEdit *dDate2 = nullptr;
    QCheckBox *btnCheck = nullptr;
    QPushButton *btnSearch = nullptr;
    QPushButton *btnSelect = nullptr;
    ListGrid *DBGrid = nullptr;

    // "搜索(&F)": lists the documents again.
    void btnSearchClick();
    // "确认选择": "当前没有业务单据信息。" on an empty list, else closes.
    void btnSelectClick();
    int rowCount() const;
    // The marked rows in the order they were marked (the current row when
    // none is marked); empty when the chooser was not confirmed.
    QList<OpenBalance::OpenDocument> selectedDocuments() const { return m_selected; }
    // Any listed row.
    OpenBalance::OpenDocument document(int row) const;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    Tdm &m_dm;
    ListModel *m_model = nullptr;
    QList<OpenBalance::OpenDocument> m_selected;
    bool m_shown = false;
};
