#pragma once

#include "printing/ReportDataSource.h"
#include "ui/framework/TfrmBase.h"

#include <QVariantMap>

class QPushButton;
class QTableWidget;
class Tdm;

// "打印条码标签": goods with a barcode are added from the goods chooser, each
// with a number of labels; printing repeats each row that many times and
// prints the list through the report window with the barcode template.
// Names and notes are carried whole (no narrower copies of the columns).
class TfrmPrintBarCode : public TfrmBase
{
    Q_OBJECT
public:
    explicit TfrmPrintBarCode(Tdm &dm, QWidget *parent = nullptr);

    QTableWidget *DBGrid = nullptr; // the label list (cdsBarCode)
    QPushButton *btnAdd = nullptr, *btnClear = nullptr, *btnPrint = nullptr, *btnClose = nullptr;

    // Appends the goods rows that carry a barcode, one label each.
    void addGoods(const QList<QVariantMap> &rows);
    int labelRows() const;
    // The print list (cdsPrintBarCode): each row repeated by its number of labels.
    std::shared_ptr<rpt::MemoryDataSource> printList() const;
    void btnAddClick();
    void btnPrintClick();

    static const QStringList &fields();

protected:
    // Shows the report window (tests replace it).
    virtual void showReport(const rpt::DataSourcePtr &rows);

private:
    Tdm &m_dm;
    QList<QVariantMap> m_rows;
};
