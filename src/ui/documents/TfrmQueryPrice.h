#pragma once

#include "domain/documents/EntryLookups.h"
#include "ui/framework/TfrmBase.h"

class QDateEdit;
class QPushButton;
class QTableWidget;
class Tdm;
struct DocumentKind;

// "近期价格比较": the prices of one goods in the documents of one partner
// within a date range (the current month at first). "查询" lists the range
// again; "选择价格" or a double click takes the current row's price,
// discount and discounted price (FstrPrice, FJK, FJKPrice, as currency text)
// and closes. The first four columns sort by a click on their title.
class TfrmQueryPrice : public TfrmBase
{
    Q_OBJECT
public:
    TfrmQueryPrice(Tdm &dm, const DocumentKind &kind, QString spCode, QString unitCode, QWidget *parent = nullptr);

    QDateEdit *dt1 = nullptr;
    QDateEdit *dt2 = nullptr;
    QPushButton *btnQuery = nullptr;
    QPushButton *btnSelect = nullptr;
    QTableWidget *DBGrid = nullptr;

    // The prices taken; empty until "选择价格".
    QString FstrPrice, FJK, FJKPrice;

    // Lists the range of dt1..dt2; false (after "查询近期价格失败：" + the
    // error) when the query fails.
    bool query();
    void btnSelectClick();
    int rowCount() const { return int(m_rows.size()); }

private:
    void fill();
    void sortBy(int column);

    Tdm &m_dm;
    const DocumentKind &m_kind;
    QString m_spCode, m_unitCode;
    QList<EntryLookups::RecentPrice> m_rows;
    int m_sortColumn = -1;
    bool m_descending = false;
};
