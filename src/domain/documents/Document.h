#pragma once

#include "core/Money.h"
#include "domain/documents/DocumentKind.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// One line of a document as stored in its "_2" table. The numbers are
// optional so that a value left blank in the grid can be told from a zero.
struct DocumentLine
{
    int sh = 0; // line number ("序号")
    QString spCode;
    QString spName;
    QString spKg;
    QString spDw;
    QString spColor;
    std::optional<Money> spQty;
    std::optional<Money> spPrice;
    std::optional<Money> jk;      // discount rate
    std::optional<Money> jkPrice; // price after discount
    std::optional<Money> spMoney; // line amount
    QString spNote;
    QVariantMap extra; // columns of other kinds' lines (BusBillCode, FeeName, ...)

    Money qty() const { return spQty.value_or(Money()); }
    Money price() const { return spPrice.value_or(Money()); }
    Money discount() const { return jk.value_or(Money()); }
    Money discountedPrice() const { return jkPrice.value_or(Money()); }
    Money amount() const { return spMoney.value_or(Money()); }
    bool hasGoods() const { return !spCode.trimmed().isEmpty(); }
};

// A column kept in `extra` by its name in any letter case (PostgreSQL
// answers column names in lower case); null when absent.
inline QVariant extraValue(const QVariantMap &extra, const QString &column)
{
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

// A document of any kind: the header columns the kinds share as fields,
// kind-specific header columns in `extra`, and the lines in line order.
struct Document
{
    const DocumentKind *kind = nullptr;
    QString billCode;
    QDate dDate;
    QString person;     // the kind's business-person column
    QStringList notes;  // the kind's note columns, in their order
    QString unitCode;   // partner
    QString theUnit;
    QString unitAddr;
    QString unitPhone;
    QString unitMan;
    int ckId = -1;      // warehouse (CKid); -1: none chosen
    Money billQty;
    Money billMoney;
    Money notGetMoney;
    Money getedMoney;
    QString dBillCode;  // order the document was made from
    QString moneyType;
    QString fpCode;
    bool isSH = false;
    QString shMan;
    QString operMan;
    QDateTime inputDate;
    QDateTime lastDate;
    QVariantMap extra;
    QList<DocumentLine> lines;

    QString remark() const { return notes.value(0); }
    bool isFp() const { return !fpCode.trimmed().isEmpty(); }
    Money getPay() const { return billMoney - notGetMoney; }
    Money noPay() const { return billMoney - notGetMoney - getedMoney; }
};
