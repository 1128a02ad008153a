#pragma once

#include "domain/documents/PostingRule.h"
#include "domain/money/MoneyLedger.h"

#include <QList>
#include <QString>

// Receipts (SXSK) and payments (JHFK): money received from a customer or paid
// to a supplier, allocated line by line to that partner's open documents.
//
// A line names the settled document (BusBillCode), its kind (BillType) and
// the amount allocated now (ThisGet), shown on the receipt's scale: a
// return's amounts are negated, so its ThisGet is below zero. On the settled
// document's own scale the allocation is sign x ThisGet, and it must be
// above zero and at most what is still open there (amount due − settled).
// That limit is checked at save and again by the audit, with the settled
// documents' rows locked, so two receipts audited at once by two
// workstations never settle more than is due.
//
// The audit adds each allocation to the settled document's GetedMoney and
// moves the receipt's total into (receipt) or out of (payment) its bank
// account, or, when the receipt is settled from the partner's advance,
// lowers that advance balance; the cancel takes back exactly the same.

// A kind of document a receipt or payment line can settle.
struct SettledKind
{
    QString prefix;   // first two characters of its number, upper-cased: "SX"
    QString billType; // what the line's BillType says: "销售出货单"
    QString table;    // "SXCH", "ZlInitMoney"
    int sign = 1;     // -1: a return, shown and allocated negated
    int initType = 0; // ZlInitMoney.BillType of opening balances; 0 otherwise

    bool isOpening() const { return initType != 0; }
};

struct SettlementSide
{
    QString kindCode;      // "SXSK" / "JHFK"
    QString advanceColumn; // "ISYS" / "ISYF": settled from the partner's advance
    MoneyLedger::Advance advance = MoneyLedger::Advance::Received;
    int bankSign = 1;      // +1 money into the account, -1 out of it
    QString chooserType;   // "OUT" / "IN" of the open-document chooser
    QList<SettledKind> settles;
    QString partnerWord;   // "客户" / "供应商"
    QString accountBlank;  // "请选择收入帐户。"
    QString advanceShort;  // "客户预收款余额不足结算本次单据，请取消使用预收款结算。"
    QString chooserNoPartner;
    QString moneyCaption;  // "本次收款" / "付款金额"

    // By the prefix of the settled document's number, or nullptr.
    const SettledKind *byBillCode(const QString &busBillCode) const;
};

namespace SettlementSides {

const SettlementSide &receipt(); // SXSK
const SettlementSide &payment(); // JHFK
// The side of a receipt or payment kind, nullptr for any other kind.
const SettlementSide *of(const DocumentKind &kind);

} // namespace SettlementSides

// A settled document as its row holds it now, on its own scale.
struct SettledState
{
    bool found = false;
    QString unitCode;
    bool audited = false;
    Money billMoney;
    Money discount; // NotGetMoney; 0 for opening balances
    Money settled;  // GetedMoney

    Money due() const { return billMoney - discount; }
    Money open() const { return due() - settled; }
};

// The settlement columns of receipt and payment documents.
namespace Settlement {

QString busBillCode(const DocumentLine &line);
QString billType(const DocumentLine &line);
std::optional<Money> thisGet(const DocumentLine &line);
QString note(const DocumentLine &line);
// A line with a settled document's number.
bool isAllocation(const DocumentLine &line);
// A line as the entry form fills it.
DocumentLine line(int sh, const QString &busBillCode, const QString &billType, std::optional<Money> thisGet,
                  const QString &note = {});

int bankId(const Document &doc);     // BankID, -1 when none
bool usesAdvance(const Document &doc); // ISYS / ISYF
void setBank(Document &doc, int bankId, const QString &name = {}, const QString &number = {});
void setUsesAdvance(Document &doc, bool uses);
// The sum of the allocation lines' ThisGet: the document's total.
Money total(const Document &doc);

// The settled document's row, locked until the transaction ends (PostgreSQL).
Result<SettledState> lockSettled(SqlCache &sql, const SettledKind &kind, const QString &billCode);

// Why `line` cannot settle `state` for the receipt `doc`, or empty.
QString allocationRefusal(const SettlementSide &side, const Document &doc, const DocumentLine &line,
                          const SettledKind &kind, const SettledState &state);

// Why the lines cannot be saved or audited as they are, reading the settled
// documents locked in number order (the one lock order of every save and
// audit), or empty. `states` receives what was read, by number.
Result<QString> checkAllocations(SqlCache &sql, const SettlementSide &side, const Document &doc,
                                 QMap<QString, SettledState> *states = nullptr);

} // namespace Settlement

class SettlementRule : public PostingRule
{
public:
    explicit SettlementRule(const SettlementSide &side) : m_side(side) {}

    // The allocations against the settled documents as they are now, and
    // the advance balance when the receipt uses it, inside the audit.
    Result<QString> auditRefusal(PostingContext &ctx, const Document &doc) const override;
    Status postOther(PostingContext &ctx, const Document &doc, PostingDirection direction) const override;

    // What the posting moves on the bank account or the advance balance.
    MoneyLedger::Moves moves(const Document &doc) const;

private:
    const SettlementSide &m_side;
};

namespace SettlementRules {

const PostingRule &receipt(); // SXSK
const PostingRule &payment(); // JHFK

} // namespace SettlementRules
