#pragma once

#include "core/Status.h"
#include "data/StartUp.h"

#include <QDate>
#include <QString>

#include <functional>

class Tdm;

// The demo account set "演示账套": master data with realistic Chinese names
// (goods in class trees with models, units, brands, EAN-13
// barcodes and pinyin codes; customers and suppliers; employees; three
// warehouses; bank accounts) and a history of purchase receipts and sales
// deliveries over the two years up to `endDate`.
//
// Documents of past days are written as the entry form would have saved
// them on their day (numbers carry their own date); documents of today are
// saved through the document service. Nearly all are then audited through
// the document service in date order, so stock, average costs and the audit
// journal are what the program itself makes of them. Everything follows
// from the seed: the same seed and end date give the same account set.
namespace Demo {

inline const QString SetName = QStringLiteral("演示账套");

struct Options
{
    qint64 documents = 2000;
    quint32 seed = 20240601;
    QDate endDate = QDate::currentDate();
    // Write durability off while generating (a new account set: a crash
    // means generating again); the normal setting is restored at the end.
    bool fastWrites = true;
};

struct Summary
{
    int goods = 0;
    int partners = 0;
    int employees = 0;
    int warehouses = 0;
    int banks = 0;
    qint64 documents = 0;
    qint64 lines = 0;
    qint64 audited = 0;
    qint64 cancelled = 0; // audits cancelled and audited again
    qint64 settlements = 0;        // receipts and payments saved (beyond `documents`)
    qint64 settlementsAudited = 0; // of them audited
    qint64 milliseconds = 0;
};

// done/total documents; called often, cheap to ignore.
using Progress = std::function<void(qint64 done, qint64 total)>;

// Fills the open, empty account set of `dm`. Refuses an account set that
// already holds goods, partners or documents.
Result<Summary> generate(Tdm &dm, const Options &options, const Progress &progress = {});

// The goods barcode check digit (EAN-13, over the first twelve digits) and
// a full check of a thirteen-digit code.
int ean13CheckDigit(const QString &twelveDigits);
bool isValidEan13(const QString &code);

// Creates the demo account set named `setName` and generates it. SQLite:
// data/<name>.db from the template, refused when the file exists; built
// under a hidden temporary name, renamed to its own and registered in the
// account-set list only when complete. PostgreSQL: the database of
// options.pgConnInfo; a new one (or one without tables) is built under the
// name "<name>__demo_part" and renamed when complete, one with tables is
// filled in place and refused when it holds data. What a killed run left
// behind is removed by the next. `options.home`/`programDir` locate the
// program folder as for any start.
Result<Summary> createSet(const StartOptions &start, const QString &setName, const Options &options,
                          const Progress &progress = {});

// For "qinghe --demo": creates the demo set with a small history when it
// does not exist yet; an existing one is left as it is.
Status ensureSet(const StartOptions &start, qint64 documents = 3000);

} // namespace Demo
