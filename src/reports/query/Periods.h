#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// The quick choices of a report's date range ("本月", "上月", "近3年",
// "统计今日利润" …) as plain date arithmetic, without widgets.
namespace Periods {

struct Span
{
    QDate begin, end; // both days included
};

// The range of `choice` on `today`. "上月" and "下月" step from the end
// date the page shows (`shownEnd`), so choosing them again moves on from
// the previous choice. Nullopt for a text that is no choice.
std::optional<Span> range(const QString &choice, const QDate &today, const QDate &shownEnd);

// The choices of the monthly, the yearly and the profit pages, in order.
QStringList monthChoices();
QStringList yearChoices();
QStringList profitChoices();

} // namespace Periods
