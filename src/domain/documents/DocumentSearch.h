#pragma once

#include "core/Status.h"
#include "data/Dialect.h"
#include "data/search/SqlCondition.h"
#include "data/search/TFieldObj.h"

#include <QDate>
#include <QList>
#include <QString>

struct DocumentKind;

// TBillState: audited only, not audited only, all (the last two are kept
// for completeness; no page uses them).
enum class TBillState { bsComfir, bsCancel, bsAll, bsOver, bsNotOver };

// TSearchObj of a document list: the date range, the searched column and
// value, match anywhere or exactly, and the audit state.
struct DocumentSearchState
{
    QDate FBeginDate;
    QDate FEndDate;
    QString FFieldName;
    QString FFieldValue;
    bool FLike = false;
    TBillState FBs = TBillState::bsAll;

    // The current month, no column, all states.
    static DocumentSearchState thisMonth(const QDate &today = QDate::currentDate());
};

namespace DocumentSearch {

// The kind's search columns as the field list offers them.
QList<TFieldObj> fields(const DocumentKind &kind);

// The list's condition: the whole days from FBeginDate to FEndDate, the
// column search when both column and value are given (the column must be
// one of the kind's search columns; the value is bound), and the audit
// state. A column that is not the kind's is refused.
Result<SqlCondition> condition(const DocumentKind &kind, const DocumentSearchState &state, const Dialect &dialect);

// The year list "上一年", "下一年", "前年", "去年", "今年": the year's first and
// last day. `reference` is the begin date of the current search.
bool yearRange(const QString &item, const QDate &reference, const QDate &today, QDate *begin, QDate *end);
// The month list "1月份" … "12月份", "全年", "上半年", "下半年" in the reference year.
bool monthRange(const QString &item, const QDate &reference, QDate *begin, QDate *end);

QStringList yearItems();
QStringList monthItems();
QString monthItem(int month); // "12月份"

} // namespace DocumentSearch
