#pragma once

#include "core/Money.h"

#include <QDate>
#include <QList>
#include <QString>

struct DocumentKind;
struct Document;
struct Settings;

// A daily income (SRDJ) or expense (ZCDJ) document as its entry form holds
// it: amounts as typed, so that the save check can refuse what is not an
// amount. toDocument() gives what is stored: each line's amount rounded to
// the money format, the total the sum of those rounded lines.
struct CashBill
{
    struct Line
    {
        int sh = 0;
        QString feeName; // FeeName
        QString amount;  // FeeMoney as typed
        QString note;    // FeeNote
        bool filled() const { return !feeName.trimmed().isEmpty() && !amount.trimmed().isEmpty(); }
    };

    const DocumentKind *kind = nullptr;
    QString billCode;
    QDate dDate;
    QString person; // SRMan / ZCMan
    QString note;   // SRNote / ZCNote ("摘要说明")
    QString remark; // SRRemark / ZCRemark ("收入说明" / "支出说明")
    int bankId = -1;
    QString bankName, bankCode;
    QList<Line> lines;

    bool isIncome() const;
    // The total the form shows: the filled lines' amounts rounded as money
    // and summed (a cell that is no amount counts 0).
    Money total(const Settings &settings) const;
    Document toDocument(const Settings &settings) const;
    static CashBill fromDocument(const Document &doc);
};
