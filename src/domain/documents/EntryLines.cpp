/*
 * Keeps the entry grid's rows as plain data and runs the goods operations on them. EntryLines owns
 * a list of EntryRow values. Typed text enters through setText, which parses numbers, keeps text
 * that is no number aside and reruns computeRow; text renders cells back through the display
 * formats. load fills the rows from a stored document and documentLines turns the rows with goods
 * back into lines, so the two frame an edit. The EntryFill functions choose a target row, write a
 * GoodsPick into it with writeGoods, then call computeRow, so a filled row gets its discounted
 * price and amount at once.
 */
#include "domain/documents/EntryLines.h"

bool EntryRow::isEmpty() const
{
    // The code is trimmed but the other texts are not, and every number and every kept bad text
    // must be absent too; a row with only a note is therefore not empty.
    return spCode.trimmed().isEmpty() && spName.isEmpty() && spColor.isEmpty() && spKg.isEmpty() && spDw.isEmpty()
        && spNote.isEmpty() && !qty && !price && !jk && !jkPrice && !amount && badQty.isEmpty() && badPrice.isEmpty()
        && badJk.isEmpty() && badJkPrice.isEmpty();
}

void EntryRow::clearContents()
{
    // Resetting the whole struct also drops `extra`, so only the row number survives.
    const int keep = sh;
    *this = EntryRow();
    sh = keep;
}

EntryLines::EntryLines(int rows)
{
    // A grid never has fewer than one row; EntryLines(0) still yields a single row numbered 1.
    m_rows.resize(qMax(1, rows));
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows[i].sh = i + 1;
}

QList<EntryColumn> EntryLines::tradeColumns(const QString &priceTitle)
{
    return {
        {EntryField::SH, QStringLiteral("序号")},
        {EntryField::SpCode, QStringLiteral("商品编码"), true},
        {EntryField::SpName, QStringLiteral("商品名称")},
        {EntryField::SpColor, QStringLiteral("颜色")},
        {EntryField::SpKg, QStringLiteral("规格型号")},
        {EntryField::SpDw, QStringLiteral("单位")},
        {EntryField::Qty, QStringLiteral("数量"), true, true},
        {EntryField::Price, priceTitle, true, true},
        {EntryField::Discount, QStringLiteral("折扣"), true, true},
        {EntryField::DiscountedPrice, QStringLiteral("折后价"), true, true},
        {EntryField::Amount, QStringLiteral("金额")},
        {EntryField::Note, QStringLiteral("备注"), true},
    };
}

QList<EntryColumn> EntryLines::orderColumns(const QString &priceTitle)
{
    QList<EntryColumn> c = tradeColumns(priceTitle);
    // tradeColumns has twelve entries with Note at index 11, so inserting there puts Delivered
    // before Note and gives thirteen columns.
    c.insert(11, {EntryField::Delivered, QStringLiteral("到货数量"), false, true});
    return c;
}

void EntryLines::clear()
{
    for (int i = 0; i < m_rows.size(); ++i) {
        m_rows[i] = EntryRow();
        m_rows[i].sh = i + 1;
    }
}

void EntryLines::addRow()
{
    EntryRow r;
    // Numbers follow the last row's number, not the row count, so gaps left by removeRow carry on.
    r.sh = m_rows.isEmpty() ? 1 : m_rows.constLast().sh + 1;
    m_rows.append(r);
}

void EntryLines::removeRow(int i)
{
    if (i < 0 || i >= m_rows.size())
        return;
    m_rows.removeAt(i);
    // Keeps the row count fixed. Rows keep their own numbers, so removing index 2 of rows 1..100
    // leaves 1, 2, 4, ..., 100 and appends 101.
    addRow();
}

