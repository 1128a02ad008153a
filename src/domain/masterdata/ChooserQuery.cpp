#include "domain/masterdata/ChooserQuery.h"

#include "data/Tdm.h"
#include "data/search/SearchCase.h"
#include "domain/masterdata/MasterStore.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace MasterData::Chooser {

namespace {

struct SearchShape
{
    const char *table;
    const char *select;
    const char *codeColumn;
    const char *stateColumn;
    const char *activeState;
    QStringList prefixColumns;   // from their start, as typed (telephone numbers)
    QStringList upperColumns;    // from their start, stored in upper case (pinyin codes): the key upper-cased
    QStringList anyCaseColumns;  // from their start in any letter case (codes, barcodes): UPPER(column), indexed
    QStringList containsColumns;
};

// A GLOB pattern (SQLite) for the texts that start with `key` in any case of
// its ASCII letters, as SQLite's UPPER() folds them: "s0*" -> "[sS]0[*]*".
QString anyCaseGlob(const QString &key)
{
    QString out;
    for (QChar c : key) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z'))
            out += u'[' + c.toLower() + c.toUpper() + u']';
        else if (u == u'*' || u == u'?' || u == u'[')
            out += u'[' + c + u']';
        else
            out += c;
    }
    return out + u'*';
}

// Whether `sql` uses the bind `name` (":pre" is not used by ":preU").
bool mentions(const QString &sql, const QString &name)
{
    for (qsizetype at = sql.indexOf(name); at >= 0; at = sql.indexOf(name, at + 1)) {
        const qsizetype end = at + name.size();
        if (end >= sql.size() || !(sql.at(end).isLetterOrNumber() || sql.at(end) == u'_'))
            return true;
    }
    return false;
}

// The conditions every row offered must meet: in use, of the classes chosen,
// after the window's last code. `offIndex` (SQLite only) keeps the state and
// the classes from choosing the index ("+column"): with them SQLite would
// read every row in use on the state's index rather than the few the
// searched column's index finds.
QString baseCondition(const SearchShape &shape, const ChooserSearch &search, QVariantMap &binds, bool offIndex = false)
{
    const QString plus = offIndex ? QStringLiteral("+") : QString();
    QString where = QStringLiteral("%1%2=:state").arg(plus, QLatin1String(shape.stateColumn));
    binds.insert(QStringLiteral(":state"), QString::fromUtf8(shape.activeState));
    if (!search.classIds.isEmpty()) {
        QStringList ids;
        for (int i = 0; i < search.classIds.size(); ++i) {
            ids.append(QStringLiteral(":c%1").arg(i));
            binds.insert(QStringLiteral(":c%1").arg(i), search.classIds.at(i));
        }
        where += QStringLiteral(" AND %1ClassID IN (%2)").arg(plus, ids.join(u','));
    }
    if (!search.afterCode.isEmpty()) {
        where += QStringLiteral(" AND %1>:after").arg(QLatin1String(shape.codeColumn));
        binds.insert(QStringLiteral(":after"), search.afterCode);
    }
    return where;
}

// The column a clicked title names, as the statement spells it; empty for
// none, the code itself, or a name that is not one of the chooser's columns.
QString orderColumn(const QStringList &columns, const QString &wanted)
{
    for (const QString &c : columns)
        if (c.compare(wanted.trimmed(), Qt::CaseInsensitive) == 0)
            return c;
    return {};
}

// One column searched from its start, in the forms the statement may take:
// `indexed` reads the column's index (on UPPER(column) for any letter case:
// SQLite serves a range there, not LIKE), `walked` is the same test the
// index cannot serve (SQLite, rows met walking in code order), `portable`
// the form of both engines, which PostgreSQL plans itself (LIKE on a
// pattern_ops index).
struct PrefixTerm
{
    QString indexed, walked, portable;
};

// The typed key's conditions, its values bound: a PrefixTerm per column
// searched from its start (":pre" as typed, ":preU" upper-cased, ":preA",
// ":lo" and ":hi" in any case), and the texts matched anywhere (":part", as
// typed: upper-casing every name and model a keystroke walks past would
// cost more than the search) as one condition.
struct KeyTerms
{
    QList<PrefixTerm> prefix;
    QString contains; // "(a LIKE :part … OR b LIKE :part …)"; empty without such columns

    static QString like(const QString &column, const QString &bind)
    {
        return QStringLiteral("%1 LIKE %2 ESCAPE '\\'").arg(column, bind);
    }
};

