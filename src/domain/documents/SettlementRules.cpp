/*
 * Defines the two settlement sides: the sales receipt settles deliveries, returns and opening
 * receivables, and the purchase payment settles receipts, returns and opening payables. It also
 * holds the Settlement helpers that read and write the extra columns of a line and of a document,
 * and the SettlementRule that audits and posts them. At audit, auditRefusal checks each allocation
 * line against its locked settled document, then checks the partner's advance balance or the
 * chosen bank account. postOther adds each line's amount to the settled document's GetedMoney in
 * bill-code order and then posts the money move; a cancel takes the same path with every change
 * negated.
 */
#include "domain/documents/SettlementRules.h"

#include "data/sql/SqlCache.h"
#include "domain/documents/DocumentKind.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

QString s(const char *text) { return QString::fromUtf8(text); }

// Two decimals, more only where the amount has them.
QString amountText(Money m)
{
    // 12.5 gives '12.5', which has only one decimal, so it is shown as '12.50'; 1.2345 keeps its
    // four decimals, and 7 becomes '7.00'.
    const QString shortest = m.toString(-1);
    const qsizetype point = shortest.indexOf(QLatin1Char('.'));
    return point >= 0 && shortest.size() - point - 1 > 2 ? shortest : m.toString(2);
}

SettlementSide receiptSide()
{
    SettlementSide side;
    side.kindCode = QStringLiteral("SXSK");
    side.advanceColumn = QStringLiteral("ISYS");
    side.advance = MoneyLedger::Advance::Received;
    // A bankSign of 1 puts the receipt's total into the bank account; the payment's -1 takes it
    // out (see moves).
    side.bankSign = 1;
    side.chooserType = QStringLiteral("OUT");
    // Each settled kind has a bill-code prefix, a name, a table, a sign and an opening-balance
    // type. Returns have sign -1 because their lines are negative. SettlementLists reads these
    // kinds by index, so the order matters.
    side.settles = {{QStringLiteral("SX"), s("销售出货单"), QStringLiteral("SXCH"), 1, 0},
                    {QStringLiteral("ST"), s("销售退货单"), QStringLiteral("SXTH"), -1, 0},
                    {QStringLiteral("YS"), s("期初应收款"), QStringLiteral("ZlInitMoney"), 1, 1}};
    side.partnerWord = s("客户");
    side.accountBlank = s("请选择收入帐户。");
    side.advanceShort = s("客户预收款余额不足结算本次单据，请取消使用预收款结算。");
    side.chooserNoPartner = s("请选择待收款的客户名称。");
    side.moneyCaption = s("本次收款");
    return side;
}

SettlementSide paymentSide()
{
    SettlementSide side;
    side.kindCode = QStringLiteral("JHFK");
    side.advanceColumn = QStringLiteral("ISYF");
    side.advance = MoneyLedger::Advance::Paid;
    side.bankSign = -1;
    side.chooserType = QStringLiteral("IN");
    side.settles = {{QStringLiteral("JH"), s("采购入库单"), QStringLiteral("CKJH"), 1, 0},
                    {QStringLiteral("TH"), s("采购退货单"), QStringLiteral("CKTH"), -1, 0},
                    {QStringLiteral("YF"), s("期初应付款"), QStringLiteral("ZlInitMoney"), 1, 2}};
    side.partnerWord = s("供应商");
    side.accountBlank = s("请选择付款帐户。");
    side.advanceShort = s("预付款余额不足结算本次单据，请取消使用预付款结算。");
    side.chooserNoPartner = s("请选择待付款的供应商。");
    side.moneyCaption = s("付款金额");
    return side;
}

QVariant extra(const QVariantMap &map, const char *column)
{
    return extraValue(map, QString::fromLatin1(column));
}

// An existing key is updated whatever its letter case, so a map holding 'bankid' does not get a
// second 'BankID'; only an absent column is inserted under the given spelling.
void setExtra(QVariantMap &map, const QString &column, const QVariant &value)
{
    for (auto it = map.begin(); it != map.end(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0) {
            it.value() = value;
            return;
        }
    map.insert(column, value);
}

} // namespace

const SettledKind *SettlementSide::byBillCode(const QString &busBillCode) const
{
    // The kind is chosen by the first two letters of the trimmed code in upper case, so ' sx0001'
    // picks the SX delivery kind; a code with an unknown prefix, or shorter than two letters,
    // gives null.
    const QString prefix = busBillCode.trimmed().left(2).toUpper();
    for (const SettledKind &k : settles)
        if (k.prefix == prefix)
            return &k;
    return nullptr;
}

