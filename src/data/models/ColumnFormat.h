#pragma once

#include "core/Settings.h"
#include "data/models/ListColumn.h"

#include <QVariant>

// Turns database values into the text a list shows, by column kind and the
// [FloatSet] formats of the settings.
class ColumnFormat
{
public:
    ColumnFormat() = default;
    explicit ColumnFormat(const Settings &settings);

    QString text(ColumnKind kind, const QVariant &value) const;
    // Decimals used for money-like kinds (-1 for the others).
    int decimals(ColumnKind kind) const;

private:
    DisplayFormat m_money{2}, m_price{2}, m_count{2};
};
