#pragma once

#include "core/Status.h"
#include "data/Dialect.h"
#include "data/search/SqlCondition.h"
#include "data/search/TFieldObj.h"

#include <QList>

// The search state of a list page: the columns it offers and the condition
// a search builds from the chosen column, the typed key and the exact flag.
// The column must be one the page declared (and, when the page names its
// table, a column of that table); the key is always a bound value, so
// quotes, "%" and "_" in it are matched literally.
class TSearchObj
{
public:
    TSearchObj() = default;
    // `table` (optional) is checked with the schema description as well.
    explicit TSearchObj(QList<TFieldObj> fields, QString table = {});

    const QList<TFieldObj> &fields() const { return m_fields; }
    const TFieldObj *field(const QString &enName) const;

    // Empty key: empty condition (all rows). A date field needs a key in
    // the form yyyy-MM-dd and matches that whole day. Exact: "=" on the
    // key; otherwise the key anywhere in the value. Texts match in any
    // letter case, except exact matches on a column whose own index serves
    // them (names; see Schema::searchCase).
    Result<SqlCondition> SearchCondition(const QString &fieldName, const QString &key, bool exact,
                                         const Dialect &dialect) const;

    // The key escaped for LIKE ... ESCAPE '\': "\" , "%" and "_" lose their
    // meaning.
    static QString escapeLike(const QString &key);

    static QString badDateMessage() { return QStringLiteral("日期非法，请重新输入。格式如：2011-01-01"); }

private:
    bool columnAllowed(const QString &enName) const;

    QList<TFieldObj> m_fields;
    QString m_table;
};
