/*
 * Validates a warehouse document before it is saved. check tests the header first, then the lines,
 * then DocumentMath::checkRange. It returns the first failure as an Invalid result carrying the
 * message and the name of the widget to focus. Most messages come from the kind's CheckMessages,
 * and the transfer and in/out-type messages are fixed here.
 */
#include "domain/documents/StockChecks.h"

#include "domain/documents/DocumentMath.h"
#include "domain/documents/StockRules.h"

#include <QSet>

namespace {

using Outcome = DocResult::Outcome;

DocResult invalid(const QString &text, const char *focus)
{
    return DocResult::failure(Outcome::Invalid, text, QString::fromLatin1(focus));
}

QString typeOf(const Document &doc)
{
    return extraValue(doc.extra, QStringLiteral("InOutType")).toString().trimmed();
}

// Lines without goods are skipped, but at least one goods line must exist. A stock take needs a
// readable, non-negative counted quantity and a trimmed code that appears only once. Every other
// kind needs quantity, price and amount all set.
DocResult checkLines(const Document &doc, bool stockTake)
{
    const QString incomplete = doc.kind->check.linesIncomplete;
    int filled = 0;
    QSet<QString> counted;
    for (const DocumentLine &line : doc.lines) {
        if (!line.hasGoods())
            continue;
        ++filled;
        if (line.spName.trimmed().isEmpty())
            return invalid(incomplete, "strGrid");
        if (stockTake) {
            // A count that is no number must not become 0 and wipe the stock.
            const std::optional<Money> count = StockRules::countOf(line);
            if (!count)
                return invalid(incomplete, "strGrid");
            if (count->isNegative())
                return invalid(QStringLiteral("第%1行的实际库存不能小于 0。").arg(line.sh), "strGrid");
            const QString code = line.spCode.trimmed();
            if (counted.contains(code))
                return invalid(QStringLiteral("表格中已存在相同编码的货品信息，请重新选择。编码：") + code, "strGrid");
            counted.insert(code);
        } else if (!line.spQty || !line.spPrice || !line.spMoney) {
            return invalid(incomplete, "strGrid");
        }
    }
    if (filled == 0)
        return invalid(incomplete, "strGrid");
    return {};
}

} // namespace

namespace StockChecks {

bool handles(const DocumentKind &kind)
{
    static const QStringList codes = {QStringLiteral("SPRK"), QStringLiteral("SPCK"), QStringLiteral("KCPD"),
                                      QStringLiteral("CKDB")};
    return codes.contains(kind.code);
}

DocResult check(const Document &doc, bool isNew)
{
    const DocumentKind &k = *doc.kind;
    const CheckMessages &m = k.check;
    // The bill code is only required for a document that already exists.
    if (!isNew && doc.billCode.trimmed().isEmpty())
        return invalid(m.codeBlank, "edtCode");
    if (doc.person.trimmed().isEmpty())
        return invalid(m.personBlank, "edtEmp");
    if (k.code == u"CKDB") {
        const int out = StockRules::warehouseOf(doc, QStringLiteral("OutCK"));
        const int in = StockRules::warehouseOf(doc, QStringLiteral("InCK"));
        // The receiving warehouse is tested first, so a transfer with neither warehouse set
        // focuses cbbInCK. warehouseOf gives -1 for an empty or non-numeric id.
        if (in < 0)
            return invalid(QStringLiteral("请选择调入的仓库。"), "cbbInCK");
        if (out < 0)
            return invalid(QStringLiteral("请选择调出的仓库。"), "cbbOutCK");
        if (out == in)
            return invalid(QStringLiteral("调出与调入仓库相同，不能执行操作，请重新选择。"), "cbbInCK");
    } else if (doc.ckId < 0) {
        return invalid(m.warehouseBlank, "cbbInStock");
    }
    if (k.code == u"SPRK" && typeOf(doc).isEmpty())
        return invalid(QStringLiteral("请选择入库类型。"), "cbbRKType");
    if (k.code == u"SPCK" && typeOf(doc).isEmpty())
        return invalid(QStringLiteral("请选择出库类型。"), "cbbCKType");
    // Only KCPD lines are checked as counts.
    if (DocResult r = checkLines(doc, k.code == u"KCPD"); !r.ok())
        return r;
    if (const Status range = DocumentMath::checkRange(doc); !range)
        return invalid(range.error(), "strGrid");
    return {};
}

} // namespace StockChecks
