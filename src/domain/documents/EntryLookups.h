#pragma once

#include "core/Money.h"
#include "core/Status.h"
#include "domain/documents/EntryLines.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

class Tdm;
struct DocumentKind;

// The reads of the entry forms: warehouse and settlement lists, the partner
// loaded with a document, goods by code or barcode, recent prices. Every
// typed value is bound; table and column names come from the kind.
namespace EntryLookups {

struct Warehouse
{
    int id = -1;
    QString name;
    QString text() const; // "3)主仓库"
};

// FillCKInfo: every warehouse, in ID order.
Result<QList<Warehouse>> warehouses(Tdm &dm);
// The settlement types of "结算方式" (ZlMoneyType).
Result<QStringList> moneyTypes(Tdm &dm);

// SaveCusInfo: the partner's details and discount rate (CusPrice).
struct PartnerInfo
{
    QString code, name, addr, phone, man;
    Money cusPrice = Money::fromInt(1);
    Money ysMoney, yfMoney;
    QString text() const; // "K00001)东方商贸"
};
Result<std::optional<PartnerInfo>> partner(Tdm &dm, const QString &code);

// Goods records as the goods operations fill them in.
GoodsPick goodsFromRow(const QVariantMap &row); // a row of the goods chooser
Result<std::optional<GoodsPick>> goods(Tdm &dm, const QString &code);
// Every goods whose barcode is exactly `barcode` (trimmed), by code.
Result<QList<GoodsPick>> goodsByBarcode(Tdm &dm, const QString &barcode);

// Recent prices of goods to one partner in the kind's documents dated
// within [from, to], newest first.
struct RecentPrice
{
    QString billCode;
    QDate dDate;
    QString person;
    Money price, jk, jkPrice;
};
Result<QList<RecentPrice>> recentPrices(Tdm &dm, const DocumentKind &kind, const QString &spCode,
                                        const QString &unitCode, const QDate &from, const QDate &to);

// True when a document of the kind is stored under the number.
Result<bool> documentExists(Tdm &dm, const DocumentKind &kind, const QString &billCode);

// An id-and-name text split at its first ")": both parts empty without one.
struct IdName
{
    QString id;
    QString name;
};
IdName splitIdName(const QString &text);

} // namespace EntryLookups