namespace SettlementSides {

const SettlementSide &receipt()
{
    // Built once on first use; SettlementEntry and SettlementRule keep references to it, which
    // stay valid to program end.
    static const SettlementSide side = receiptSide();
    return side;
}

const SettlementSide &payment()
{
    static const SettlementSide side = paymentSide();
    return side;
}

const SettlementSide *of(const DocumentKind &kind)
{
    // The kind code is matched ignoring case; any other kind gives null.
    for (const SettlementSide *side : {&receipt(), &payment()})
        if (kind.code.compare(side->kindCode, Qt::CaseInsensitive) == 0)
            return side;
    return nullptr;
}

} // namespace SettlementSides

namespace Settlement {

QString busBillCode(const DocumentLine &line) { return extra(line.extra, "BusBillCode").toString().trimmed(); }
QString billType(const DocumentLine &line) { return extra(line.extra, "BillType").toString().trimmed(); }
QString note(const DocumentLine &line) { return extra(line.extra, "GetNote").toString().trimmed(); }

std::optional<Money> thisGet(const DocumentLine &line)
{
    const QVariant v = extra(line.extra, "ThisGet");
    // A null value, or a text that is blank after trimming, means no amount; any other value goes
    // through Money::fromVariant.
    if (v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().trimmed().isEmpty()))
        return std::nullopt;
    return Money::fromVariant(v);
}

// A line allocates only when it names a bill code; totals, checks and posting pass over every
// other line.
bool isAllocation(const DocumentLine &line) { return !busBillCode(line).isEmpty(); }

DocumentLine line(int sh, const QString &busBillCode, const QString &billType, std::optional<Money> thisGet,
                  const QString &note)
{
    DocumentLine l;
    l.sh = sh;
    l.extra.insert(QStringLiteral("BusBillCode"), busBillCode.trimmed());
    l.extra.insert(QStringLiteral("BillType"), billType.trimmed());
    // No amount is stored as a null variant, which thisGet reads back as nullopt.
    l.extra.insert(QStringLiteral("ThisGet"), thisGet ? thisGet->toVariant() : QVariant());
    l.extra.insert(QStringLiteral("GetNote"), note.trimmed());
    return l;
}

int bankId(const Document &doc)
{
    const QVariant v = extra(doc.extra, "BankID");
    bool ok = false;
    const int id = v.toInt(&ok);
    // A null or non-numeric BankID gives -1, which is read as no account.
    return v.isNull() || !ok ? -1 : id;
}

bool usesAdvance(const Document &doc)
{
    const SettlementSide *side = doc.kind ? SettlementSides::of(*doc.kind) : nullptr;
    // Reads the side's flag column (ISYS or ISYF); a document whose kind is not a settlement side
    // never uses the advance.
    return side && extraValue(doc.extra, side->advanceColumn).toInt() != 0;
}

void setBank(Document &doc, int bankId, const QString &name, const QString &number)
{
    // A negative id is stored as a typed null Int, which bankId reads back as -1.
    setExtra(doc.extra, QStringLiteral("BankID"), bankId >= 0 ? QVariant(bankId) : QVariant(QMetaType(QMetaType::Int)));
    setExtra(doc.extra, QStringLiteral("BankName"), name.trimmed());
    setExtra(doc.extra, QStringLiteral("BankCode"), number.trimmed());
}

void setUsesAdvance(Document &doc, bool uses)
{
    // For a kind that is not a settlement side, nothing is written.
    if (const SettlementSide *side = doc.kind ? SettlementSides::of(*doc.kind) : nullptr)
        setExtra(doc.extra, side->advanceColumn, uses ? 1 : 0);
}

Money total(const Document &doc)
{
    Money sum;
    // Missing amounts count 0, and return lines are negative, so a delivery of 100 with a return
    // of -30 totals 70.
    for (const DocumentLine &l : doc.lines)
        if (isAllocation(l))
            sum += thisGet(l).value_or(Money());
    return sum;
}

Result<SettledState> lockSettled(SqlCache &sql, const SettledKind &kind, const QString &billCode)
{
    // The dialect's locking suffix keeps the settled row locked for the rest of the transaction,
    // so settlements of one document wait for each other.
    const QString forUpdate = sql.dialect().forUpdate();
    // Opening balances are found by code and type and have no discount, so 0 is selected in its
    // place, which keeps every column at the same position.
    auto r = kind.isOpening()
        ? sql.exec(QStringLiteral("SELECT UnitCode, IsSH, BillMoney, 0, GetedMoney FROM ZlInitMoney"
                                  " WHERE BillCode = ? AND BillType = ?%1").arg(forUpdate),
                   {billCode.trimmed(), kind.initType})
        : sql.exec(QStringLiteral("SELECT UnitCode, IsSH, BillMoney, NotGetMoney, GetedMoney FROM %1"
                                  " WHERE BillCode = ?%2").arg(kind.table, forUpdate),
                   {billCode.trimmed()});
    if (!r)
        return r.status();
    QSqlQuery *q = r.value();
    SettledState st;
    // When no row is found, found stays false with zero figures, and allocationRefusal turns that
    // into a refusal.
    if (q->next()) {
        st.found = true;
        st.unitCode = q->value(0).toString().trimmed();
        st.audited = q->value(1).toInt() != 0;
        st.billMoney = Money::fromVariant(q->value(2));
        st.discount = Money::fromVariant(q->value(3));
        st.settled = Money::fromVariant(q->value(4));
    }
    q->finish();
    return st;
}

