#pragma once

#include "ui/master/TfrmMasterChooser.h"

class QLabel;
class QWidget;

// The goods chooser "商品选择" of the document forms: several rows may be
// picked; the price column shown follows BillType ("SX"/"CK": the sales
// price, "JH"/"RK": the purchase price, anything else: neither).
class TfrmSelectSp : public TfrmMasterChooser
{
    Q_OBJECT
public:
    explicit TfrmSelectSp(Tdm &dm, QWidget *parent = nullptr);

    static ChooserSpec goodsSpec();

    QString BillType;
    int FCKID = -100;       // the document's warehouse; -100: none
    bool bIsSnScan = false; // opened by a scanned or typed key

    QWidget *Panel5 = nullptr;
    QLabel *lbCKID = nullptr;
    QLabel *lbckqty = nullptr;

    // The code of the row picked, empty when cancelled.
    QString GetSpCode() const { return FstrSpCode.trimmed(); }
    // Every row selected when "确定" was pressed (the document adds one line each).
    QList<QVariantMap> selected() const { return m_selected; }

protected:
    bool picked(const QVariantMap &row) override;
    void cleared() override;
    void showEvent(QShowEvent *event) override;
    // The stock of the current goods in FCKID ("此商品当前库存数量：").
    void rowChanged(const QVariantMap &row) override;
    bool skipInitialListing() const override { return bIsSnScan; }

private:
    QString FstrSpCode;
    QList<QVariantMap> m_selected;
};
