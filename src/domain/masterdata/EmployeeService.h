#pragma once

#include "domain/masterdata/MasterStore.h"

#include <QDate>

class Tdm;

namespace MasterData {

// An employee (ZlEmployee) as the edit dialog holds it.
struct EmployeeRecord
{
    QString EmpCode, EmpName;
    QString EmpSex = QStringLiteral("男性");
    QString EmpPhone, EmpAddr;
    QDate EmpInDate = QDate::currentDate();
    QString EmpNote;
    QString EmpState = QStringLiteral("在职");
    int ClassID = -1;
    QString IMCode;
};

namespace EmployeeService {

Result<QString> nextCode(Tdm &dm);
CheckResult check(Tdm &dm, EmployeeRecord &record, EditMode mode);

// `makeDefault` ("设为默认经手人"): [SysSet] DefaultEmp is written with the
// name once the employee is stored, never before.
Result<QString> insert(Tdm &dm, const EmployeeRecord &record, bool makeDefault);
// Documents keep their handler by name: a new name is carried into every
// document and warehouse that holds the old one, in the same transaction
// (unless another employee bears the old name too, whose documents they may
// be). A default handler follows the rename.
Status update(Tdm &dm, const EmployeeRecord &record, bool makeDefault);
Result<EmployeeRecord> load(Tdm &dm, const QString &code);
// Refused while any document names the employee as its handler.
Status remove(Tdm &dm, const QString &code);
Status changeCode(Tdm &dm, const QString &oldCode, const QString &newCode);

} // namespace EmployeeService

} // namespace MasterData