QString allocationRefusal(const SettlementSide &side, const Document &doc, const DocumentLine &line,
                          const SettledKind &kind, const SettledState &state)
{
    const QString code = busBillCode(line);
    const QString where = QStringLiteral("第%1行的%2 %3 ").arg(line.sh).arg(kind.billType, code);
    // The checks run in order: the document exists, then it belongs to this partner, then it is
    // audited, and only then is the amount checked.
    if (!state.found)
        return where + QStringLiteral("不存在，可能已被删除。");
    if (state.unitCode != doc.unitCode.trimmed())
        return where + QStringLiteral("不是%1【%2】的单据，请重新选择。").arg(side.partnerWord, doc.unitCode.trimmed());
    if (!state.audited)
        return where + QStringLiteral("尚未审核，不能结算。");
    // On the settled document's own scale; a return's line is negative.
    const Money allocated = kind.sign < 0 ? -thisGet(line).value_or(Money()) : thisGet(line).value_or(Money());
    const Money open = state.open();
    // A return's line is negated first, so with 40 open a line of -30 (30 allocated) passes, while
    // +30 and -50 are refused.
    if (allocated.isNegative() || allocated.isZero() || open < allocated) {
        const Money shownOpen = kind.sign < 0 ? -open : open;
        // While something is still open, the message gives the allowed range in the line's own
        // sign ('less than 0' for returns); otherwise the document counts as already settled.
        if (!open.isNegative() && !open.isZero())
            return where + QStringLiteral("未结金额为 %1，本次结算金额 %2 须%3 0 且不超过未结金额。")
                               .arg(amountText(shownOpen), amountText(thisGet(line).value_or(Money())),
                                    kind.sign < 0 ? QStringLiteral("小于") : QStringLiteral("大于"));
        return where + QStringLiteral("已经结清（未结金额 %1），不能再结算。").arg(amountText(shownOpen));
    }
    return QString();
}

Result<QString> checkAllocations(SqlCache &sql, const SettlementSide &side, const Document &doc,
                                 QMap<QString, SettledState> *states)
{
    QList<const DocumentLine *> lines;
    for (const DocumentLine &l : doc.lines)
        if (isAllocation(l))
            lines.append(&l);
    // Sorting puts equal codes next to each other for the duplicate check, and it locks the
    // settled rows in the same order that postOther uses.
    std::stable_sort(lines.begin(), lines.end(), [](const DocumentLine *a, const DocumentLine *b) {
        return busBillCode(*a) < busBillCode(*b);
    });
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const DocumentLine &l = *lines.at(i);
        const QString code = busBillCode(l);
        if (i > 0 && busBillCode(*lines.at(i - 1)).compare(code, Qt::CaseInsensitive) == 0)
            return QStringLiteral("表格中已存在相同业务单据信息，请重新选择。单号：") + code;
        const SettledKind *kind = side.byBillCode(code);
        if (!kind)
            return QStringLiteral("第%1行的业务单号 %2 不是本单可以结算的单据。").arg(l.sh).arg(code);
        // Each settled row stays locked until the transaction ends, so postOther later updates
        // exactly the figures that were checked here.
        auto st = lockSettled(sql, *kind, code);
        if (!st)
            return st.status();
        if (const QString refusal = allocationRefusal(side, doc, l, *kind, st.value()); !refusal.isEmpty())
            return refusal;
        // When states is given, it collects each checked document's figures by bill code.
        if (states)
            states->insert(code, st.value());
    }
    // An empty text means every line passed; a database failure comes back as a failed status
    // instead.
    return QString();
}

} // namespace Settlement

// ---- the rule -------------------------------------------------------------------

