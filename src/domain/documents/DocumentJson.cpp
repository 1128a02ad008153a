/*
 * Turns a JSON object into a Draft. parseObject only checks that the text is an object. fromJson
 * starts from the given defaults and overrides each header field that is present and not null,
 * checking the date and the warehouse IDs. It then reads each line's goods code and up to five
 * numbers through moneyOf, which accepts text or finite JSON numbers. The first bad field ends the
 * read with a message that names it.
 */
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
    // An absent or null number gives nullopt, so the caller keeps its default instead of getting a
    // zero.
    if (v.isUndefined() || v.isNull())
        return R(std::optional<Money>());
    QString text;
    // A JSON number is written with four decimals before parsing, e.g. 0.95 becomes "0.9500".
    // Booleans, arrays and objects fall through to the error.
    if (v.isString())
        text = v.toString();
    else if (v.isDouble() && std::isfinite(v.toDouble()))
        text = QString::number(v.toDouble(), 'f', 4);
    else
        return R::failure(QStringLiteral("%1 is not a number").arg(what));
    // The range check runs on the text before parsing, so an oversized number gets the range
    // message rather than "is not a number".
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
    // A valid array, like broken text, fails here; only an object passes.
    if (!json.isObject())
        return Result<QJsonObject>::failure(QStringLiteral("not a JSON object: ") + parseError.errorString());
    return json.object();
}

Result<Draft> fromJson(const QJsonObject &o, const Document &defaults)
{
    const DocumentKind *kind = DocumentKinds::find(o.value(QStringLiteral("kind")).toString());
    if (!kind)
        return Result<Draft>::failure(QStringLiteral("\"kind\" must name a document kind (SXCH, CKJH, ...)"));
    Draft draft;
    Document &doc = draft.doc;
    // The defaults are copied whole, then their lines are dropped so only the JSON's lines are
    // used. The kind always comes from the JSON.
    doc = defaults;
    doc.kind = kind;
    doc.lines.clear();
    // A key given as explicit null counts as not given, so the default stays.
    auto given = [&o](const char *name) { return o.contains(QLatin1String(name)) && !o.value(QLatin1String(name)).isNull(); };
    auto text = [&o](const char *name) { return o.value(QLatin1String(name)).toString(); };
    // A date that is given but malformed becomes invalid and fails below. A missing date keeps the
    // defaults' date, or today when that is invalid.
    if (given("date"))
        doc.dDate = QDate::fromString(text("date"), QStringLiteral("yyyy-MM-dd"));
    else if (!doc.dDate.isValid())
        doc.dDate = QDate::currentDate();
    if (!doc.dDate.isValid())
        return Result<Draft>::failure(QStringLiteral("\"date\" must be yyyy-MM-dd"));
    if (given("person"))
        doc.person = text("person");
    // A note replaces all note columns with a single-item list.
    if (given("note"))
        doc.notes = {text("note")};
    if (given("warehouse")) {
        // QJsonValue::toInt returns the -1 default for text such as "1" or for 1.5, so those are
        // rejected as not a warehouse ID.
        doc.ckId = o.value(QStringLiteral("warehouse")).toInt(-1);
        if (doc.ckId < 0)
            return Result<Draft>::failure(QStringLiteral("\"warehouse\" must be a warehouse ID"));
    }
    // The document discount is stored in notGetMoney only when one is given.
    const auto discount = moneyOf(o.value(QStringLiteral("discount")), QStringLiteral("\"discount\""));
    if (!discount)
        return discount.status();
    if (discount.value())
        doc.notGetMoney = *discount.value();
    if (given("order"))
        doc.dBillCode = text("order");
    if (given("moneyType"))
        doc.moneyType = text("moneyType");
    if (given("invoice"))
        doc.fpCode = text("invoice");
    if (given("partner"))
        doc.unitCode = text("partner").trimmed();
    // Warehouse documents: the in/out type, a transfer's two warehouses.
    if (given("type"))
        doc.extra.insert(QStringLiteral("InOutType"), text("type").trimmed());
    // The two transfer warehouses are stored in extra under OutCK and InCK, with the same ID check
    // as "warehouse".
    for (const auto &[name, column] : {std::pair{"outWarehouse", "OutCK"}, std::pair{"inWarehouse", "InCK"}}) {
        if (!given(name))
            continue;
        const int id = o.value(QLatin1String(name)).toInt(-1);
        if (id < 0)
            return Result<Draft>::failure(QStringLiteral("\"%1\" must be a warehouse ID").arg(QLatin1String(name)));
        doc.extra.insert(QLatin1String(column), id);
    }

    // A missing or non-array "lines" gives no lines. A non-object element reads as empty and fails
    // on "goods".
    const QJsonArray lines = o.value(QStringLiteral("lines")).toArray();
    for (int i = 0; i < lines.size(); ++i) {
        const QJsonObject l = lines.at(i).toObject();
        LineInput line;
        line.goods = l.value(QStringLiteral("goods")).toString().trimmed();
        if (line.goods.isEmpty())
            return Result<Draft>::failure(QStringLiteral("line %1: \"goods\" must name a goods code").arg(i + 1));
        // fields and names are parallel arrays read by the same index. Adding a number needs both
        // arrays and the loop bound changed together.
        std::optional<Money> *fields[] = {&line.typed.qty, &line.typed.price, &line.typed.jk, &line.amount, &line.count};
        const char *names[] = {"qty", "price", "jk", "amount", "count"};
        for (int f = 0; f < 5; ++f) {
            const auto value = moneyOf(l.value(QLatin1String(names[f])),
                                       QStringLiteral("line %1: \"%2\"").arg(i + 1).arg(QLatin1String(names[f])));
            if (!value)
                return value.status();
            *fields[f] = value.value();
        }
        if (l.contains(QStringLiteral("note")) && !l.value(QStringLiteral("note")).isNull())
            line.typed.note = l.value(QStringLiteral("note")).toString();
        // The order line a receipt or delivery line is made from (its ID).
        if (l.contains(QStringLiteral("orderLine")) && doc.kind && doc.kind->orderLink.isSet())
            line.orderLine = l.value(QStringLiteral("orderLine")).toInt();
        draft.lines.append(line);
    }
    return draft;
}

} // namespace DocumentJson