KeyTerms keyTerms(const SearchShape &shape, const QString &key, QVariantMap &binds)
{
    KeyTerms t;
    const QString escaped = likeEscaped(key);
    if (!shape.prefixColumns.isEmpty())
        binds.insert(QStringLiteral(":pre"), escaped + u'%');
    for (const QString &c : shape.prefixColumns)
        t.prefix.append({KeyTerms::like(c, QStringLiteral(":pre")),
                         KeyTerms::like(c + QStringLiteral(" || ''"), QStringLiteral(":pre")),
                         KeyTerms::like(c, QStringLiteral(":pre"))});
    if (!shape.upperColumns.isEmpty())
        binds.insert(QStringLiteral(":preU"), likeEscaped(key.toUpper()) + u'%');
    for (const QString &c : shape.upperColumns)
        t.prefix.append({KeyTerms::like(c, QStringLiteral(":preU")),
                         KeyTerms::like(c + QStringLiteral(" || ''"), QStringLiteral(":preU")),
                         KeyTerms::like(c, QStringLiteral(":preU"))});
    if (!shape.anyCaseColumns.isEmpty()) {
        // The database upper-cases both sides, so that the key and the
        // indexed values are folded alike. Every text that starts with the
        // key lies in [key, key + the last code point).
        binds.insert(QStringLiteral(":preA"), escaped + u'%');
        binds.insert(QStringLiteral(":lo"), key);
        binds.insert(QStringLiteral(":hi"), key + QString::fromUcs4(U"\U0010FFFF"));
        binds.insert(QStringLiteral(":preG"), anyCaseGlob(key));
    }
    for (const QString &c : shape.anyCaseColumns) {
        const QString upper = Schema::upperOf(c);
        const QString like = KeyTerms::like(upper, QStringLiteral("UPPER(:preA)"));
        // Walking, SQLite tests each row faster with GLOB than with UPPER();
        // "+" keeps the column's own index out.
        t.prefix.append({QStringLiteral("%1 >= UPPER(:lo) AND %1 < UPPER(:hi)").arg(upper),
                         QStringLiteral("+%1 GLOB :preG").arg(c), like});
    }
    if (!shape.containsColumns.isEmpty()) {
        binds.insert(QStringLiteral(":part"), u'%' + escaped + u'%');
        QStringList terms;
        for (const QString &c : shape.containsColumns)
            terms.append(KeyTerms::like(c, QStringLiteral(":part")));
        t.contains = QStringLiteral("(%1)").arg(terms.join(QStringLiteral(" OR ")));
    }
    return t;
}

// Ordered by a clicked title: one pass over the rows in use that match any
// search column, sorted, one window at an offset. Slower than the code
// order's searches, but only after a title click.
BoundQuery singlePass(const SearchShape &shape, ChooserSearch search, const QString &order, BoundQuery q)
{
    search.afterCode.clear();
    QString where = baseCondition(shape, search, q.binds);
    const QString key = search.key.trimmed();
    if (!key.isEmpty()) {
        const KeyTerms t = keyTerms(shape, key, q.binds);
        QStringList terms;
        for (const PrefixTerm &p : t.prefix)
            terms.append(QStringLiteral("(%1)").arg(p.portable));
        if (!t.contains.isEmpty())
            terms.append(t.contains);
        where += QStringLiteral(" AND (%1)").arg(terms.join(QStringLiteral(" OR ")));
    }
    const QString dir = search.descending ? QStringLiteral(" DESC") : QString();
    q.sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4%5, %6%5")
                .arg(QLatin1String(shape.select), QLatin1String(shape.table), where, order, dir,
                     QLatin1String(shape.codeColumn));
    if (search.limit > 0)
        q.sql += QStringLiteral(" LIMIT %1 OFFSET %2").arg(search.limit).arg(qMax(0, search.offset));
    return q;
}