void EntryLines::load(const QList<DocumentLine> &lines)
{
    // At least one row beyond the stored lines is kept blank: 100 rows and 120 lines give 121
    // rows, while 100 rows and 5 lines stay at 100.
    const int size = qMax(int(m_rows.size()), int(lines.size()) + 1);
    m_rows.clear();
    m_rows.resize(size);
    int last = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const DocumentLine &l = lines.at(i);
        EntryRow &r = m_rows[i];
        // A stored number of 0 or less is replaced by the previous number + 1.
        r.sh = l.sh > 0 ? l.sh : last + 1;
        r.spCode = l.spCode;
        r.spName = l.spName;
        r.spColor = l.spColor;
        r.spKg = l.spKg;
        r.spDw = l.spDw;
        r.spNote = l.spNote;
        r.qty = l.spQty;
        r.price = l.spPrice;
        r.jk = l.jk;
        r.jkPrice = l.jkPrice;
        r.amount = l.spMoney;
        r.extra = l.extra;
        last = r.sh;
    }
    // Every row below the stored lines is renumbered on from the last stored number; clear() reset
    // the rest.
    for (int i = int(lines.size()); i < m_rows.size(); ++i)
        m_rows[i].sh = ++last;
}

std::optional<Money> EntryLines::parseNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Typed numbers only: digits, one point, a leading minus.
    bool point = false;
    // A minus is accepted only as the first character and a point only once; anything else that is
    // not a digit rejects the text.
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == u'-' && i == 0)
            continue;
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        if (!c.isDigit())
            return std::nullopt;
    }
    // A number beyond the range is kept as such, so that the checks name
    // its line instead of calling the line incomplete.
    if (Money::isBeyondRange(t))
        return Money::overflowed();
    return Money::parse(t);
}

QString EntryLines::shown(Money value, const DisplayFormat &format)
{
    // Example: a stored 2.5 under a format with no decimals rounds to 3, which differs from 2.5,
    // so it is shown with toString(-1) instead of as 3.
    if (format.round(value) == value)
        return format.format(value);
    return value.toString(-1);
}

QString EntryLines::text(int i, EntryField field, const Settings &settings) const
{
    if (i < 0 || i >= m_rows.size())
        return {};
    const EntryRow &r = m_rows.at(i);
    auto number = [](const std::optional<Money> &v, const QString &bad, const DisplayFormat &f) {
        // Kept bad text wins over any value, so what the user typed is shown back unchanged.
        if (!bad.isEmpty())
            return bad;
        return v ? shown(*v, f) : QString();
    };
    switch (field) {
    case EntryField::SH: return QString::number(r.sh);
    case EntryField::SpCode: return r.spCode;
    case EntryField::SpName: return r.spName;
    case EntryField::SpColor: return r.spColor;
    case EntryField::SpKg: return r.spKg;
    case EntryField::SpDw: return r.spDw;
    case EntryField::Qty: return number(r.qty, r.badQty, settings.countFormat());
    case EntryField::Price: return number(r.price, r.badPrice, settings.priceFormat());
    case EntryField::Discount:
        if (!r.badJk.isEmpty())
            return r.badJk;
        // The discount takes no display format and is always shown with toString(-1).
        return r.jk ? r.jk->toString(-1) : QString();
    case EntryField::DiscountedPrice: return number(r.jkPrice, r.badJkPrice, settings.priceFormat());
    case EntryField::Amount: return r.amount ? shown(*r.amount, settings.moneyFormat()) : QString();
    case EntryField::Note: return r.spNote;
    case EntryField::Delivered: {
        // Delivered lives only in `extra` under SpDHQty; a row without that key shows a blank
        // cell.
        const QVariant v = extraValue(r.extra, QStringLiteral("SpDHQty"));
        return v.isNull() ? QString() : shown(Money::fromVariant(v), settings.countFormat());
    }
    }
    return {};
}

void EntryLines::setText(int i, EntryField field, const QString &text, const Settings &settings)
{
    if (i < 0 || i >= m_rows.size())
        return;
    EntryRow &r = m_rows[i];
    auto number = [&text](std::optional<Money> &v, QString &bad) {
        v = parseNumber(text);
        // Bad text is kept when the text is not a number or is beyond the range; blank text clears
        // both the value and the bad text.
        bad = ((!v || !v->inRange()) && !text.trimmed().isEmpty()) ? text.trimmed() : QString();
    };
    switch (field) {
    // These columns are computed or only shown, so typing into them changes nothing and the
    // arithmetic does not run.
    case EntryField::SH:
    case EntryField::Amount:
    case EntryField::Delivered:
        return;
    case EntryField::SpCode: r.spCode = text.trimmed(); break;
    case EntryField::SpName: r.spName = text.trimmed(); break;
    case EntryField::SpColor: r.spColor = text.trimmed(); break;
    case EntryField::SpKg: r.spKg = text.trimmed(); break;
    case EntryField::SpDw: r.spDw = text.trimmed(); break;
    case EntryField::Note: r.spNote = text.trimmed(); break;
    case EntryField::Qty: number(r.qty, r.badQty); break;
    case EntryField::Price: number(r.price, r.badPrice); break;
    case EntryField::Discount: number(r.jk, r.badJk); break;
    case EntryField::DiscountedPrice: number(r.jkPrice, r.badJkPrice); break;
    }
    computeRow(i, settings);
}

