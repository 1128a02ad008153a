#pragma once

#include "core/Money.h"

#include <QDate>
#include <QString>

// An advance receipt (BillType 1, "RS.", raises the customer's YsMoney and
// the account) or advance payment (BillType 2, "RF.", raises the supplier's
// YfMoney and lowers the account): one row of YSYFMoney.
struct AdvanceBill
{
    enum Type { Received = 1, Paid = 2 };

    int billType = Received;
    QString billCode;
    QDate dDate;
    QString man;      // yyMan
    QString cusCode;  // CusCode
    QString cusName;  // CusName
    int bankId = -1;
    QString bankName, bankCode;
    QString amount;   // yyMoney as typed
    QString note;     // yyNote
    bool isSH = false;
    QString shMan, operMan;

    QString prefix() const { return billType == Paid ? QStringLiteral("RF.") : QStringLiteral("RS."); }
    Money money() const; // the stored amount (0 when the text is no amount)
};
