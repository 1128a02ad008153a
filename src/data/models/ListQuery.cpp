/*
 * Builds the SQL text and positional values of every statement a list runs: windows by offset, by
 * seek after a known row or from the head source, single-row anchors, the unlimited read, the
 * count with sums, and the text search. Each statement joins the select list (columns, then the
 * key), a FROM chosen between the row-wise and the aggregate source, the standing condition ANDed
 * with the filter, and an ORDER BY that always ends with the key. Values are appended in the order
 * their placeholders appear: column expression values, then FROM values, then WHERE values, then
 * any extra.
 */
#include "data/models/ListQuery.h"

#include "data/search/TSearchObj.h"
#include "data/sql/Statements.h"

Status SqlStatement::exec(QSqlQuery &q) const
{
    // Set before Sql::run prepares and executes, since the rows are read once in order.
    q.setForwardOnly(true);
    return Sql::run(q, sql, binds);
}

ListQuery::ListQuery(ListSource source, ListColumns columns, Dialect dialect)
    : m_source(std::move(source)), m_columns(std::move(columns)), m_dialect(dialect)
{
}

void ListQuery::setOrder(int column, Qt::SortOrder order)
{
    // An index outside the columns falls back to key-only order; for 3 columns, 5 or -2 both give
    // -1.
    m_sortColumn = (column >= 0 && column < m_columns.size()) ? column : -1;
    // A bound expression is shown, never sorted by (its values would be
    // bound again in every seek).
    if (m_sortColumn >= 0 && m_columns.at(m_sortColumn).exprBinds)
        m_sortColumn = -1;
    // Sorting by the key column itself is sorting by the key.
    if (m_sortColumn >= 0 && m_columns.at(m_sortColumn).sqlExpr().compare(m_source.keyExpr, Qt::CaseInsensitive) == 0)
        m_sortColumn = -1;
    // The direction is kept even when the column was dropped; it then applies to the key alone.
    m_order = order;
}

QString ListQuery::fromClause(bool rowWise) const
{
    // rowWise() holds only without a sort column, so sorting by a column or counting reads
    // aggregateFrom when the source has one; otherwise `from` serves every statement.
    return rowWise || m_source.aggregateFrom.isEmpty() ? m_source.from : m_source.aggregateFrom;
}

QList<QVariant> ListQuery::fromBinds(bool rowWise) const
{
    // Must choose exactly as fromClause() does, or the values would not line up with the
    // placeholders of the chosen FROM.
    return rowWise || m_source.aggregateFrom.isEmpty() ? m_source.fromBinds : m_source.aggregateFromBinds;
}

QString ListQuery::selectList() const
{
    QStringList parts;
    // A column with an expression is selected as "expr AS field", otherwise by its field name.
    for (const ListColumn &c : m_columns)
        parts.append(c.expr.isEmpty() ? c.field : c.expr + QStringLiteral(" AS ") + c.field);
    // The key goes last, which is why keyIndex() equals the column count.
    parts.append(m_source.keyExpr);
    return parts.join(QStringLiteral(", "));
}

QList<QVariant> ListQuery::selectBinds() const
{
    QList<QVariant> binds;
    for (const ListColumn &c : m_columns)
        if (c.exprBinds)
            binds += c.exprBinds();
    return binds;
}

QString ListQuery::orderBy(bool reversed) const
{
    // Reversed flips the effective direction: a descending list read reversed runs ASC, to fetch
    // rows counted from the end.
    const bool asc = (m_order == Qt::AscendingOrder) != reversed;
    const QString dir = asc ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    QString s = QStringLiteral(" ORDER BY ");
    if (m_sortColumn >= 0)
        s += m_columns.at(m_sortColumn).sqlExpr() + dir + QStringLiteral(", ");
    // The key closes every ORDER BY in the same direction, so rows with equal sort values still
    // have one fixed order to page through.
    return s + m_source.keyExpr + dir;
}

SqlStatement ListQuery::window(qint64 offset, int limit, bool reversed) const
{
    const SqlCondition where = effectiveWhere();
    SqlStatement st;
    st.sql = QStringLiteral("SELECT ") + selectList() + QStringLiteral(" FROM ") + fromClause(rowWise()) + where.whereClause()
             + orderBy(reversed) + QStringLiteral(" LIMIT %1 OFFSET %2").arg(limit).arg(offset);
    st.binds = selectBinds() + fromBinds(rowWise()) + where.binds;
    return st;
}

