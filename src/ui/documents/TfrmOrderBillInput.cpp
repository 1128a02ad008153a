/*
 * Turns the shared trade entry form into an order form: it hides the order reference and invoice
 * controls, adds the delivery date dDate2 and swaps in the order grid columns. The date travels
 * through the Document's extra map as ODate. formDocument writes it, and documentLoaded reads it
 * back, falling back to the document date. headerControls and enterChain add dDate2 to the header
 * controls and to the Enter order after the money type.
 */
#include "ui/documents/TfrmOrderBillInput.h"

#include "data/Dialect.h"
#include "data/Tdm.h"
#include "ui/documents/EntryGrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

TfrmOrderBillInput::TfrmOrderBillInput(Tdm &dm, const DocumentKind &kind, TradeFormTexts texts, QWidget *parent)
    : TfrmTradeBillInput(dm, kind, std::move(texts), parent)
{
    // An order names no other document and carries no invoice.
    for (QWidget *w : {static_cast<QWidget *>(Label5), static_cast<QWidget *>(edtDBillCode),
                       static_cast<QWidget *>(btnDBill), static_cast<QWidget *>(edtFpCode)})
        w->hide();
    // The caption is looked up by name, so a trade form without an lbFpCode caption is left as it
    // is.
    if (auto *fp = findChild<QLabel *>(QStringLiteral("lbFpCode")))
        fp->hide();
    // The order form numbers its header captions in its own reading order —
    // delivery date, warehouse, settlement, partner — so the trade form's
    // captions take the next names and its hidden order-link caption
    // steps aside.
    Label5->setObjectName(QStringLiteral("lbOrderLink"));
    // The renames run top down so that no two captions share a name at any step. Label5 leaves
    // first, then each caption takes the freed name above it, and "Label2" is left for the new
    // caption.
    Label4->setObjectName(QStringLiteral("Label5"));
    Label3->setObjectName(QStringLiteral("Label4"));
    Label2->setObjectName(QStringLiteral("Label3"));
    lbDate2 = caption("Label2", QStringLiteral("交货日期 "));
    dDate2 = new QDateEdit(this);
    dDate2->setObjectName(QStringLiteral("dDate2"));
    dDate2->setCalendarPopup(true);
    dDate2->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dDate2->setDate(QDate::currentDate());
    placeField(3, 0, lbDate2, dDate2);
    // Tab moves from the money type to the delivery date, the same place enterChain gives it.
    QWidget::setTabOrder(cbbMoneyType, dDate2);
    // InitGrid is called here because virtual calls made while the base constructor runs cannot
    // reach this override.
    InitGrid();
}

void TfrmOrderBillInput::InitGrid()
{
    // The order columns take their price title from the texts, for example "单价" on both order
    // forms.
    setColumns(EntryLines::orderColumns(m_texts.priceTitle));
}

bool TfrmOrderBillInput::NewBill()
{
    if (!TfrmTradeBillInput::NewBill())
        return false;
    // The delivery date resets to today only after the base has started a new bill; a refused
    // NewBill leaves it untouched.
    dDate2->setDate(QDate::currentDate());
    return true;
}

void TfrmOrderBillInput::documentLoaded(const Document &stored)
{
    // When ODate yields no valid date, the delivery date takes the document date.
    const QDate due = Dialect::dateTimeFromDb(extraValue(stored.extra, QStringLiteral("ODate"))).date();
    dDate2->setDate(due.isValid() ? due : dDate->date());
}

Document TfrmOrderBillInput::formDocument() const
{
    Document d = TfrmTradeBillInput::formDocument();
    // The hidden order reference and invoice fields are cleared, so nothing left in them is saved
    // with an order.
    d.dBillCode.clear();
    d.fpCode.clear();
    // The date is written in the connection dialect's date form.
    d.extra.insert(QStringLiteral("ODate"), m_dm.dialect().dateValue(dDate2->date()));
    return d;
}

QList<QWidget *> TfrmOrderBillInput::headerControls() const
{
    // dDate2 is added after the base header controls.
    return TfrmTradeBillInput::headerControls() + QList<QWidget *>{dDate2};
}

QList<QWidget *> TfrmOrderBillInput::enterChain() const
{
    // This replaces the base chain outright: Enter goes from the money type to dDate2, then to the
    // remark.
    return {dDate, edtEmp, edtCustomName, cbbInStock, cbbMoneyType, dDate2, edtRemark};
}
