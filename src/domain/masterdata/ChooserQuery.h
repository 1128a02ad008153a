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
// Codes, barcodes, phone numbers and pinyin codes match from their start;
// codes, barcodes and pinyin codes in any letter case ("nf" finds NFSQ).
// Names, models (规格型号) and addresses match anywhere in the text. Only
// records in use ("启用" / "在职") are offered, in code order.
namespace MasterData {

struct ChooserList
{
    // The table, the records in use of the chosen classes, the code as key.
    ListSource source;
    // The typed key's condition; empty when nothing was typed.
    SqlCondition filter;
    // Every column a chooser row carries, in select order.
    QStringList columns;
};

namespace Chooser {

// TfrmSelectSp: code, barcode and pinyin code from their start; name and
// model (规格型号) anywhere.
ChooserList goods(const Dialect &dialect, const QString &key, const QList<int> &classIds = {});
// TfrmSelectCustom: code, pinyin code and telephone from their start; name,
// contact and address anywhere.
ChooserList partners(const Dialect &dialect, const QString &key, const QList<int> &classIds = {});
// TfrmSelectEmp: `field` is the caption chosen in "查询字段" ("工号", "姓名",
// "性别", "电话", "地址", "拼音简码"); an unknown one searches the pinyin code.
ChooserList employees(const Dialect &dialect, const QString &field, const QString &key,
                      const QList<int> &classIds = {});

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