// Without a key: the window of rows in code order. With one: each prefix
// column is searched on its own (its index range when few rows match, a walk
// in code order when many do), the texts matched anywhere in one walk in
// code order that stops as soon as a window is full; the union of the codes
// found gives the rows, in code order. The window holds the first matching
// codes; one that comes back full means more rows match: the user types on
// (or scrolls: the next window after its last code).
BoundQuery build(const SearchShape &shape, const ChooserSearch &search)
{
    BoundQuery q;
    for (const QString &c : QString::fromLatin1(shape.select).split(u','))
        q.columns.append(c.trimmed());
    const QString code = QLatin1String(shape.codeColumn);
    const QString table = QLatin1String(shape.table);
    const QString select = QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(shape.select), table);
    const QString base = baseCondition(shape, search, q.binds);
    const QString offIndexBase = baseCondition(shape, search, q.binds, true);
    const QString limit = search.limit > 0 ? QStringLiteral(" LIMIT %1").arg(search.limit) : QString();
    const QString key = search.key.trimmed();
    if (const QString order = orderColumn(q.columns, search.orderColumn); !order.isEmpty())
        return singlePass(shape, search, order, std::move(q));
    if (key.isEmpty()) {
        q.sql = select + QStringLiteral(" WHERE ") + base + QStringLiteral(" ORDER BY ") + code + limit;
        return q;
    }
    const KeyTerms terms = keyTerms(shape, key, q.binds);
    QStringList parts;
    // One part: the first matching codes of `condition`, in code order.
    const auto partSql = [&](const QString &condition, int n) {
        return QStringLiteral("SELECT k FROM (SELECT %1 AS k FROM %2 WHERE %3 AND %4 ORDER BY %1%5) AS m%6")
            .arg(code, table, base, condition, limit)
            .arg(n);
    };
    // Every part takes its first rows in code order, so the union holds the
    // window's first codes exactly and paging after a code misses none. How
    // a prefix is best searched depends on its matches. PostgreSQL weighs
    // that itself; SQLite does not (it sorted 90,000 barcode matches), so on
    // SQLite run() counts them first: few are read on the column's index and
    // sorted by code; many (a short key) are found walking in code order
    // with the column's index left out ("|| ''"), which stops as soon as a
    // window is full.
    constexpr int ManyMatches = 2000;
    for (const PrefixTerm &p : terms.prefix) {
        const int n = int(parts.size()) + 1;
        PartChoice choice;
        choice.placeholder = QStringLiteral("{part%1}").arg(n);
        choice.plain = partSql(p.portable, n);
        choice.probe = QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 WHERE %2 LIMIT %3) AS p")
                           .arg(table, p.indexed)
                           .arg(ManyMatches);
        for (auto it = q.binds.cbegin(); it != q.binds.cend(); ++it)
            if (mentions(p.indexed, it.key()))
                choice.probeBinds.insert(it.key(), it.value());
        choice.threshold = ManyMatches;
        // The inner LIMIT keeps either engine from merging the sort into the
        // search (which would bring back the walk).
        choice.few = QStringLiteral("SELECT k FROM (SELECT k FROM (SELECT %1 AS k FROM %2 WHERE %3 AND %4 LIMIT 1000000000)"
                                    " AS r%6 ORDER BY k%5) AS m%6")
                         .arg(code, table, offIndexBase, p.indexed, limit)
                         .arg(n);
        choice.many = partSql(p.walked, n);
        parts.append(choice.placeholder);
        q.choices.append(choice);
    }
    if (!terms.contains.isEmpty())
        parts.append(partSql(terms.contains, int(parts.size()) + 1));
    // The window's codes are chosen among the few the parts found, then the
    // rows fetched by key: a plan both engines keep (with "code IN (…)
    // ORDER BY code LIMIT" PostgreSQL may walk the whole key index instead).
    q.sql = QStringLiteral("SELECT %1 FROM (SELECT k FROM (%2) AS u ORDER BY k%3) AS f JOIN %4 ON %4.%5 = f.k ORDER BY %4.%5")
                .arg(QLatin1String(shape.select), parts.join(QStringLiteral(" UNION ")), limit, table, code);
    return q;
}

} // namespace

QString likeEscaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            out += u'\\';
        out += c;
    }
    return out;
}

BoundQuery goods(const ChooserSearch &search)
{
    static const SearchShape shape{
        "ZlSpInfo",
        "SpCode, SpSN, SpName, SpKg, SpColor, SpPinPai, ClassID, SpDw, SpPrice, SpOutPrice, SpNote, SpCount,"
        " InputDate, LastModDate, OperMan, SpState, SpCosPrice, SpLow, SpHi, IMCode",
        "SpCode", "SpState", "启用",
        {},
        {QStringLiteral("IMCode")},
        {QStringLiteral("SpCode"), QStringLiteral("SpSN")},
        {QStringLiteral("SpName"), QStringLiteral("SpKg")}};
    return build(shape, search);
}

