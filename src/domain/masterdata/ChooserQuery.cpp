#include "domain/masterdata/ChooserQuery.h"

#include "data/Tdm.h"
#include "data/schema/SearchIndexes.h"
#include "data/sql/Statements.h"
#include "domain/masterdata/MasterStore.h"
#include "domain/masterdata/ShortKeySearch.h"

#include <QSqlQuery>

namespace MasterData::Chooser {

namespace {

struct SearchShape
{
    const char *table;
    const char *select;
    const char *codeColumn;
    const char *stateColumn;
    const char *activeState;
    // A key of one or two characters: how it is compared with each column.
    ShortKeySearch::Columns keys;
    // A key of three characters or more: anywhere in these, in any letter
    // case, through the table's trigram index (SearchIndexes).
    QStringList indexedColumns;
    // SQLite: the table has an index on (state, code, every column a short
    // key is tested on), which a short key's walk reads instead of the rows.
    bool shortKeyIndex = false;
};

QString like(const QString &column)
{
    return column + QStringLiteral(" LIKE ? ESCAPE '\\'");
}

// Records in use of the chosen classes. On SQLite "+" keeps the state and
// class columns' indexes out of the plan: the list is read walking the code
// index in code order, which stops as soon as a window is full, instead of
// reading every record in use and sorting them. A short key walks the
// state's own index, in code order too, where the table has one covering
// its tests (`shortKeyIndex`): records that fail them are never read.
SqlCondition standing(const SearchShape &shape, const QList<int> &classIds, const Dialect &dialect, bool shortKey)
{
    const QString plus = dialect.isPostgres() ? QString() : QStringLiteral("+");
    const QString statePlus = shortKey && shape.shortKeyIndex ? QString() : plus;
    SqlCondition c = SqlCondition::text(statePlus + QLatin1String(shape.stateColumn) + QStringLiteral(" = ?"),
                                        {QString::fromUtf8(shape.activeState)});
    if (!classIds.isEmpty()) {
        QStringList marks;
        for (int id : classIds) {
            marks.append(QStringLiteral("?"));
            c.binds.append(id);
        }
        c.sql += QStringLiteral(" AND %1ClassID IN (%2)").arg(plus, marks.join(u','));
    }
    return c;
}

// The key as one FTS5 phrase, so that nothing in it is query syntax (a
// double quote doubled inside the quotes); limited to `columns` when they
// are not all of the index's.
QString ftsPhrase(const QString &key, const QStringList &columns, const QStringList &all)
{
    QString phrase = u'"' + QString(key).replace(u'"', QStringLiteral("\"\"")) + u'"';
    if (columns.size() < all.size())
        phrase = u'{' + columns.join(u' ') + QStringLiteral("} : ") + phrase;
    return phrase;
}

// A key long enough for the trigram index: found anywhere in the indexed
// columns, in any letter case. SQLite looks the phrase up in the table's
// FTS5 index and reads only the records found (then sorts them: a window
// of a list that few records match costs next to nothing, one of tens of
// thousands still a few milliseconds). PostgreSQL's ILIKE '%key%' reads
// the pg_trgm index by itself.
SqlCondition indexedCondition(const SearchShape &shape, const QString &key, const Dialect &dialect)
{
    const QString table = QLatin1String(shape.table);
    const SearchIndexes::Searched *index = SearchIndexes::of(table);
    Q_ASSERT(index);
    if (dialect.isSQLite()) {
        const QString fts = SearchIndexes::ftsTable(table);
        return SqlCondition::text(QStringLiteral("%1.rowid IN (SELECT rowid FROM %2 WHERE %2 MATCH ?)").arg(table, fts),
                                  {ftsPhrase(key, shape.indexedColumns, index->columns)});
    }
    QStringList terms;
    QList<QVariant> binds;
    for (const QString &c : shape.indexedColumns) {
        terms.append(c + QStringLiteral(" ILIKE ? ESCAPE '\\'"));
        binds.append(u'%' + likeEscaped(key) + u'%');
    }
    return SqlCondition::text(u'(' + terms.join(QStringLiteral(" OR ")) + u')', binds);
}

// The typed key: one condition over every searched column. A short key
// (one or two characters) cannot use a trigram index: it is tested row by
// row in the walk (one pass, rather than one per column), codes, barcodes,
// pinyin codes and telephone numbers from their start, the texts anywhere.
SqlCondition keyCondition(const SearchShape &shape, const QString &typed, const Dialect &dialect)
{
    const QString key = typed.trimmed();
    if (key.isEmpty())
        return {};
    if (!shape.indexedColumns.isEmpty() && key.toUcs4().size() >= SearchIndexes::MinimumKeyLength)
        return indexedCondition(shape, key, dialect);
    return ShortKeySearch::condition(shape.keys, key, dialect);
}

ChooserList build(const SearchShape &shape, const QString &key, const QList<int> &classIds, const Dialect &dialect)
{
    ChooserList list;
    list.source.from = QLatin1String(shape.table);
    const QString trimmed = key.trimmed();
    list.indexedKey =
        !shape.indexedColumns.isEmpty() && trimmed.toUcs4().size() >= SearchIndexes::MinimumKeyLength;
    list.source.where = standing(shape, classIds, dialect, !trimmed.isEmpty() && !list.indexedKey);
    list.source.keyExpr = QLatin1String(shape.codeColumn);
    list.filter = keyCondition(shape, key, dialect);
    list.key = trimmed;
    if (list.indexedKey && dialect.isSQLite()) {
        const QString table = QLatin1String(shape.table);
        list.ftsTable = SearchIndexes::ftsTable(table);
        list.ftsPhrase = ftsPhrase(trimmed, shape.indexedColumns, SearchIndexes::of(table)->columns);
        QStringList terms;
        for (const QString &c : shape.indexedColumns) {
            terms.append(like(c));
            list.unindexed.binds.append(u'%' + likeEscaped(trimmed) + u'%');
        }
        list.unindexed.sql = u'(' + terms.join(QStringLiteral(" OR ")) + u')';
    }
    for (const QString &c : QString::fromLatin1(shape.select).split(u','))
        list.columns.append(c.trimmed());
    return list;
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

ChooserList goods(const Dialect &dialect, const QString &key, const QList<int> &classIds)
{
    static const SearchShape shape{
        "ZlSpInfo",
        "SpCode, SpSN, SpName, SpKg, SpColor, SpPinPai, ClassID, SpDw, SpPrice, SpOutPrice, SpNote, SpCount,"
        " InputDate, LastModDate, OperMan, SpState, SpCosPrice, SpLow, SpHi, IMCode",
        "SpCode", "SpState", "启用",
        {{},
         {QStringLiteral("IMCode")},
         {QStringLiteral("SpCode"), QStringLiteral("SpSN")},
         {QStringLiteral("SpName"), QStringLiteral("SpKg"), QStringLiteral("SpPinPai"), QStringLiteral("SpColor")}},
        SearchIndexes::of(QStringLiteral("ZlSpInfo"))->columns,
        true};
    return build(shape, key, classIds, dialect);
}

ChooserList partners(const Dialect &dialect, const QString &key, const QList<int> &classIds)
{
    static const SearchShape shape{
        "ZlCustom", "CusCode, CusName, CusMan, CusAddr, CusPhone, CusEmail, CusUrl, CusFax, YsMoney, YfMoney",
        "CusCode", "CusState", "启用",
        {{QStringLiteral("CusPhone")},
         {QStringLiteral("IMCode")},
         {QStringLiteral("CusCode")},
         {QStringLiteral("CusName"), QStringLiteral("CusMan"), QStringLiteral("CusAddr")}},
        SearchIndexes::of(QStringLiteral("ZlCustom"))->columns};
    return build(shape, key, classIds, dialect);
}

ChooserList employees(const Dialect &dialect, const QString &field, const QString &key, const QList<int> &classIds)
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
                      "EmpCode", "EmpState", "在职", {}, {column}};
    if (column == QLatin1String("EmpCode"))
        shape.keys.anyCase.append(column);
    else if (column == QLatin1String("IMCode"))
        shape.keys.upper.append(column);
    else
        shape.keys.contains.append(column);
    return build(shape, key, classIds, dialect);
}

namespace {

// Where reading the found records and sorting them costs about what
// walking the code order until a window is full does.
constexpr int ManyMatches = 4000;

// PostgreSQL: the codes of the records in use that the key finds, when
// there are fewer than ManyMatches. The probe reads the trigram index and
// stops at the threshold: for it alone, walking the table or a b-tree is
// ruled out (the planner would choose that on its guess of many matches,
// and walk far when the matches lie together), then the settings are put
// back as they were.
Status fitPostgres(Tdm &dm, ChooserList &list)
{
    static const char *const settings[] = {"enable_seqscan", "enable_indexscan", "enable_indexonlyscan"};
    QSqlQuery q = dm.query();
    if (Status s = Sql::runFixed(q, QStringLiteral("SELECT current_setting('enable_seqscan'), current_setting('enable_indexscan'),"
                                                   " current_setting('enable_indexonlyscan'), set_config('enable_seqscan', 'off', false),"
                                                   " set_config('enable_indexscan', 'off', false),"
                                                   " set_config('enable_indexonlyscan', 'off', false)"));
        !s || !q.next())
        return s ? Status::failure(QStringLiteral("current_setting")) : s;
    QList<QVariant> saved;
    for (int i = 0; i < 3; ++i)
        saved.append(q.value(i));
    const SqlCondition found = list.source.where.andWith(list.filter);
    QList<QVariant> codes;
    Status probed = Sql::run(q,
                             QStringLiteral("SELECT %1 FROM %2%3 LIMIT %4")
                                 .arg(list.source.keyExpr, list.source.from, found.whereClause())
                                 .arg(ManyMatches),
                             found.binds);
    while (probed && q.next())
        codes.append(q.value(0));
    for (int i = 0; i < 3; ++i)
        if (Status s = Sql::run(dm.ADOCon(), QStringLiteral("SELECT set_config(?, ?, false)"),
                                {QString::fromLatin1(settings[i]), saved.at(i)});
            !s && probed)
            probed = s;
    if (!probed)
        return probed;
    if (codes.size() >= ManyMatches) {
        // Many matches: the planner walks the codes in order, which ends
        // soon when matches come early. A key that starts a block of codes
        // lying far down that order (the third keystroke of "g05…") would
        // have the walk pass every code before the block first: then the
        // found records are read and only they are sorted (ordered by an
        // expression no index has).
        const QString code = list.source.keyExpr, table = list.source.from;
        Status looked = Sql::run(q,
                                 QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM %1 WHERE %2 < (SELECT MIN(%2) FROM %1"
                                                " WHERE UPPER(%2) LIKE UPPER(?) ESCAPE '\\') LIMIT %3) x")
                                     .arg(table, code)
                                     .arg(ManyMatches),
                                 {likeEscaped(list.key) + u'%'});
        if (looked && q.next() && q.value(0).toInt() >= ManyMatches)
            list.source.keyExpr = QStringLiteral("(%1 || '')").arg(code);
        return looked;
    }
    if (codes.isEmpty()) {
        list.filter = SqlCondition::text(QStringLiteral("1 = 0"));
        return Status::success();
    }
    list.filter = SqlCondition::text(
        QStringLiteral("%1 IN (%2)").arg(list.source.keyExpr, QStringList(codes.size(), QStringLiteral("?")).join(u',')),
        codes);
    return Status::success();
}

} // namespace

Status fitToMatchCount(Tdm &dm, ChooserList &list)
{
    if (!list.indexedKey || list.filter.isEmpty())
        return Status::success();
    if (dm.dialect().isPostgres()) {
        const Status s = fitPostgres(dm, list);
        list.indexedKey = false; // fitted once
        return s;
    }
    if (list.ftsTable.isEmpty() || list.filter.sql.startsWith(u'+'))
        return Status::success();
    QSqlQuery q = dm.query();
    if (Status s = Sql::run(q, QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 WHERE %1 MATCH ? LIMIT %2)")
                                   .arg(list.ftsTable)
                                   .arg(ManyMatches),
                            {list.ftsPhrase});
        !s) {
        list.filter = list.unindexed;
        return s;
    }
    // "+" keeps the row id's lookup out of the plan: the records come in
    // code order from the code's index, each tested against the found set.
    if (q.next() && q.value(0).toInt() >= ManyMatches)
        list.filter.sql.prepend(u'+');
    return Status::success();
}

Result<PartnerPick> pickPartner(Tdm &dm, const QString &code)
{
    QSqlQuery q = dm.query();
    if (Status s = Sql::run(q, QStringLiteral("SELECT CusCode, CusName, YsMoney, YfMoney FROM ZlCustom WHERE CusCode=?"),
                            {code.trimmed()});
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
    if (Status s = Sql::run(q, QStringLiteral("SELECT EmpName FROM ZlEmployee WHERE EmpCode=?"), {code.trimmed()}); !s)
        return s;
    if (!q.next())
        return Result<QString>::failure(QStringLiteral("没有经手人信息。"));
    return q.value(0).toString().trimmed();
}

} // namespace MasterData::Chooser
