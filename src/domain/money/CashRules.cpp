/*
 * Implements the posting rule shared by daily income and expense documents, plus helpers that read
 * a stored document's account and line total. On audit the stored billMoney, signed by the rule,
 * moves the account's BankMoney through MoneyLedger, and on cancel the same amount moves back.
 * Audit is refused while billMoney differs from the lines' sum.
 */
#include "domain/money/CashRules.h"

#include "domain/money/MoneyLedger.h"

Status CashRule::postOther(PostingContext &ctx, const Document &doc, PostingDirection direction) const
{
    const int bank = CashRules::bankOf(doc);
    if (bank < 0)
        return Status::failure(QStringLiteral("单据 %1 没有结算帐户。").arg(doc.billCode));
    MoneyLedger::Moves moves;
    // For an expense of 100 the audit moves -100 and the cancel +100; for income the signs flip.
    const Money amount = m_sign > 0 ? doc.billMoney : -doc.billMoney;
    moves.moveBank(bank, direction == PostingDirection::Audit ? amount : -amount);
    // A bank balance may go below zero (an overdrawn account is a fact).
    return MoneyLedger::post(ctx.sql, moves, MoneyLedger::AdvanceFloor::Unchecked);
}

Result<QString> CashRule::auditRefusal(PostingContext &, const Document &doc) const
{
    const Money lines = CashRules::linesTotal(doc);
    if (lines != doc.billMoney)
        return QStringLiteral("单据 %1 的单据金额 %2 与明细合计 %3 不符，请修改后再审核。")
            .arg(doc.billCode, doc.billMoney.toString(-1), lines.toString(-1));
    return QString();
}

namespace CashRules {

const PostingRule &income()
{
    // A single instance lives for the whole program; the kinds keep pointers to it.
    static const CashRule rule(+1);
    return rule;
}

const PostingRule &expense()
{
    static const CashRule rule(-1);
    return rule;
}

int bankOf(const Document &doc)
{
    bool ok = false;
    const int id = extraValue(doc.extra, QStringLiteral("BankID")).toInt(&ok);
    return ok ? id : -1;
}

Money linesTotal(const Document &doc)
{
    Money sum;
    for (const DocumentLine &line : doc.lines)
        sum += Money::fromVariant(extraValue(line.extra, QStringLiteral("FeeMoney")));
    return sum;
}

} // namespace CashRules
