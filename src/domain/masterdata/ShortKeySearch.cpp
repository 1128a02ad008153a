#include "domain/masterdata/ShortKeySearch.h"

#include "data/search/SearchCase.h"
#include "domain/masterdata/ChooserQuery.h"

#include <algorithm>
#include <optional>

namespace MasterData::ShortKeySearch {

namespace {

using Chooser::likeEscaped;

QString like(const QString &column)
{
    return column + QStringLiteral(" LIKE ? ESCAPE '\\'");
}

// A GLOB pattern (SQLite) for the texts that start with `key` in any case of
// its ASCII letters: "s0*" -> "[sS]0[*]*".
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

// The smallest text above every text that starts with `prefix`: its last
// character stepped up. None when that character is the last one there is.
std::optional<QString> prefixEnd(const QString &prefix)
{
    QList<uint> chars = prefix.toUcs4();
    if (chars.isEmpty() || chars.last() >= 0x10FFFF)
        return std::nullopt;
    uint next = chars.last() + 1;
    if (next >= 0xD800 && next <= 0xDFFF) // no text holds a lone surrogate
        next = 0xE000;
    chars.last() = next;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(chars.constData()), chars.size());
}

// Whether `key` has no letter outside ASCII that has another case: its
// ASCII spellings are then every spelling UPPER() can match.
bool caseOnlyInAscii(const QString &key)
{
    for (QChar c : key)
        if (c.unicode() > 127 && (c.toUpper() != c || c.toLower() != c))
            return false;
    return true;
}

// Every spelling of `key` with its ASCII letters in either case ("s0" ->
// "S0", "s0"); empty when there would be too many to list.
QStringList asciiCaseSpellings(const QString &key)
{
    QStringList out{QString()};
    for (QChar c : key) {
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        QStringList grown;
        for (const QString &start : out) {
            grown.append(start + (letter ? c.toUpper() : c));
            if (letter)
                grown.append(start + c.toLower());
        }
        out = grown;
        if (out.size() > 8)
            return {};
    }
    return out;
}

// `column` from `first` (inclusive) to `end` (exclusive), compared byte by
// byte: SQLite's own text order; on PostgreSQL in the "C" collation, since
// the database's own may order letters otherwise (and ignore punctuation).
// "+" keeps SQLite's index on the column out of the plan.
QString byteRange(const QString &column, const Dialect &dialect)
{
    return dialect.isSQLite() ? QStringLiteral("+%1 >= ? AND +%1 < ?").arg(column)
                              : QStringLiteral("%1 COLLATE \"C\" >= ? AND %1 COLLATE \"C\" < ?").arg(column);
}

// A short key is tested on every record the walk passes, so on SQLite each
// test is the cheapest that finds the same records: "starts with" as a
// range of texts (bytes compared, where LIKE and GLOB decode characters),
// "anywhere" as instr() (a byte search; LIKE is case-sensitive on our
// connections, so both find the same); the walk stays in code order.
struct ShortTerms
{
    QStringList terms;
    QList<QVariant> binds;

    void startsWith(const QString &column, const QString &prefix, const Dialect &dialect)
    {
        const std::optional<QString> end = prefixEnd(prefix);
        if (dialect.isSQLite() && end) {
            terms.append(u'(' + byteRange(column, dialect) + u')');
            binds << prefix << *end;
        } else {
            terms.append(like(column));
            binds.append(likeEscaped(prefix) + u'%');
        }
    }

    void contains(const QString &column, const QString &key, const Dialect &dialect)
    {
        if (dialect.isSQLite()) {
            terms.append(QStringLiteral("instr(%1, ?) > 0").arg(column));
            binds.append(key);
        } else {
            terms.append(like(column));
            binds.append(u'%' + likeEscaped(key) + u'%');
        }
    }
};

} // namespace

SqlCondition condition(const Columns &columns, const QString &key, const Dialect &dialect)
{
    ShortTerms t;
    for (const QString &c : columns.prefix)
        t.startsWith(c, key, dialect);
    for (const QString &c : columns.upper)
        t.startsWith(c, key.toUpper(), dialect);
    for (const QString &c : columns.anyCase) {
        const QStringList spellings = asciiCaseSpellings(key);
        ShortTerms exact;
        if (dialect.isPostgres()) {
            // On the UPPER(column) index PostgreSQL keeps for this search.
            exact.terms.append(Schema::upperOf(c) + QStringLiteral(" LIKE UPPER(?) ESCAPE '\\'"));
            exact.binds.append(likeEscaped(key) + u'%');
        } else if (spellings.isEmpty()) {
            exact.terms.append(u'+' + c + QStringLiteral(" GLOB ?"));
            exact.binds.append(anyCaseGlob(key));
        } else {
            for (const QString &spelling : spellings)
                exact.startsWith(c, spelling, dialect);
        }
        // Every spelling lies between the first and the last one: most
        // records fail that one byte range and are never tested further
        // (on PostgreSQL, never upper-cased).
        const std::optional<QString> end =
            spellings.isEmpty() ? std::nullopt : prefixEnd(*std::max_element(spellings.begin(), spellings.end()));
        if (!end || (dialect.isSQLite() && spellings.size() == 1) || (dialect.isPostgres() && !caseOnlyInAscii(key))) {
            t.terms += exact.terms;
            t.binds += exact.binds;
            continue;
        }
        t.terms.append(QStringLiteral("(%1 AND (%2))").arg(byteRange(c, dialect), exact.terms.join(QStringLiteral(" OR "))));
        t.binds << *std::min_element(spellings.begin(), spellings.end()) << *end << exact.binds;
    }
    for (const QString &c : columns.contains)
        t.contains(c, key, dialect);
    return SqlCondition::text(u'(' + t.terms.join(QStringLiteral(" OR ")) + u')', t.binds);
}

} // namespace MasterData::ShortKeySearch
