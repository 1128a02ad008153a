#include "data/models/ListQuery.h"

#include "data/sql/Statements.h"

Status SqlStatement::exec(QSqlQuery &q) const
{
    q.setForwardOnly(true);
    return Sql::run(q, sql, binds);
}

ListQuery::ListQuery(ListSource source, ListColumns columns, Dialect dialect)
    : m_source(std::move(source)), m_columns(std::move(columns)), m_dialect(dialect)
{
}

void ListQuery::setOrder(int column, Qt::SortOrder order)
{
    m_sortColumn = (column >= 0 && column < m_columns.size()) ? column : -1;
    // A bound expression is shown, never sorted by (its values would be
    // bound again in every seek).
    if (m_sortColumn >= 0 && m_columns.at(m_sortColumn).exprBinds)
        m_sortColumn = -1;
    // Sorting by the key column itself is sorting by the key.
    if (m_sortColumn >= 0 && m_columns.at(m_sortColumn).sqlExpr().compare(m_source.keyExpr, Qt::CaseInsensitive) == 0)
        m_sortColumn = -1;
    m_order = order;
}

QString ListQuery::fromClause(bool rowWise) const
{
    return rowWise || m_source.aggregateFrom.isEmpty() ? m_source.from : m_source.aggregateFrom;
}

QList<QVariant> ListQuery::fromBinds(bool rowWise) const
{
    return rowWise || m_source.aggregateFrom.isEmpty() ? m_source.fromBinds : m_source.aggregateFromBinds;
}

QString ListQuery::selectList() const
{
    QStringList parts;
    for (const ListColumn &c : m_columns)
        parts.append(c.expr.isEmpty() ? c.field : c.expr + QStringLiteral(" AS ") + c.field);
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
    const bool asc = (m_order == Qt::AscendingOrder) != reversed;
    const QString dir = asc ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    QString s = QStringLiteral(" ORDER BY ");
    if (m_sortColumn >= 0)
        s += m_columns.at(m_sortColumn).sqlExpr() + dir + QStringLiteral(", ");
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

SqlStatement ListQuery::anchor(qint64 offset, bool reversed) const
{
    const SqlCondition where = effectiveWhere();
    const QString sortValue = m_sortColumn >= 0 ? m_columns.at(m_sortColumn).sqlExpr() : m_source.keyExpr;
    SqlStatement st;
    st.sql = QStringLiteral("SELECT %1, %2 FROM ").arg(sortValue, m_source.keyExpr) + fromClause(rowWise())
             + where.whereClause() + orderBy(reversed) + QStringLiteral(" LIMIT 1 OFFSET %1").arg(offset);
    st.binds = fromBinds(rowWise()) + where.binds;
    return st;
}

SqlStatement ListQuery::all() const
{
    const SqlCondition where = effectiveWhere();
    return {QStringLiteral("SELECT ") + selectList() + QStringLiteral(" FROM ") + fromClause(false) + where.whereClause()
                + orderBy(false),
            selectBinds() + fromBinds(false) + where.binds};
}

std::optional<SqlStatement> ListQuery::after(const QVariant &sortValue, const QVariant &key, int limit,
                                             bool reversed) const
{
    if (key.isNull() || (m_sortColumn >= 0 && sortValue.isNull()))
        return std::nullopt;
    const bool asc = (m_order == Qt::AscendingOrder) != reversed;
    const QString gt = asc ? QStringLiteral(" > ?") : QStringLiteral(" < ?");
    const QString ge = asc ? QStringLiteral(" >= ?") : QStringLiteral(" <= ?");
    SqlCondition seek;
    if (m_sortColumn < 0) {
        seek = SqlCondition::text(m_source.keyExpr + gt, {key});
    } else {
        // The first conjunct lets both engines seek an index on the sort
        // column; rows with a null sort value are not reached this way.
        const QString s = m_columns.at(m_sortColumn).sqlExpr();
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
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).sum)
            out.append(i);
    return out;
}

QString ListQuery::sumExpr(const ListColumn &c) const
{
    if (c.kind == ColumnKind::Integer)
        return QStringLiteral("SUM(%1)").arg(c.sqlExpr());
    return m_dialect.scaledSum(c.sqlExpr());
}

SqlStatement ListQuery::totals() const
{
    QStringList parts{QStringLiteral("COUNT(*)")};
    for (int i : sumColumns())
        parts.append(sumExpr(m_columns.at(i)));
    const SqlCondition where = effectiveWhere();
    return {QStringLiteral("SELECT ") + parts.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + fromClause(false)
                + where.whereClause(),
            fromBinds(false) + where.binds};
}
