#pragma once

#include "core/Money.h"
#include "domain/masterdata/MasterStore.h"

class Tdm;

namespace MasterData {

// The goods record as the edit dialog holds it: texts as typed (the numbers
// too, so the checks can tell an empty field from a wrong one).
struct GoodsRecord
{
    QString SpCode, SpSN, SpName, SpKg, SpDw;
    QString SpPrice, SpOutPrice; // money texts
    QString SpNote, SpState = QStringLiteral("启用");
    int ClassID = -1;            // -1: no class chosen
    QString SpColor, SpPinPai;
    QString SpHi, SpLow;         // quantity texts
    QString IMCode;
};

// Goods (ZlSpInfo): checks, save, delete, code change.
namespace GoodsService {

Result<QString> nextCode(Tdm &dm);

// CheckRecord: trims the texts, turns empty numbers into "0", and returns the
// first failing check or the questions to ask (duplicate barcode, disabling).
CheckResult check(Tdm &dm, GoodsRecord &record, EditMode mode);

// InsertRecord: with automatic codes on, the code is taken again now (another
// workstation may have used the one shown); returns the code stored.
Result<QString> insert(Tdm &dm, const GoodsRecord &record);
// UpdateRecord of the goods whose code is record.SpCode.
Status update(Tdm &dm, const GoodsRecord &record);
Result<GoodsRecord> load(Tdm &dm, const QString &code);

// Refused while any document, order, transfer or stock row holds the code.
Status remove(Tdm &dm, const QString &code);
Status changeCode(Tdm &dm, const QString &oldCode, const QString &newCode);

} // namespace GoodsService

} // namespace MasterData
