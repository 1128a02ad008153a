#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The word lists the demo account set is made from: goods by class with
// their models, units and price ranges, invented brands, places,
// streets and people's names. Every name is invented; none is a real maker.
namespace DemoData {

// A kind of goods: a product name, the models it comes in, its unit
// and the range of its purchase price in fen (1/100 yuan).
struct Product
{
    const char *name;
    QStringList specs;
    const char *unit;
    int minCostFen;
    int maxCostFen;
};

struct SubClass
{
    const char *name;
    QList<Product> products;
};

struct TopClass
{
    const char *name;
    QList<SubClass> subClasses;
};

const QList<TopClass> &goodsClasses();
const QStringList &brands();
const QStringList &colors();

// Places: a province with a city, its area code and districts.
struct City
{
    const char *province; // empty for the municipalities
    const char *city;
    const char *areaCode;
    QStringList districts;
};
const QList<City> &cities();
const QStringList &streets();

// Company names: word + trade + suffix ("恒达" "商贸" "有限公司").
const QStringList &companyWords();
const QStringList &companyTrades();
const QStringList &companySuffixes();

const QStringList &surnames();
const QStringList &givenNameChars();

// Mobile prefixes ("138" ...).
const QStringList &mobilePrefixes();

} // namespace DemoData
