#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class PostingRule;

// Which partner a document names in UnitCode / TheUnit.
enum class PartnerRole { None, Customer, Supplier };

// A column of a list page's header grid.
struct KindListColumn
{
    QString column;
    QString caption;
    bool hidden = false;
};

// A searchable column of a list page (TFieldObj: FEnName, FChName).
struct SearchColumn
{
    QString column;
    QString caption;
};

// The texts a list page shows for the life-cycle operations of one kind.
// Empty where the kind's page does not use the message.
struct DocumentMessages
{
    QString noDocument;          // modify, delete, view on an empty list
    QString auditedCannotModify;
    QString auditedCannotDelete;
    QString deleteQuestion;
    QString deleteFailurePrefix;
    QString noDocumentForAudit;
    QString noDocumentForCancel;
    QString alreadyAudited;
    QString alreadyNotAudited;
    QString settlementExists;    // cancel refused: money already settled against it
    QString noDocumentForInvoice;

    // Shared by every kind.
    static QString auditSuccess() { return QStringLiteral("单据审核成功。"); }
    static QString auditFailure() { return QStringLiteral("单据审核失败。"); }
    static QString cancelSuccess() { return QStringLiteral("单据去审成功。"); }
    static QString cancelFailure() { return QStringLiteral("单据去审失败。"); }
};

// The warnings of the entry form's CheckBill, in the order they are checked.
struct CheckMessages
{
    QString codeBlank;
    QString personBlank;
    QString partnerBlank;
    QString warehouseBlank;
    QString linesIncomplete;
};

// Where the audit of a document books its progress against an order.
struct OrderLink
{
    QString orderTable; // header of the order kind ("SXCHD"); lines in orderTable + "_2"
    bool isSet() const { return !orderTable.isEmpty(); }
};

// One document kind described as data: its tables and columns, its number,
// its list page and messages, its print kind and how its audit posts. Every
// page, form and service of a kind reads what differs from here.
struct DocumentKind
{
    QString code;                 // header table, e.g. "SXCH"
    QString linesTable;           // "SXCH_2"
    QString title;                // entry-form title "销售出货单"
    QString listTitle;            // list-page caption "销售出库单管理"
    QString prefix;               // number prefix "SX."
    QString personColumn;         // business person
    QStringList noteColumns;      // first one is the header's remark (edtRemark)
    PartnerRole partnerRole = PartnerRole::None;
    QStringList warehouseColumns; // "CKid"; transfers "OutCK", "InCK"
    QString goodsKind;            // goods-kind code of the goods operations ("SX", "JH", ...)
    QString formName;             // entry form, "frmSXCHBill"
    QString permissionEntry;      // menu entry of the rights, "mmSXCH"
    QString printKind;            // report kind of the printing engine, "btSXCH"
    QString settlementLinesTable; // SXSK_2 / JHFK_2: a line there blocks cancel
    OrderLink orderLink;          // order progress booked by the audit
    bool stockCheckOnSave = false; // NoOutStock question on save
    QList<KindListColumn> listColumns;
    QList<SearchColumn> searchColumns;
    QStringList footerSums;       // captions with a footer sum
    DocumentMessages messages;
    CheckMessages check;
    const PostingRule *posting = nullptr; // nullptr: the kind cannot be audited yet

    bool hasColumn(const QString &column) const;      // header table
    bool hasLineColumn(const QString &column) const;  // lines table
    bool hasPartner() const { return partnerRole != PartnerRole::None; }
    QString warehouseColumn() const { return warehouseColumns.value(0); }
    QString remarkColumn() const { return noteColumns.value(0); }
    // Where the settlement type (cbbMoneyType) is kept: MoneyType, or the
    // payment terms of orders (FKWay, GetWay); empty when the kind has none.
    QString moneyTypeColumn() const;
};

namespace DocumentKinds {

// The fourteen kinds, in the order of the schema.
const QList<DocumentKind> &all();
// By header table, case-insensitive; nullptr when unknown.
const DocumentKind *find(const QString &code);
// By the prefix of a document number ("SX.20160315-00007" -> SXCH).
const DocumentKind *byBillCode(const QString &billCode);

const DocumentKind &salesDelivery();   // SXCH
const DocumentKind &purchaseReceipt(); // CKJH

} // namespace DocumentKinds