void EntryLines::computeRow(int i, const Settings &settings)
{
    if (i < 0 || i >= m_rows.size())
        return;
    EntryRow &r = m_rows[i];
    // When any input is missing, the existing discounted price and amount are left as they are, so
    // a loaded row keeps its stored values.
    if (!r.hasGoods() || !r.qty || !r.price || !r.jk)
        return;
    // Example with a two-decimal price and money format: price 12.345 × discount 0.9 = 11.1105,
    // kept as 11.11; quantity 3 × 11.11 = 33.33.
    r.jkPrice = settings.priceFormat().round(*r.price * *r.jk);
    r.badJkPrice.clear();
    r.amount = settings.moneyFormat().round(*r.qty * *r.jkPrice);
}

EntryTotals EntryLines::totals() const
{
    EntryTotals t;
    for (const EntryRow &r : m_rows) {
        // Rows lacking goods, quantity, price or amount add nothing to either total.
        if (!r.hasGoods() || !r.qty || !r.price || !r.amount)
            continue;
        t.qty += *r.qty;
        t.money += *r.amount;
    }
    return t;
}

int EntryLines::firstBlankRow() const
{
    // Blank means no goods code; a row with other cells filled but no code still counts as blank
    // and can be overwritten.
    for (int i = 0; i < m_rows.size(); ++i)
        if (!m_rows.at(i).hasGoods())
            return i;
    return -1;
}

int EntryLines::rowOfGoods(const QString &code, int exceptRow) const
{
    const QString c = code.trimmed();
    // A blank code never matches, so blank rows are never reported as holding goods.
    if (c.isEmpty())
        return -1;
    for (int i = 0; i < m_rows.size(); ++i)
        if (i != exceptRow && m_rows.at(i).spCode.trimmed() == c)
            return i;
    return -1;
}

QList<DocumentLine> EntryLines::documentLines() const
{
    QList<DocumentLine> out;
    for (const EntryRow &r : m_rows) {
        if (!r.hasGoods())
            continue;
        DocumentLine l;
        // The line takes the row number, so gaps from removeRow are saved as they are.
        l.sh = r.sh;
        l.spCode = r.spCode.trimmed();
        l.spName = r.spName.trimmed();
        l.spColor = r.spColor.trimmed();
        l.spKg = r.spKg.trimmed();
        l.spDw = r.spDw.trimmed();
        l.spNote = r.spNote.trimmed();
        l.spQty = r.qty;
        l.spPrice = r.price;
        l.jk = r.jk;
        l.jkPrice = r.jkPrice;
        l.spMoney = r.amount;
        l.extra = r.extra;
        out.append(l);
    }
    return out;
}

namespace {
QString beyondRange()
{
    return QStringLiteral("超出金额范围（%1）").arg(Money::rangeText());
}
} // namespace

std::optional<EntryLines::Problem> EntryLines::firstProblem() const
{
    const QString notNumber = QStringLiteral("不是有效的数字");
    const QString empty = QStringLiteral("不能为空");
    for (int i = 0; i < m_rows.size(); ++i) {
        const EntryRow &r = m_rows.at(i);
        if (!r.hasGoods())
            continue;
        auto problem = [i](EntryField f, const QString &message) { return Problem{i, f, message}; };
        if (r.spName.trimmed().isEmpty())
            return problem(EntryField::SpName, empty);
        const struct
        {
            EntryField field;
            const std::optional<Money> &value;
            const QString &bad;
        } numbers[] = {{EntryField::Qty, r.qty, r.badQty},
                       {EntryField::Price, r.price, r.badPrice},
                       {EntryField::Discount, r.jk, r.badJk},
                       {EntryField::DiscountedPrice, r.jkPrice, r.badJkPrice}};
        for (const auto &n : numbers) {
            if (!n.bad.isEmpty())
                return problem(n.field, parseNumber(n.bad) ? beyondRange() : notNumber);
            if (!n.value)
                return problem(n.field, empty);
        }
        // The loop above has already returned when jk is empty, so dereferencing it here is sound.
        if (!DiscountRate::isValid(*r.jk))
            return problem(EntryField::Discount, DiscountRate::rangeMessage(QString()));
        if (!r.amount)
            return problem(EntryField::Amount, empty);
    }
    return std::nullopt;
}

