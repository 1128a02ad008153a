#pragma once

#include <QColor>
#include <QModelIndex>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

// Colours whole rows of a report grid: the text colour a page's rule gives
// a row (unaudited documents red, stock below its limit …), or the normal
// colour when the rule gives none.
class QueryRowStyle : public QStyledItemDelegate
{
public:
    using Rule = std::function<std::optional<QColor>(const QModelIndex &index)>;
    using QStyledItemDelegate::QStyledItemDelegate;

    void setRule(Rule rule) { m_rule = std::move(rule); }
    std::optional<QColor> colourOf(const QModelIndex &index) const { return m_rule ? m_rule(index) : std::nullopt; }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (const std::optional<QColor> c = colourOf(index)) {
            option->palette.setColor(QPalette::Text, *c);
            option->palette.setColor(QPalette::HighlightedText, *c);
        }
    }

private:
    Rule m_rule;
};
