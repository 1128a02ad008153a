#pragma once

#include "core/Money.h"
#include "core/Status.h"

#include <QList>
#include <QVariantMap>

class Tdm;

// The queries behind the goods, partner and employee choosers: statement
// text from fixed names only, every typed key bound. Codes, barcodes, phone
// numbers and pinyin codes match from their start, served by the indexes on
// those columns; codes, barcodes and pinyin codes in any letter case ("nf"
// finds NFSQ). Names, models (规格型号) and addresses match anywhere in the
// text. Only records in use ("启用" / "在职") are offered.
namespace MasterData {

// A part of a statement whose better form depends on how many rows match.
// On PostgreSQL run() puts `plain` in place of `placeholder` (its planner
// weighs that itself); on SQLite it counts the matches first (up to
// `threshold`, on an index) and puts `many` or `few`.
struct PartChoice
{
    QString placeholder;
    QString plain;
    QString probe;          // SELECT count(*) … LIMIT threshold
    QVariantMap probeBinds; // ":name" -> value
    int threshold = 0;
    QString few, many;
};

struct BoundQuery
{
    QString sql;
    QVariantMap binds;   // ":name" -> value
    QStringList columns; // the select list, in the case rows are keyed by
    QList<PartChoice> choices;
};

struct ChooserSearch
{
    QString key;          // what was typed; blank lists everything in use
    QList<int> classIds;  // a class and its descendants; empty: every class
    int limit = 200;      // rows of one window
    QString afterCode;    // keyset paging: rows after this code
    // A title clicked: rows ordered by this column (one of the chooser's
    // own; anything else keeps the code order), then by code. Windows are
    // then paged by `offset` instead of afterCode.
    QString orderColumn;
    bool descending = false;
    int offset = 0;
};

namespace Chooser {

// TfrmSelectSp: code, barcode and pinyin code from their start; name and
// model (规格型号) anywhere.
BoundQuery goods(const ChooserSearch &search);
// TfrmSelectCustom: code, pinyin code and telephone from their start; name,
// contact and address anywhere.
BoundQuery partners(const ChooserSearch &search);
// TfrmSelectEmp: `field` is the caption chosen in "查询字段" ("工号", "姓名",
// "性别", "电话", "地址", "拼音简码"); an unknown one searches the pinyin code.
BoundQuery employees(const QString &field, const ChooserSearch &search);

// Runs a chooser query: each row as column -> value.
Result<QList<QVariantMap>> run(Tdm &dm, const BoundQuery &query);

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
