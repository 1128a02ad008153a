#include "domain/documents/DocumentMath.h"

namespace DocumentMath {

void computeLine(DocumentLine &line, const Settings &settings)
{
    if (!line.spQty || !line.spPrice)
        return;
    if (!line.jk)
        line.jk = Money::fromInt(1);
    line.jkPrice = settings.priceFormat().round(*line.spPrice * *line.jk);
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

} // namespace DocumentMath
