#pragma once

#include <QDate>
#include <QString>

// An opening receivable (BillType 1, "YS.") or payable (BillType 2, "YF.")
// of one partner: one row of ZlInitMoney, effective (audited) once saved.
struct OpeningBalanceRow
{
    enum Type { Receivable = 1, Payable = 2 };

    int billType = Receivable;
    QString billCode;
    QDate dDate;
    QString inMan;    // 经办人
    QString unitCode; // UnitCode
    QString theUnit;  // TheUnit
    QString amount;   // BillMoney as typed
    QString getedMoney; // settled so far (read only)
    QString note;     // InNote

    QString prefix() const { return billType == Payable ? QStringLiteral("YF.") : QStringLiteral("YS."); }
};
