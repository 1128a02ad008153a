#pragma once

#include "domain/documents/PostingRule.h"

// Daily income (SRDJ) and expense (ZCDJ): the audit moves the stored total
// into (income) or out of (expense) the stored account, the cancel moves it
// back. Nothing else moves: no partner, goods or stock.
class CashRule : public PostingRule
{
public:
    explicit CashRule(int sign) : m_sign(sign) {}

    Status postOther(PostingContext &ctx, const Document &doc, PostingDirection direction) const override;
    // A stored total that is not the sum of the stored lines (older data)
    // is not posted: the account would move by another figure than the
    // document prints.
    Result<QString> auditRefusal(PostingContext &ctx, const Document &doc) const override;

    int sign() const { return m_sign; }

private:
    int m_sign; // +1 income, -1 expense
};

namespace CashRules {

const PostingRule &income();  // BankMoney + BillMoney
const PostingRule &expense(); // BankMoney − BillMoney

// The account a stored document names (BankID), -1 when none.
int bankOf(const Document &doc);
// The sum of the stored lines' FeeMoney.
Money linesTotal(const Document &doc);

} // namespace CashRules