Result<QString> SettlementRule::auditRefusal(PostingContext &ctx, const Document &doc) const
{
    // Allocations are checked first; a failed read or a refusal ends the check here.
    auto refusal = Settlement::checkAllocations(ctx.sql, m_side, doc);
    if (!refusal || !refusal.value().isEmpty())
        return refusal;
    if (Settlement::usesAdvance(doc)) {
        // Locked: a second use of the same advance waits and then sees what
        // this one left.
        auto r = ctx.sql.exec(QStringLiteral("SELECT YsMoney, YfMoney FROM ZlCustom WHERE CusCode = ?%1")
                                  .arg(ctx.sql.dialect().forUpdate()),
                              {doc.unitCode.trimmed()});
        if (!r)
            return r.status();
        QSqlQuery *q = r.value();
        const bool found = q->next();
        // Column 0 (YsMoney) is read for the receipt and column 1 (YfMoney) for the payment; a
        // missing partner row counts as a zero balance.
        const Money balance = found ? Money::fromVariant(q->value(m_side.advance == MoneyLedger::Advance::Received ? 0 : 1))
                                    : Money();
        q->finish();
        // The whole total must be covered: a balance of 80 against a total of 100 is refused,
        // while a balance of 100 passes.
        if (balance < Settlement::total(doc))
            return m_side.advanceShort;
    } else if (Settlement::bankId(doc) < 0) {
        return m_side.accountBlank;
    }
    return QString();
}

MoneyLedger::Moves SettlementRule::moves(const Document &doc) const
{
    MoneyLedger::Moves m;
    const Money total = Settlement::total(doc);
    // With the advance, the total is taken out of the partner's advance for this side; otherwise
    // it goes to the chosen bank, so a payment of 100 moves -100 there.
    if (Settlement::usesAdvance(doc))
        m.moveAdvance(doc.unitCode.trimmed(), m_side.advance, -total);
    else
        m.moveBank(Settlement::bankId(doc), m_side.bankSign < 0 ? -total : total);
    return m;
}

Status SettlementRule::postOther(PostingContext &ctx, const Document &doc, PostingDirection direction) const
{
    const bool audit = direction == PostingDirection::Audit;
    // In number order, the order every save and audit locks them in.
    QList<DocumentLine> lines;
    for (const DocumentLine &l : doc.lines)
        if (Settlement::isAllocation(l))
            lines.append(l);
    std::stable_sort(lines.begin(), lines.end(), [](const DocumentLine &a, const DocumentLine &b) {
        return Settlement::busBillCode(a) < Settlement::busBillCode(b);
    });
    for (const DocumentLine &l : lines) {
        const SettledKind *kind = m_side.byBillCode(Settlement::busBillCode(l));
        // A line whose prefix matches no kind is skipped; the audit's check refused such lines
        // already.
        if (!kind)
            continue;
        // The change is put on the settled document's scale: a return line of -30 adds 30 to that
        // return's settled amount at audit, and a cancel takes the 30 back.
        Money change = Settlement::thisGet(l).value_or(Money());
        if (kind->sign < 0)
            change = -change;
        if (!audit)
            change = -change;
        // The row is locked (the audit's check, or the cancel's update itself).
        auto st = Settlement::lockSettled(ctx.sql, *kind, Settlement::busBillCode(l));
        if (!st)
            return st.status();
        if (!st.value().found)
            return Status::failure(QStringLiteral("%1 %2 不存在。").arg(kind->billType, Settlement::busBillCode(l)));
        // The new settled amount is range-checked before it is written, and a failure stops the
        // whole posting.
        const Money after = st.value().settled + change;
        if (!after.inRange())
            return Status::failure(QStringLiteral("%1 %2 的已结金额超出范围。").arg(kind->billType, Settlement::busBillCode(l)));
        auto r = kind->isOpening()
            ? ctx.sql.exec(QStringLiteral("UPDATE ZlInitMoney SET GetedMoney = ? WHERE BillCode = ? AND BillType = ?"),
                           {after.toVariant(), Settlement::busBillCode(l), kind->initType})
            : ctx.sql.exec(QStringLiteral("UPDATE %1 SET GetedMoney = ? WHERE BillCode = ?").arg(kind->table),
                           {after.toVariant(), Settlement::busBillCode(l)});
        if (!r)
            return r.status();
        r.value()->finish();
    }
    const MoneyLedger::Moves m = moves(doc);
    // At audit the advance may not fall below zero; the cancel posts the reversed moves with that
    // floor unchecked.
    return MoneyLedger::post(ctx.sql, audit ? m : m.reversed(),
                             audit ? MoneyLedger::AdvanceFloor::Zero : MoneyLedger::AdvanceFloor::Unchecked);
}

namespace SettlementRules {

const PostingRule &receipt()
{
    // There is one rule per side, built on first use and bound to that side's static.
    static const SettlementRule rule(SettlementSides::receipt());
    return rule;
}

const PostingRule &payment()
{
    static const SettlementRule rule(SettlementSides::payment());
    return rule;
}

} // namespace SettlementRules