QString EntryLines::cellProblem(EntryField field, const QString &text)
{
    // A blank cell passes here; firstProblem asks for it at save time.
    if (text.trimmed().isEmpty())
        return {};
    const std::optional<Money> value = parseNumber(text);
    if (!value)
        return QStringLiteral("不是有效的数字");
    if (!value->inRange())
        return beyondRange();
    if (field == EntryField::Discount && !DiscountRate::isValid(*value))
        return DiscountRate::rangeMessage(QString());
    return {};
}

QString EntryLines::cellMessage(int row, const QString &columnTitle, const QString &problem)
{
    QString p = problem;
    // The full-width stop is added only once, so messages that already end with it are not
    // doubled.
    if (!p.endsWith(u'。'))
        p += u'。';
    // Rows are counted from 0 internally and from 1 for the user: row index 2 reads as row 3.
    return QStringLiteral("第%1行“%2”%3").arg(row + 1).arg(columnTitle, p);
}

QString EntryLines::copyText(const QList<EntryColumn> &columns, const Settings &settings) const
{
    QString out;
    auto line = [&](const std::function<QString(int)> &cell) {
        // Column 0 (the row number) is left out; every cell, the last included, is followed by a
        // tab.
        for (int c = 1; c < columns.size(); ++c)
            out += cell(c).trimmed() + u'\t';
        out += u'\n';
    };
    line([&](int c) { return columns.at(c).title; });
    for (int i = 0; i < m_rows.size(); ++i) {
        if (!m_rows.at(i).hasGoods())
            continue;
        line([&](int c) { return text(i, columns.at(c).field, settings); });
    }
    return out;
}

// ---- goods operations -------------------------------------------------------

