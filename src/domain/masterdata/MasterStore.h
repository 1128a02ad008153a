#pragma once

#include "core/Money.h"
#include "core/Status.h"
#include "domain/oplog/DocumentDiff.h"
#include "data/search/SqlCondition.h"
#include "domain/masterdata/MasterKind.h"

#include <QPair>
#include <QVariant>

#include <optional>

class Tdm;
class QSqlQuery;

// The operations every master-data kind shares: codes, existence and usage
// checks, the code change, delete, and writing one row from column/value
// pairs. Every value is bound; every table and column name comes from a
// MasterKind or a service's own list and is checked against the schema.
namespace MasterData {

enum class EditMode { Add, Modify };

// A check that failed on one field of an edit dialog (`field` is the
// control's objectName), or a question to ask before saving.
struct FieldProblem
{
    QString field;
    QString message;
};

struct CheckResult
{
    std::optional<FieldProblem> error;  // shown as a warning; the save stops
    QList<FieldProblem> questions;      // asked in order; No stops the save
    bool ok() const { return !error.has_value(); }
    static CheckResult fail(const QString &field, const QString &message)
    {
        CheckResult r;
        r.error = FieldProblem{field, message};
        return r;
    }
};

using Values = QList<QPair<QString, QVariant>>;

namespace Store {

// The next code "S00008" after the highest code of `column` that starts with
// `prefix` and five digits (Tdm::GetAutoCode); a failure when a code after
// the prefix is not a number (the message asks to turn the automatic codes off).
Result<QString> nextAutoCode(Tdm &dm, const QString &table, const QString &column, const QString &prefix);

// Whether a row of `table` has `value` in `column` (Tdm::HaveValue).
Result<bool> exists(Tdm &dm, const QString &table, const QString &column, const QVariant &value);

// The first holder whose table has a row with `key`; nullopt when none.
Result<std::optional<Holder>> findUse(Tdm &dm, const QList<Holder> &holders, const QVariant &key);

// Rewrites a record's code in every table of the kind's list, in one
// transaction. The new code is trimmed; an empty one changes nothing (and is
// a failure with an empty message); a code that exists is refused before
// anything is written.
Status changeCode(Tdm &dm, const MasterKind &kind, const QString &oldCode, const QString &newCode);

// Deletes a record by code unless a holder of the kind uses it. `extraCheck`
// runs inside the same transaction before the delete (balances and the
// like); its failure refuses the delete.
Status deleteRecord(Tdm &dm, const MasterKind &kind, const QString &code,
                    const std::function<Status(Tdm &)> &extraCheck = {});

// One row written from column/value pairs (inside the caller's transaction).
Status insertRow(Tdm &dm, const QString &table, const Values &values);

// The operation log of a master record, inside the caller's transaction:
// the stored row before a change (locked), then the row written as 新增 or
// what differs from `before` as 修改.
Result<DocumentDiff::Snapshot> storedRow(Tdm &dm, const QString &table, const QString &keyColumn, const QString &key);
Status logSaved(Tdm &dm, const QString &table, const QString &keyColumn, const QString &key,
                const DocumentDiff::Snapshot &before, bool isNew);
// 删除 with the row's last state (read with storedRow before the delete).
Status logRemoved(Tdm &dm, const QString &table, const QString &key, const DocumentDiff::Snapshot &before);
Status updateRow(Tdm &dm, const QString &table, const Values &values, const QString &keyColumn,
                 const QVariant &key);

// A text longer than its column allows (PostgreSQL refuses it, SQLite would
// keep it; limits from Schema::textLimit): the first such column, with the
// caption the user knows it by. insertRow and updateRow refuse such a row too.
std::optional<FieldProblem> tooLong(const QString &table, const Values &values,
                                    const QList<QPair<QString, QString>> &columnFieldCaption);

// "生成拼音简码": the pinyin code of each listed record recomputed from its
// name, in one transaction.
Status regenerateIMCodes(Tdm &dm, const MasterKind &kind, const QStringList &codes);
// The same for every record of the kind's table that `where` selects (the
// list page's condition; its values bound, its text the program's own),
// read and written in windows of rows inside one transaction. Returns the
// number of records recomputed.
Result<int> regenerateIMCodes(Tdm &dm, const MasterKind &kind, const SqlCondition &where);

// The stock of one goods in one warehouse (StockInfo.SpCount); nullopt when
// the warehouse holds no row of it (no stock: 0).
Result<std::optional<Money>> stockQuantity(Tdm &dm, int ckId, const QString &spCode);

// The settings file of the running program: one [SysSet] key written, and
// the in-memory record with it.
Status writeSysSet(Tdm &dm, const QString &key, const QString &value);

} // namespace Store

} // namespace MasterData
