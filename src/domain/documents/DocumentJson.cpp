#include "domain/documents/DocumentJson.h"

#include "domain/documents/DocumentKind.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace DocumentJson {

namespace {

// A number given as JSON text ("12.5") or as a JSON number.
std::optional<Money> moneyOf(const QJsonValue &v)
{
    if (v.isString())
        return Money::parse(v.toString());
    if (v.isDouble())
        return Money::parse(QString::number(v.toDouble(), 'f', 4));
    return std::nullopt;
}

} // namespace

Result<QJsonObject> parseObject(const QByteArray &text)
{
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(text, &parseError);
    if (!json.isObject())
        return Result<QJsonObject>::failure(QStringLiteral("not a JSON object: ") + parseError.errorString());
    return json.object();
}

Result<Draft> fromJson(const QJsonObject &o)
{
    const DocumentKind *kind = DocumentKinds::find(o.value(QStringLiteral("kind")).toString());
    if (!kind)
        return Result<Draft>::failure(QStringLiteral("\"kind\" must name a document kind (SXCH, CKJH, ...)"));
    Draft draft;
    Document &doc = draft.doc;
    doc.kind = kind;
    doc.dDate = o.contains(QStringLiteral("date"))
                    ? QDate::fromString(o.value(QStringLiteral("date")).toString(), QStringLiteral("yyyy-MM-dd"))
                    : QDate::currentDate();
    if (!doc.dDate.isValid())
        return Result<Draft>::failure(QStringLiteral("\"date\" must be yyyy-MM-dd"));
    doc.person = o.value(QStringLiteral("person")).toString();
    doc.notes = {o.value(QStringLiteral("note")).toString()};
    doc.ckId = o.value(QStringLiteral("warehouse")).toInt(-1);
    doc.notGetMoney = moneyOf(o.value(QStringLiteral("discount"))).value_or(Money());
    doc.dBillCode = o.value(QStringLiteral("order")).toString();
    doc.moneyType = o.value(QStringLiteral("moneyType")).toString();
    doc.fpCode = o.value(QStringLiteral("invoice")).toString();
    doc.unitCode = o.value(QStringLiteral("partner")).toString().trimmed();

    const QJsonArray lines = o.value(QStringLiteral("lines")).toArray();
    for (int i = 0; i < lines.size(); ++i) {
        const QJsonObject l = lines.at(i).toObject();
        DocumentLine line;
        line.sh = i + 1;
        line.spCode = l.value(QStringLiteral("goods")).toString().trimmed();
        line.spQty = moneyOf(l.value(QStringLiteral("qty")));
        line.spPrice = moneyOf(l.value(QStringLiteral("price")));
        line.jk = moneyOf(l.value(QStringLiteral("jk")));
        line.spNote = l.value(QStringLiteral("note")).toString();
        doc.lines.append(line);
        draft.amounts.append(moneyOf(l.value(QStringLiteral("amount"))));
    }
    return draft;
}

} // namespace DocumentJson