namespace EntryFill {

QString duplicateWarning(const QString &code)
{
    return QStringLiteral("表格中已存在相同编码的货品信息，请重新选择。编码：") + code;
}

QString truncatedWarning()
{
    return QStringLiteral("您批量选择的信息条数已超出表格现有的空行数，部份被截断，请在下一张单中录入。");
}

QString gridFullWarning()
{
    return QStringLiteral("表格中已没有空行，请增加表格行或在下一张单中录入。");
}

namespace {

Money purchaseReference(const GoodsPick &g, const Settings &s, const CostLookup &cost)
{
    // With IfCosPrice = 1 the average cost is used, or a default Money when no lookup is given;
    // otherwise the goods' purchase price.
    return s.IfCosPrice == 1 ? (cost ? cost(g.spCode) : Money()) : g.spPrice;
}

Money issueReference(const GoodsPick &g, const Settings &s, const CostLookup &cost)
{
    return s.OutCosPrice == 1 ? (cost ? cost(g.spCode) : Money()) : g.spOutPrice;
}

bool takesDiscount(const QString &kind)
{
    // Only these kinds put the partner's discount into a filled row; the comparison is exact, so
    // callers pass the kind upper-cased.
    return kind == u"JH" || kind == u"TH" || kind == u"SX" || kind == u"ST";
}

void writeGoods(EntryRow &r, const GoodsPick &g, std::optional<Money> price, std::optional<Money> discount,
                bool withNote)
{
    const int sh = r.sh;
    // The row is reset before writing, which drops any bad text, computed values and `extra` from
    // the goods it held before.
    r = EntryRow();
    r.sh = sh;
    r.spCode = g.spCode.trimmed();
    r.spName = g.spName.trimmed();
    r.spColor = g.spColor.trimmed();
    r.spKg = g.spKg.trimmed();
    r.spDw = g.spDw.trimmed();
    r.qty = Money::fromInt(1);
    r.price = price;
    r.jk = discount;
    // The chooser copies the goods' note and a scan does not.
    if (withNote)
        r.spNote = g.spNote.trimmed();
}

} // namespace

Money referencePrice(const QString &goodsKind, const GoodsPick &goods, const Settings &settings,
                     const CostLookup &cost)
{
    // The kind is upper-cased here, so "jh" and "JH" pick the same price.
    const QString k = goodsKind.toUpper();
    if (k == u"SX" || k == u"ST")
        return goods.spOutPrice;
    if (k == u"JH" || k == u"RK" || k == u"DB")
        return purchaseReference(goods, settings, cost);
    if (k == u"CK")
        return issueReference(goods, settings, cost);
    return goods.spPrice; // "TH" keeps the purchase price
}

Outcome fillFromChooser(EntryLines &lines, const QList<GoodsPick> &picked, int currentRow, const QString &goodsKind,
                        Money fjk, const Settings &settings, const CostLookup &cost)
{
    Outcome out;
    if (picked.isEmpty())
        return out;
    const QString kind = goodsKind.toUpper();
    // Every pick is checked before any row is written, so a single duplicate leaves the grid
    // unchanged. The current row is excluded, so choosing again into the row that holds the goods
    // is not a duplicate.
    if (settings.SameRec == 0) {
        for (const GoodsPick &g : picked) {
            if (lines.rowOfGoods(g.spCode, currentRow) >= 0) {
                out.warning = duplicateWarning(g.spCode.trimmed());
                return out;
            }
        }
    }
    const bool trade = takesDiscount(kind);
    const bool stock = kind == u"RK" || kind == u"CK" || kind == u"DB";
    // Kinds that are neither trade nor stock fill nothing and give no warning.
    if (!trade && !stock)
        return out;
    for (const GoodsPick &g : picked) {
        // Several picks go to successive blank rows, because each write gives its row goods and
        // the next firstBlankRow moves on. Example: 3 picks and 2 blank rows fill 2 rows and warn
        // that the third was dropped.
        const int target = picked.size() == 1 && currentRow >= 0 ? currentRow : lines.firstBlankRow();
        // Also guards a current row past the end of the grid.
        if (target < 0 || target >= lines.rowCount()) {
            out.warning = truncatedWarning();
            break;
        }
        writeGoods(lines.row(target), g, referencePrice(kind, g, settings, cost),
                   trade ? std::optional<Money>(fjk) : std::nullopt, true);
        lines.computeRow(target, settings);
        out.rowsFilled.append(target);
    }
    return out;
}

Outcome fillFromScan(EntryLines &lines, const GoodsPick &goods, const QString &goodsKind, Money fjk,
                     const Settings &settings, const CostLookup &cost)
{
    Outcome out;
    const QString kind = goodsKind.toUpper();
    // A scan ignores Settings.SameRec: a code already on the grid always adds to its first row.
    const int existing = lines.rowOfGoods(goods.spCode);
    if (existing >= 0) {
        EntryRow &r = lines.row(existing);
        // A blank quantity counts as 0, so it becomes 1.
        r.qty = r.qty.value_or(Money()) + Money::fromInt(1);
        r.badQty.clear();
        lines.computeRow(existing, settings);
        out.rowsFilled.append(existing);
        return out;
    }
    const int target = lines.firstBlankRow();
    if (target < 0) {
        out.warning = gridFullWarning();
        return out;
    }
    std::optional<Money> price;
    std::optional<Money> discount;
    // Kinds not listed below leave price and discount blank, so computeRow writes no amount for
    // that row.
    if (kind == u"SX" || kind == u"ST") {
        price = goods.spOutPrice;
        discount = fjk;
    } else if (kind == u"CK") {
        price = issueReference(goods, settings, cost);
    } else if (kind == u"JH" || kind == u"TH" || kind == u"RK" || kind == u"DB") {
        price = purchaseReference(goods, settings, cost);
        if (kind == u"JH" || kind == u"TH")
            discount = fjk;
    }
    writeGoods(lines.row(target), goods, price, discount, false);
    lines.computeRow(target, settings);
    out.rowsFilled.append(target);
    return out;
}

} // namespace EntryFill