std::optional<SqlStatement> ListQuery::headWindow(qint64 offset, int limit) const
{
    // Head rows stand for the list's first rows only in ascending order by headExpr; any other
    // order returns nullopt and the caller reads the window.
    if (m_source.headFrom.isEmpty() || m_order != Qt::AscendingOrder)
        return std::nullopt;
    const QString sortValue = m_sortColumn >= 0 ? m_columns.at(m_sortColumn).sqlExpr() : m_source.keyExpr;
    if (sortValue.compare(m_source.headExpr, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const SqlCondition where = effectiveWhere();
    SqlStatement st;
    st.sql = QStringLiteral("SELECT ") + selectList() + QStringLiteral(" FROM ") + m_source.headFrom + where.whereClause()
             + orderBy(false) + QStringLiteral(" LIMIT %1 OFFSET %2").arg(limit).arg(offset);
    st.binds = selectBinds() + m_source.headFromBinds + where.binds;
    return st;
}

SqlStatement ListQuery::anchor(qint64 offset, bool reversed) const
{
    const SqlCondition where = effectiveWhere();
    const QString sortValue = m_sortColumn >= 0 ? m_columns.at(m_sortColumn).sqlExpr() : m_source.keyExpr;
    SqlStatement st;
    // Only two values are selected, so no column expression values are bound, only FROM and WHERE
    // values.
    st.sql = QStringLiteral("SELECT %1, %2 FROM ").arg(sortValue, m_source.keyExpr) + fromClause(rowWise())
             + where.whereClause() + orderBy(reversed) + QStringLiteral(" LIMIT 1 OFFSET %1").arg(offset);
    st.binds = fromBinds(rowWise()) + where.binds;
    return st;
}

SqlStatement ListQuery::all() const
{
    const SqlCondition where = effectiveWhere();
    // fromClause(false) prefers the all-at-once source, as it reads every row.
    return {QStringLiteral("SELECT ") + selectList() + QStringLiteral(" FROM ") + fromClause(false) + where.whereClause()
                + orderBy(false),
            selectBinds() + fromBinds(false) + where.binds};
}

std::optional<SqlStatement> ListQuery::after(const QVariant &sortValue, const QVariant &key, int limit,
                                             bool reversed) const
{
    // A null key, or a null sort value when sorting by a column, cannot anchor a comparison; the
    // caller falls back to an offset.
    if (key.isNull() || (m_sortColumn >= 0 && sortValue.isNull()))
        return std::nullopt;
    const bool asc = (m_order == Qt::AscendingOrder) != reversed;
    // Example: a descending list read forward compares with "< ?", the same list reversed with ">
    // ?".
    const QString gt = asc ? QStringLiteral(" > ?") : QStringLiteral(" < ?");
    const QString ge = asc ? QStringLiteral(" >= ?") : QStringLiteral(" <= ?");
    SqlCondition seek;
    if (m_sortColumn < 0) {
        seek = SqlCondition::text(m_source.keyExpr + gt, {key});
    } else {
        // The first conjunct lets both engines seek an index on the sort
        // column; rows with a null sort value are not reached this way.
        const QString s = m_columns.at(m_sortColumn).sqlExpr();
        // Example: ascending by a column, after sort value 100 and key 7, gives "s >= 100 AND (s >
        // 100 OR key > 7)" with values 100, 100, 7 in that order.
        seek = SqlCondition::text(s + ge + QStringLiteral(" AND (") + s + gt + QStringLiteral(" OR ") + m_source.keyExpr
                                      + gt + QStringLiteral(")"),
                                  {sortValue, sortValue, key});
    }
    const SqlCondition where = effectiveWhere().andWith(seek);
    SqlStatement st;
    st.sql = QStringLiteral("SELECT ") + selectList() + QStringLiteral(" FROM ") + fromClause(rowWise()) + where.whereClause()
             + orderBy(reversed) + QStringLiteral(" LIMIT %1").arg(limit);
    st.binds = selectBinds() + fromBinds(rowWise()) + where.binds;
    return st;
}

QList<int> ListQuery::sumColumns() const
{
    QList<int> out;
    // Indices in column order, the order of the sums after COUNT in totals().
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).sum)
            out.append(i);
    return out;
}

QString ListQuery::sumExpr(const ListColumn &c) const
{
    // Integer columns are summed as they are; the other kinds go through the dialect's scaled sum.
    if (c.kind == ColumnKind::Integer)
        return QStringLiteral("SUM(%1)").arg(c.sqlExpr());
    return m_dialect.scaledSum(c.sqlExpr());
}

SqlStatement ListQuery::totals() const
{
    // COUNT(*) comes first, so the result's column 0 is the row count and sums start at 1.
    QStringList parts{QStringLiteral("COUNT(*)")};
    for (int i : sumColumns())
        parts.append(sumExpr(m_columns.at(i)));
    const SqlCondition where = effectiveWhere();
    return {QStringLiteral("SELECT ") + parts.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + fromClause(false)
                + where.whereClause(),
            fromBinds(false) + where.binds};
}