BoundQuery partners(const ChooserSearch &search)
{
    static const SearchShape shape{
        "ZlCustom", "CusCode, CusName, CusMan, CusAddr, CusPhone, CusEmail, CusUrl, CusFax, YsMoney, YfMoney",
        "CusCode", "CusState", "启用",
        {QStringLiteral("CusPhone")},
        {QStringLiteral("IMCode")},
        {QStringLiteral("CusCode")},
        {QStringLiteral("CusName"), QStringLiteral("CusMan"), QStringLiteral("CusAddr")}};
    return build(shape, search);
}

BoundQuery employees(const QString &field, const ChooserSearch &search)
{
    static const QList<QPair<QString, QString>> fields = {
        {QStringLiteral("工号"), QStringLiteral("EmpCode")}, {QStringLiteral("姓名"), QStringLiteral("EmpName")},
        {QStringLiteral("性别"), QStringLiteral("EmpSex")},  {QStringLiteral("电话"), QStringLiteral("EmpPhone")},
        {QStringLiteral("地址"), QStringLiteral("EmpAddr")}, {QStringLiteral("拼音简码"), QStringLiteral("IMCode")}};
    QString column = QStringLiteral("IMCode");
    for (const auto &[caption, c] : fields)
        if (caption == field.trimmed())
            column = c;
    SearchShape shape{"ZlEmployee", "EmpCode, EmpName, EmpSex, EmpPhone, EmpAddr, EmpInDate, EmpNote",
                      "EmpCode", "EmpState", "在职", {}, {}, {}, {}};
    if (column == QLatin1String("EmpCode"))
        shape.anyCaseColumns.append(column);
    else if (column == QLatin1String("IMCode"))
        shape.upperColumns.append(column);
    else
        shape.containsColumns.append(column);
    return build(shape, search);
}

Result<QList<QVariantMap>> run(Tdm &dm, const BoundQuery &query)
{
    QSqlQuery q = dm.query();
    q.setForwardOnly(true);
    // Only the values the chosen text uses are bound.
    const auto used = [](const QString &sql, const QVariantMap &all) {
        QVariantMap binds;
        for (auto it = all.cbegin(); it != all.cend(); ++it)
            if (mentions(sql, it.key()))
                binds.insert(it.key().mid(1), it.value());
        return binds;
    };
    QString sql = query.sql;
    for (const PartChoice &c : query.choices) {
        if (dm.dialect().isPostgres()) {
            sql.replace(c.placeholder, c.plain);
            continue;
        }
        if (Status s = Store::exec(q, c.probe, used(c.probe, c.probeBinds)); !s)
            return s;
        const bool many = q.next() && q.value(0).toInt() >= c.threshold;
        sql.replace(c.placeholder, many ? c.many : c.few);
    }
    if (Status s = Store::exec(q, sql, used(sql, query.binds)); !s)
        return s;
    QList<QVariantMap> rows;
    const QSqlRecord rec = q.record();
    while (q.next()) {
        QVariantMap row;
        // PostgreSQL reports the names folded to lower case.
        for (int i = 0; i < rec.count(); ++i)
            row.insert(i < query.columns.size() ? query.columns.at(i) : rec.fieldName(i), q.value(i));
        rows.append(row);
    }
    return rows;
}

Result<PartnerPick> pickPartner(Tdm &dm, const QString &code)
{
    QSqlQuery q = dm.query();
    if (Status s = Store::exec(q, QStringLiteral("SELECT CusCode, CusName, YsMoney, YfMoney FROM ZlCustom WHERE CusCode=:c"),
                               {{QStringLiteral("c"), code.trimmed()}});
        !s)
        return s;
    if (!q.next())
        return Result<PartnerPick>::failure(QStringLiteral("没有往来单位信息。"));
    return PartnerPick{q.value(0).toString().trimmed() + u')' + q.value(1).toString().trimmed(),
                       Money::fromVariant(q.value(2)), Money::fromVariant(q.value(3))};
}

Result<QString> pickEmployee(Tdm &dm, const QString &code)
{
    QSqlQuery q = dm.query();
    if (Status s = Store::exec(q, QStringLiteral("SELECT EmpName FROM ZlEmployee WHERE EmpCode=:c"),
                               {{QStringLiteral("c"), code.trimmed()}});
        !s)
        return s;
    if (!q.next())
        return Result<QString>::failure(QStringLiteral("没有经手人信息。"));
    return q.value(0).toString().trimmed();
}

} // namespace MasterData::Chooser
