#pragma once

#include "core/Money.h"
#include "domain/masterdata/MasterStore.h"

class Tdm;

namespace MasterData {

// A trading partner (ZlCustom) as the edit dialog holds it.
struct PartnerRecord
{
    QString CusCode, CusName, CusMan, CusPhone, CusAddr, CusFax, CusEmail, CusUrl, CusBank, CusAccNo, CusTaxNo,
        CusNote;
    QString CusState = QStringLiteral("启用");
    QString CusPrice; // discount rate text; empty becomes "1"
    int ClassID = -1;
    QString IMCode;
};

namespace PartnerService {

Result<QString> nextCode(Tdm &dm);
CheckResult check(Tdm &dm, PartnerRecord &record, EditMode mode);
// New partners start with both advance balances at 0.
Result<QString> insert(Tdm &dm, const PartnerRecord &record);
// Never touches the advance balances.
Status update(Tdm &dm, const PartnerRecord &record);
Result<PartnerRecord> load(Tdm &dm, const QString &code);
// Refused while any document, order, opening balance or advance holds the
// code, and while either advance balance is not zero.
Status remove(Tdm &dm, const QString &code);
Status changeCode(Tdm &dm, const QString &oldCode, const QString &newCode);

} // namespace PartnerService

} // namespace MasterData
