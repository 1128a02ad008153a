#pragma once

#include "core/Money.h"
#include "core/Status.h"
#include "data/Dialect.h"
#include "data/models/ListQuery.h"

#include <QList>
#include <QStringList>

class Tdm;

// What the goods, partner and employee choosers list, as the lazy list model
// runs it: statement text from fixed names only, every typed key bound.
// A key of three characters or more is found anywhere in every searched
// text, in any letter case, through the table's trigram index
// (SearchIndexes). A shorter key is tested record by record: codes,
// barcodes, phone numbers and pinyin codes from their start (codes,
// barcodes and pinyin codes in any letter case: "nf" finds NFSQ), the other
// texts anywhere. Only records in use ("启用" / "在职") are offered, in code
// order.
namespace MasterData {

struct ChooserList
{
    // The table, the records in use of the chosen classes, the code as key.
    ListSource source;
    // The typed key's condition; empty when nothing was typed.
    SqlCondition filter;
    // Every column a chooser row carries, in select order.
    QStringList columns;
    // The key is searched through the trigram index (three characters or
    // more); on SQLite that index and the phrase bound. fitToMatchCount()
    // reads them.
    bool indexedKey = false;
    // The key as typed, trimmed.
    QString key;
    QString ftsTable;
    QString ftsPhrase;
    // SQLite: the same search reading every record (LIKE '%key%' on each
    // searched column), listed when the index cannot be read.
    SqlCondition unindexed;
};

namespace Chooser {

// TfrmSelectSp: code, name, model (规格型号), barcode, pinyin code, brand
// and colour.
ChooserList goods(const Dialect &dialect, const QString &key, const QList<int> &classIds = {});
// TfrmSelectCustom: code, name, contact, telephone, address and pinyin code.
ChooserList partners(const Dialect &dialect, const QString &key, const QList<int> &classIds = {});
// TfrmSelectEmp: `field` is the caption chosen in "查询字段" ("工号", "姓名",
// "性别", "电话", "地址", "拼音简码"); an unknown one searches the pinyin code.
ChooserList employees(const Dialect &dialect, const QString &field, const QString &key,
                      const QList<int> &classIds = {});

// How the list is read, by how many records the index finds for the key.
// Few: only those records are read and sorted (on PostgreSQL the list is
// then of the codes found, bound: its planner, guessing matches spread
// evenly over the code order, would otherwise walk that order through tens
// of thousands of records to reach matches that lie together, as the codes
// of one range do). Very many (a common start of barcodes or telephone
// numbers): sorting them all would cost tens of milliseconds, so the list
// walks the code order and stops as soon as a window is full. The probe
// stops at the threshold, so it stays cheap. On SQLite an index that
// cannot be read (a set whose index could not be made) leaves the list
// searching every record instead, and the failure is returned.
Status fitToMatchCount(Tdm &dm, ChooserList &list);

// The partner chooser's result: code + ")" + name and the two advance balances.
struct PartnerPick
{
    QString text;
    Money ysMoney;
    Money yfMoney;
};
Result<PartnerPick> pickPartner(Tdm &dm, const QString &code);
// The employee chooser's result: the name.
Result<QString> pickEmployee(Tdm &dm, const QString &code);

// Escapes LIKE's wildcards in typed text (the statements say ESCAPE '\').
QString likeEscaped(const QString &text);

} // namespace Chooser

} // namespace MasterData
