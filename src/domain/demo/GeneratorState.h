#pragma once

// The demo generator's working state, shared by its three files: master
// data (DemoMasterData.cpp), documents (DemoDocuments.cpp) and the run
// with the account-set handling (DemoGenerator.cpp).

#include "domain/demo/DemoGenerator.h"

#include "data/sql/SqlCache.h"
#include "domain/demo/DemoData.h"
#include "domain/documents/DocumentService.h"

#include <QHash>
#include <QRandomGenerator>
#include <QSet>

#include <optional>

namespace Demo::detail {

inline constexpr int Batch = 500;         // documents written per transaction
inline constexpr int HeaderChunk = 20;    // header rows per INSERT
inline constexpr int LineChunk = 100;     // line rows per INSERT
inline const QString Operator = QStringLiteral("超级管理员");

// How many of the `left` rows the next INSERT takes: a full chunk, else the
// largest power of two that fits, so a table's inserts use a handful of
// statement texts (each prepared once) instead of one per remainder.
inline int rowsInNextInsert(qsizetype left, int chunk)
{
    if (left >= chunk)
        return chunk;
    int n = 1;
    while (n * 2 <= left)
        n *= 2;
    return n;
}

struct Goods
{
    QString code, name, spec, unit, color, brand;
    Money cost, outPrice;
    int top = 0; // index of the top class
};

struct Partner
{
    QString code, name, man, phone, addr;
    Money discount = Money::fromInt(1);
};

struct PlannedDoc
{
    Document doc;
    bool audit = true;
    bool cancelAndAgain = false;
    bool today = false;
};

class Generator
{
public:
    Generator(Tdm &dm, const Options &options, const Progress &progress)
        : m_dm(dm), m_opt(options), m_progress(progress), m_rng(options.seed), m_sql(dm.ADOCon(), dm.dialect()),
          m_service(dm)
    {
    }

    Result<Summary> run();

private:
    int pick(int n) { return n <= 1 ? 0 : int(m_rng.bounded(quint32(n))); }
    bool chance(int perMille) { return int(m_rng.bounded(1000u)) < perMille; }
    int between(int lo, int hi) { return lo + pick(hi - lo + 1); }
    template <typename T> const T &oneOf(const QList<T> &list) { return list.at(pick(int(list.size()))); }
    QString digits(int n)
    {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar(u'0' + pick(10));
        return s;
    }
    QString personName()
    {
        QString name = oneOf(DemoData::surnames()) + oneOf(DemoData::givenNameChars());
        if (chance(650))
            name += oneOf(DemoData::givenNameChars());
        return name;
    }
    QString phone(const DemoData::City &city)
    {
        if (chance(400))
            return oneOf(DemoData::mobilePrefixes()) + digits(8);
        return QString::fromUtf8(city.areaCode) + u'-' + QChar(u'2' + pick(7)) + digits(7);
    }
    QString address(const DemoData::City &city)
    {
        return QString::fromUtf8(city.province) + QString::fromUtf8(city.city) + oneOf(city.districts)
            + oneOf(DemoData::streets()) + QString::number(between(1, 999)) + QStringLiteral("号");
    }

    Status exec(const QString &sql, const QVariantList &values);
    Result<int> insertReturning(const QString &sql, const QVariantList &values, const QString &idColumn);
    // The first value of the first row as an integer; -1 without rows.
    Result<int> scalar(const QString &sql, const QVariantList &values);
    // A seeded row named `name` updated with the demo's values, or a new row.
    Result<int> upsertByName(const QString &table, const QString &idColumn, const QString &nameColumn,
                             const QStringList &columns, const QVariantList &values);
    Status checkEmpty();
    Status masterData();
    Status classes(const QString &table, const QList<QPair<QString, QStringList>> &tree, QList<QList<int>> *ids);
    Status goods();
    Status partners();
    Status employees();
    Status warehousesAndBanks();
    Status dictionaries();
    Status documents();
    Status moneyDocuments(); // DemoMoney.cpp
    PlannedDoc plan(qint64 index, const QDate &day);
    // A purchase or sales return of goods the warehouse holds.
    PlannedDoc planReturn(const QDate &day, bool purchase);
    // Audit plan and, except for today's documents, the number.
    bool deliverPart(Document &doc); // false when there is nothing to hold back
    void number(PlannedDoc &p, const QDate &day);
    Status writeBatch(QList<PlannedDoc> &batch);
    Status insertHeaders(const DocumentKind &kind, const QList<const Document *> &docs);
    Status insertLines(const DocumentKind &kind, const QList<const Document *> &docs);
    Status auditBatch(QList<PlannedDoc> &batch);
    // Warehouse documents (DemoStock.cpp): one planned, and written with their own columns.
    PlannedDoc planStock(const QDate &day);
    Status insertStockDocs(const DocumentKind &kind, const QList<const Document *> &docs);
    // Receipts and payments against the open documents (DemoSettlements.cpp).
    Status settlements();

    Tdm &m_dm;
    Options m_opt;
    Progress m_progress;
    QRandomGenerator m_rng;
    SqlCache m_sql;
    DocumentService m_service;
    Summary m_sum;

    QList<Goods> m_goods;
    QList<QList<int>> m_goodsByTop;
    QList<Partner> m_customers, m_suppliers;
    QList<int> m_supplierTop; // the top class each supplier delivers
    QStringList m_buyers, m_sellers;
    QList<int> m_warehouses;
    QHash<qint64, qint64> m_stock; // simulated quantity by warehouse index * 100000 + goods index
    QHash<QString, int> m_sequence; // next number by stem
    std::optional<PlannedDoc> m_pendingReceipt; // received or delivered from the order planned last
    qint64 m_done = 0;
    QSet<QString> m_dictSpecs, m_dictUnits;
};


} // namespace Demo::detail
