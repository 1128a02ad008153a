/*
 * Implements the line and total arithmetic and the range check run before a save. computeLine
 * fills a line's derived price and amount, and computeTotals sums the goods lines into the header.
 * checkRange recomputes the same sums itself, so a stale header total cannot hide an overflow.
 */
#include "domain/documents/DocumentMath.h"

namespace DocumentMath {

void computeLine(DocumentLine &line, const Settings &settings)
{
    // Without both quantity and price nothing is derived, and any earlier jkPrice and spMoney stay
    // as they were.
    if (!line.spQty || !line.spPrice)
        return;
    // A missing discount is written back into the line as 1.
    if (!line.jk)
        line.jk = Money::fromInt(1);
    line.jkPrice = settings.priceFormat().round(*line.spPrice * *line.jk);
    // The amount uses the already rounded discounted price: price 10, discount 0.85 and quantity 3
    // give 8.5, then 25.5.
    line.spMoney = settings.moneyFormat().round(*line.spQty * *line.jkPrice);
}

void computeTotals(Document &doc)
{
    Money qty;
    Money money;
    for (const DocumentLine &line : doc.lines) {
        if (!line.hasGoods())
            continue;
        qty += line.qty();
        money += line.amount();
    }
    doc.billQty = qty;
    doc.billMoney = money;
}

Status checkRange(const Document &doc)
{
    auto beyond = [](const QString &what) {
        return Status::failure(QStringLiteral("%1超出金额范围（%2），不能保存。").arg(what, Money::rangeText()));
    };
    Money qty;
    Money money;
    for (int i = 0; i < doc.lines.size(); ++i) {
        const DocumentLine &line = doc.lines.at(i);
        // Messages name the stored line number when it is set, otherwise the 1-based position.
        const int number = line.sh > 0 ? line.sh : i + 1;
        const std::pair<const std::optional<Money> *, const char *> fields[] = {
            {&line.spQty, "数量"}, {&line.spPrice, "单价"}, {&line.jk, "折扣"},
            {&line.jkPrice, "折后单价"}, {&line.spMoney, "金额"}};
        for (const auto &[value, caption] : fields)
            if (*value && !(*value)->inRange())
                return beyond(QStringLiteral("第 %1 行的%2").arg(number).arg(QString::fromUtf8(caption)));
        if (!line.hasGoods())
            continue;
        qty += line.qty();
        money += line.amount();
        // The running totals are tested after each goods line, so the message names the first line
        // that pushes a sum out of range.
        if (!qty.inRange())
            return beyond(QStringLiteral("到第 %1 行为止的数量合计").arg(number));
        if (!money.inRange())
            return beyond(QStringLiteral("到第 %1 行为止的金额合计").arg(number));
    }
    if (!doc.notGetMoney.inRange())
        return beyond(QStringLiteral("优惠金额"));
    if (!doc.getedMoney.inRange() || !doc.getPay().inRange() || !doc.noPay().inRange())
        return beyond(QStringLiteral("应收（付）金额"));
    return Status::success();
}

} // namespace DocumentMath
