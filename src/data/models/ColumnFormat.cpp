/*
 * Turns one database value into list text by the column kind, using the money, price and quantity
 * display formats read from the settings at construction. A default-constructed formatter keeps
 * two decimals for all three formats. The list model and the export both build one from the
 * settings, so a list and its export format values alike.
 */
#include "data/models/ColumnFormat.h"

#include "core/CommonText.h"
#include "data/Dialect.h"

ColumnFormat::ColumnFormat(const Settings &s)
    : m_money(s.moneyFormat()), m_price(s.priceFormat()), m_count(s.countFormat())
{
}

int ColumnFormat::decimals(ColumnKind kind) const
{
    switch (kind) {
    case ColumnKind::Money: return m_money.decimals();
    case ColumnKind::Price: return m_price.decimals();
    case ColumnKind::Quantity: return m_count.decimals();
    // Integers carry no fraction, so they get 0 decimals whatever the settings say.
    case ColumnKind::Integer: return 0;
    // Text, dates and Bit have no decimal setting; -1 marks them.
    default: return -1;
    }
}

QString ColumnFormat::text(ColumnKind kind, const QVariant &value) const
{
    // A null or invalid value is empty text in every kind, so a NULL amount shows blank rather
    // than 0 and a NULL Bit shows neither 是 nor 否.
    if (value.isNull() || !value.isValid())
        return {};
    switch (kind) {
    case ColumnKind::Text:
        return value.toString();
    case ColumnKind::Integer:
        return QString::number(value.toLongLong());
    case ColumnKind::Money:
        return m_money.format(Money::fromVariant(value));
    case ColumnKind::Price:
        return m_price.format(Money::fromVariant(value));
    case ColumnKind::Quantity:
        return m_count.format(Money::fromVariant(value));
    case ColumnKind::Date: {
        const QDateTime dt = Dialect::dateTimeFromDb(value);
        // A value the dialect cannot read as a date is shown as stored rather than dropped.
        return dt.isValid() ? dt.toString(QLatin1String(CommonText::DateFormat)) : value.toString();
    }
    case ColumnKind::DateTime: {
        const QDateTime dt = Dialect::dateTimeFromDb(value);
        return dt.isValid() ? dt.toString(QLatin1String(CommonText::DateTimeFormat)) : value.toString();
    }
    case ColumnKind::Bit:
        return value.toInt() != 0 ? QStringLiteral("是") : QStringLiteral("否");
    }
    // Reached only for a kind value outside the enumerators.
    return value.toString();
}
