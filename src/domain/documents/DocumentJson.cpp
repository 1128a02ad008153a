#include "domain/documents/DocumentJson.h"

#include "domain/documents/DocumentKind.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace DocumentJson {

namespace {

// A number given as JSON text ("12.5") or as a JSON number; nullopt when
// absent. Text that is no number, or a number beyond Money's range, is an
// error naming `what`.
Result<std::optional<Money>> moneyOf(const QJsonValue &v, const QString &what)
{
    using R = Result<std::optional<Money>>;
    if (v.isUndefined() || v.isNull())
        return R(std::optional<Money>());
    QString text;
    if (v.isString())
        text = v.toString();
    else if (v.isDouble() && std::isfinite(v.toDouble()))
        text = QString::number(v.toDouble(), 'f', 4);
    else
        return R::failure(QStringLiteral("%1 is not a number").arg(what));
    if (Money::isBeyondRange(text))
        return R::failure(QStringLiteral("%1 超出金额范围（%2）：%3").arg(what, Money::rangeText(), text.trimmed()));
    const std::optional<Money> m = Money::parse(text);
    if (!m)
        return R::failure(QStringLiteral("%1 is not a number: %2").arg(what, text.trimmed()));
    return R(m);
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
    const auto discount = moneyOf(o.value(QStringLiteral("discount")), QStringLiteral("\"discount\""));
    if (!discount)
        return discount.status();
    doc.notGetMoney = discount.value().value_or(Money());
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
        std::optional<Money> amount;
        std::optional<Money> *fields[] = {&line.spQty, &line.spPrice, &line.jk, &amount};
        const char *names[] = {"qty", "price", "jk", "amount"};
        for (int f = 0; f < 4; ++f) {
            const auto value = moneyOf(l.value(QLatin1String(names[f])),
                                       QStringLiteral("line %1: \"%2\"").arg(i + 1).arg(QLatin1String(names[f])));
            if (!value)
                return value.status();
            *fields[f] = value.value();
        }
        line.spNote = l.value(QStringLiteral("note")).toString();
        // The order line a receipt or delivery line is made from (its ID).
        if (l.contains(QStringLiteral("orderLine")) && doc.kind->orderLink.isSet())
            line.extra.insert(QStringLiteral("DLineID"), l.value(QStringLiteral("orderLine")).toInt());
        doc.lines.append(line);
        draft.amounts.append(amount);
    }
    return draft;
}

} // namespace DocumentJson