namespace {

bool isFixedPoint(ColumnKind kind)
{
    return kind == ColumnKind::Money || kind == ColumnKind::Price || kind == ColumnKind::Quantity;
}

// Whether a value of this kind can show `text` at all: numbers show digits,
// a point and a sign, dates digits and separators, yes/no columns 是 or 否.
bool mayShow(ColumnKind kind, const QString &text)
{
    // True when every character is a digit or one of `allowed`; empty text passes. For Money,
    // "12.5" passes and "12a" does not.
    const auto only = [&text](QStringView allowed) {
        for (QChar c : text)
            if (!c.isDigit() && !allowed.contains(c))
                return false;
        return true;
    };
    switch (kind) {
    case ColumnKind::Integer:
    case ColumnKind::Money:
    case ColumnKind::Price:
    case ColumnKind::Quantity:
        return only(u".-");
    case ColumnKind::Date:
    case ColumnKind::DateTime:
        return only(u"-: ");
    case ColumnKind::Bit:
        // A yes/no column shows only these two words, so only an exact match can be found there.
        return text == QStringLiteral("是") || text == QStringLiteral("否");
    case ColumnKind::Text:
        break;
    }
    return true;
}

} // namespace

QString ListQuery::shownText(const ListColumn &c, const QString &value, int decimals) const
{
    switch (c.kind) {
    case ColumnKind::Money:
    case ColumnKind::Price:
    case ColumnKind::Quantity:
        // Negative places are clamped to zero.
        return m_dialect.fixedPointText(value, qMax(0, decimals));
    case ColumnKind::Date:
        // The first 10 characters of the value's text form, 19 for a date with time.
        return QStringLiteral("SUBSTR(CAST(%1 AS TEXT), 1, 10)").arg(value);
    case ColumnKind::DateTime:
        return QStringLiteral("SUBSTR(CAST(%1 AS TEXT), 1, 19)").arg(value);
    case ColumnKind::Bit:
        // A null stays null, so LIKE never matches it.
        return QStringLiteral("CASE WHEN %1 IS NULL THEN NULL WHEN %1 <> 0 THEN '是' ELSE '否' END").arg(value);
    case ColumnKind::Integer:
    case ColumnKind::Text:
        break;
    }
    return QStringLiteral("CAST(%1 AS TEXT)").arg(value);
}

std::optional<SqlStatement> ListQuery::find(const QList<int> &columns, const QString &text, qint64 fromPosition,
                                            bool forward, const std::function<int(ColumnKind)> &decimals) const
{
    // The inner statement numbers the rows in the list's own order and
    // carries each searched value once (a column's bound values are bound
    // once; amounts as whole ten-thousandths); the outer one matches their
    // shown text and picks the nearest row.
    QStringList values;
    QStringList tests;
    QList<QVariant> binds;
    for (int i : columns) {
        // Skipped columns take no alias, so the aliases stay v0, v1, … in the order of the kept
        // values.
        if (i < 0 || i >= m_columns.size() || !mayShow(m_columns.at(i).kind, text))
            continue;
        const ListColumn &c = m_columns.at(i);
        const QString alias = QStringLiteral("v%1").arg(values.size());
        // Fixed-point kinds are carried as scaled integers and turned back into shown text in the
        // outer test.
        values.append((isFixedPoint(c.kind) ? m_dialect.scaledInteger(c.sqlExpr()) : c.sqlExpr()) + QStringLiteral(" AS ")
                      + alias);
        if (c.exprBinds)
            binds += c.exprBinds();
        // Without a `decimals` function every numeric kind is shown with 2 places.
        tests.append(QStringLiteral("UPPER(") + shownText(c, QStringLiteral("f.") + alias, decimals ? decimals(c.kind) : 2)
                     + QStringLiteral(") LIKE UPPER(?) ESCAPE '\\'"));
    }
    if (tests.isEmpty())
        return std::nullopt;
    const SqlCondition where = effectiveWhere();
    SqlStatement st;
    // Rows are numbered from 1 in the list's order; the outer ORDER BY ranks rows past
    // `fromPosition` first, then the rest from the other end. Forward from 5 with matches at 3 and
    // 8 gives 8; with matches only at 3 and 5 it gives 3.
    st.sql = QStringLiteral("SELECT f.rn FROM (SELECT ROW_NUMBER() OVER (") + orderBy(false).trimmed()
             + QStringLiteral(") AS rn, ") + values.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + fromClause(false)
             + where.whereClause() + QStringLiteral(") f WHERE (") + tests.join(QStringLiteral(" OR "))
             + (forward ? QStringLiteral(") ORDER BY CASE WHEN f.rn > ? THEN 0 ELSE 1 END, f.rn ASC")
                        : QStringLiteral(") ORDER BY CASE WHEN f.rn < ? THEN 0 ELSE 1 END, f.rn DESC"))
             + QStringLiteral(" LIMIT 1");
    // Every row is numbered: the all-at-once statement where the list has one.
    st.binds = binds + fromBinds(false) + where.binds;
    // One pattern per test, and `fromPosition` last, for the "?" in the ORDER BY.
    const QVariant pattern = QStringLiteral("%") + TSearchObj::escapeLike(text) + QStringLiteral("%");
    for (qsizetype i = 0; i < tests.size(); ++i)
        st.binds.append(pattern);
    st.binds.append(fromPosition);
    return st;
}
