// Classes, goods, partners, employees, warehouses, accounts and dictionaries of the demo set.
#include "domain/demo/GeneratorState.h"

#include "core/pinyin/IMCode.h"
#include "data/AccountSetFiles.h"
#include "data/Connection.h"
#include "data/Tdm.h"
#include "data/Transaction.h"
#include "data/sql/SqlCache.h"
#include "data/sql/StatementBatch.h"
#include "domain/demo/DemoData.h"
#include "domain/documents/DocumentMath.h"
#include "domain/documents/DocumentService.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace Demo::detail {

// Runs one statement through StatementBatch so it gets the batch's positional binding; the
// returned Status carries the failure of that single statement.
Status Generator::exec(const QString &sql, const QVariantList &values)
{
    // As a batch of one: on SQLite its values are bound by position, where
    // Qt's driver names every "?" and looks each name up again when binding
    // (a hundred-line insert binds 1,300 values).
    StatementBatch batch(m_sql);
    batch.add(sql, values);
    return batch.run();
}

// Appends a RETURNING clause for `idColumn` to an INSERT and reads the new key from the first
// result row. A missing row gives -1, which is reported as a failure, so callers can rely on a
// non-negative id on success.
Result<int> Generator::insertReturning(const QString &sql, const QVariantList &values, const QString &idColumn)
{
    auto r = m_sql.exec(sql + QStringLiteral(" RETURNING ") + idColumn, values);
    if (!r)
        return r.status();
    QSqlQuery *q = r.value();
    const int id = q->next() ? q->value(0).toInt() : -1;
    // The query is finished before returning so the statement held by the cache is released for
    // the next call with the same SQL.
    q->finish();
    if (id < 0)
        return Result<int>::failure(QStringLiteral("no id returned"));
    return id;
}

// Reads the first column of the first row as an int, or -1 when there is no row. upsertByName
// relies on that -1 to mean "no row with this name"; a COUNT(*) query always returns a row, so
// there the value is the count.
Result<int> Generator::scalar(const QString &sql, const QVariantList &values)
{
    auto r = m_sql.exec(sql, values);
    if (!r)
        return r.status();
    QSqlQuery *q = r.value();
    const int value = q->next() ? q->value(0).toInt() : -1;
    q->finish();
    return value;
}

// Finds the row whose `nameColumn` equals that column's entry in `values`; inserts all columns
// when none exists, otherwise overwrites every listed column on the found row. Either way the
// row's id comes back. `nameColumn` must be one of `columns`, and `values` must match `columns` in
// order and count.
Result<int> Generator::upsertByName(const QString &table, const QString &idColumn, const QString &nameColumn,
                                    const QStringList &columns, const QVariantList &values)
{
    // Position of the name within `columns`, used to take the lookup value from `values`; for
    // warehouses "CKName" is at 0, so the first value is the name looked up.
    const int at = int(columns.indexOf(nameColumn));
    const auto existing = scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(idColumn, table, nameColumn),
                                 {values.at(at)});
    if (!existing)
        return existing;
    if (existing.value() < 0) {
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks.append(QStringLiteral("?"));
        return insertReturning(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                               values, idColumn);
    }
    // The UPDATE binds `values` for the SET list and then the found id for the WHERE, hence the id
    // appended to the end of the value list.
    QStringList sets;
    for (const QString &c : columns)
        sets.append(c + QStringLiteral(" = ?"));
    if (Status s = exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(table, sets.join(QStringLiteral(", ")), idColumn),
                        values + QVariantList{existing.value()});
        !s)
        return s;
    return existing.value();
}

// A new account set holds its starter rows (a warehouse, a cash account,
// units, an employee …): the demo takes those over.
Status Generator::checkEmpty()
{
    // Only goods, partners and the three document-related tables are checked; starter rows in the
    // other tables are expected and are updated or added to later.
    for (const char *table : {"ZlSpInfo", "ZlCustom", "CKJH", "SXCH", "StockInfo"}) {
        // The dialect supplies the row-limit clause so that one row at most is fetched per table
        // on both databases.
        auto r = m_sql.exec(QStringLiteral("SELECT 1 FROM %1%2").arg(QString::fromLatin1(table), m_dm.dialect().limit(1)),
                            {});
        if (!r)
            return Status::failure(r.error());
        const bool any = r.value()->next();
        r.value()->finish();
        if (any)
            return Status::failure(QStringLiteral("账套中已有数据，演示数据只能生成到空账套中。"));
    }
    return Status::success();
}

// Inserts each top class with ParentID 0 and its subclasses under the top's new MainID. For each
// top, `ids` gets the subclass ids in order, or the top's own id alone when it has no subclasses,
// so `ids->at(t).at(0)` always names a class row.
Status Generator::classes(const QString &table, const QList<QPair<QString, QStringList>> &tree, QList<QList<int>> *ids)
{
    const QString sql = QStringLiteral("INSERT INTO %1 (ParentID, ClassName) VALUES (?, ?)").arg(table);
    for (const auto &[top, subs] : tree) {
        auto topId = insertReturning(sql, {0, top}, QStringLiteral("MainID"));
        if (!topId)
            return topId.status();
        QList<int> subIds;
        for (const QString &sub : subs) {
            auto id = insertReturning(sql, {topId.value(), sub}, QStringLiteral("MainID"));
            if (!id)
                return id.status();
            subIds.append(id.value());
        }
        if (ids)
            ids->append(subIds.isEmpty() ? QList<int>{topId.value()} : subIds);
    }
    return Status::success();
}

Status Generator::goods()
{
    // The class tree is built from the same goodsClasses() list that `places` indexes, so
    // `classIds.at(slot.top).at(slot.sub)` lines up with the product's own class.
    const auto &tops = DemoData::goodsClasses();
    QList<QPair<QString, QStringList>> tree;
    for (const auto &t : tops) {
        QStringList subs;
        for (const auto &s : t.subClasses)
            subs.append(QString::fromUtf8(s.name));
        tree.append({QString::fromUtf8(t.name), subs});
    }
    QList<QList<int>> classIds;
    if (Status s = classes(QStringLiteral("ZlSpClass"), tree, &classIds); !s)
        return s;

    // Every product of every subclass becomes one slot; goods are made by cycling through these
    // slots, so each product recurs with different brands, specs and colours.
    struct Slot { int top, sub, product; };
    QList<Slot> places;
    for (int t = 0; t < tops.size(); ++t)
        for (int s = 0; s < tops.at(t).subClasses.size(); ++s)
            for (int p = 0; p < tops.at(t).subClasses.at(s).products.size(); ++p)
                places.append({t, s, p});

    // Goods count follows the document count, bounded to 300..5000: the default 2000 documents
    // give 10, raised to 300. Attempts stop at twenty per target good so repeated duplicate keys
    // cannot loop forever.
    const int target = int(std::clamp<qint64>(m_opt.documents / 200, 300, 5000));
    m_goodsByTop.resize(tops.size());
    QSet<QString> seen;
    const QDateTime stamp(m_opt.endDate.addDays(-760), QTime(9, 0));
    const QString sql = QStringLiteral(
        "INSERT INTO ZlSpInfo (SpCode, SpSN, SpName, SpKg, SpDw, SpColor, SpPinPai, ClassID, SpPrice, SpOutPrice,"
        " SpCosPrice, SpCount, SpLow, SpHi, SpNote, SpState, IMCode, InputDate, LastModDate, OperMan)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    int attempts = 0;
    while (m_goods.size() < target && attempts < target * 20) {
        ++attempts;
        // The slot index adds both the goods made and the attempts made, so a skipped duplicate
        // still moves on to another slot on the next try.
        const Slot slot = places.at(int(m_goods.size() + attempts) % places.size());
        const auto &product = tops.at(slot.top).subClasses.at(slot.sub).products.at(slot.product);
        Goods g;
        g.top = slot.top;
        const int brandIndex = pick(int(DemoData::brands().size()));
        g.brand = DemoData::brands().at(brandIndex);
        g.name = g.brand + QString::fromUtf8(product.name);
        g.spec = oneOf(product.specs);
        g.unit = QString::fromUtf8(product.unit);
        // Colour is drawn only for the top classes at index 2 and 5 and for subclass 2 of top
        // class 1; all other goods keep an empty colour.
        if (slot.top == 2 || slot.top == 5 || (slot.top == 1 && slot.sub == 2))
            g.color = oneOf(DemoData::colors());
        // Name, spec and colour together must be unique; a repeat is skipped before any number is
        // used, so codes S00001, S00002 … stay without gaps.
        const QString key = g.name + u'|' + g.spec + u'|' + g.color;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        const int n = int(m_goods.size()) + 1;
        g.code = QStringLiteral("S%1").arg(n, 5, 10, QLatin1Char('0'));
        // Cost is drawn in fen and scaled by 100 to Money's raw units. The sale price rounds cost
        // × markup to whole jiao: fen 1234 at markup 130 gives 1234·130/1000 = 160.42, rounded to
        // 160 jiao, raw 160000, i.e. 16.0 yuan.
        const int fen = between(product.minCostFen, product.maxCostFen);
        g.cost = Money::fromRaw(qint64(fen) * 100);
        const int markup = between(115, 145); // percent
        g.outPrice = Money::fromRaw(qint64(std::llround(fen * markup / 1000.0)) * 1000); // to the jiao
        // The twelve digits are "69", a five-digit number from the brand index and the five-digit
        // goods number; brand 0 and good 1 give 691000000001, and the EAN-13 check digit is
        // appended to make thirteen.
        const QString twelve = QStringLiteral("69%1%2").arg(10000 + brandIndex * 397, 5, 10, QLatin1Char('0'))
                                   .arg(n, 5, 10, QLatin1Char('0'));
        const QString barcode = twelve + QString::number(ean13CheckDigit(twelve));
        // Goods costing under 2000 fen get stock limits 20..2000, dearer ones 2..100.
        const bool fast = fen < 2000;
        // Each good is stamped 37 seconds after the previous one from the base time, so good 1
        // shows 09:00:37 and entry order follows code order.
        const QVariant stampValue = m_dm.dialect().dateTimeValue(stamp.addSecs(n * 37));
        if (Status s = exec(sql, {g.code, barcode, g.name, g.spec, g.unit, g.color, g.brand,
                                   classIds.at(slot.top).at(slot.sub), g.cost.toVariant(), g.outPrice.toVariant(),
                                   g.cost.toVariant(), Money().toVariant(), fast ? 20.0 : 2.0, fast ? 2000.0 : 100.0,
                                   QString(), QStringLiteral("启用"), IMCode(g.name), stampValue, stampValue, Operator});
            !s)
            return s;
        // Specs and units used are collected here so dictionaries(), run later in the same
        // transaction, can add them to their lookup tables.
        m_dictSpecs.insert(g.spec);
        m_dictUnits.insert(g.unit);
        // m_goodsByTop records the index into m_goods under the good's top class, taken before the
        // append so it equals the new good's position.
        m_goodsByTop[slot.top].append(int(m_goods.size()));
        m_goods.append(g);
    }
    m_sum.goods = int(m_goods.size());
    return Status::success();
}

Status Generator::partners()
{
    QList<QList<int>> classIds;
    if (Status s = classes(QStringLiteral("ZlCustomClass"),
                           {{QStringLiteral("客户"), {QStringLiteral("批发客户"), QStringLiteral("零售门店"),
                                                     QStringLiteral("企业客户")}},
                            {QStringLiteral("供应商"), {QStringLiteral("生产厂家"), QStringLiteral("代理商")}}},
                           &classIds);
        !s)
        return s;
    // Customers follow documents / 1000 within 40..800 and suppliers documents / 8000 within
    // 15..120; the default 2000 documents give 40 customers and 15 suppliers. Suppliers come after
    // all customers in the loop.
    const int customers = int(std::clamp<qint64>(m_opt.documents / 1000, 40, 800));
    const int suppliers = int(std::clamp<qint64>(m_opt.documents / 8000, 15, 120));
    const QString sql = QStringLiteral(
        "INSERT INTO ZlCustom (CusCode, CusName, CusMan, CusPhone, CusFax, CusEmail, CusUrl, CusAddr, CusBank,"
        " CusAccNo, CusTaxNo, CusType, CusState, CusPrice, YsMoney, YfMoney, ClassID, CusNote, IMCode, InputDate,"
        " LastModDate, OperMan) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    static const QStringList banks = {QStringLiteral("工商银行"), QStringLiteral("建设银行"), QStringLiteral("农业银行"),
                                      QStringLiteral("中国银行"), QStringLiteral("招商银行")};
    QSet<QString> seen;
    const QDateTime stamp(m_opt.endDate.addDays(-750), QTime(10, 0));
    int n = 0;
    for (int i = 0; i < customers + suppliers; ++i) {
        const bool supplier = i >= customers;
        Partner p;
        const DemoData::City &city = oneOf(DemoData::cities());
        QString cityShort = QString::fromUtf8(city.city);
        // The city name loses its last character before it prefixes the company name.
        cityShort.chop(1);
        // Up to 50 name draws are tried; if all collide the partner is skipped entirely, so fewer
        // partners than planned can result, while `n` only advances for saved ones and codes
        // K00001 … stay contiguous.
        for (int tries = 0; tries < 50; ++tries) {
            p.name = cityShort + oneOf(DemoData::companyWords()) + oneOf(DemoData::companyTrades())
                + oneOf(DemoData::companySuffixes());
            if (!seen.contains(p.name))
                break;
        }
        if (seen.contains(p.name))
            continue;
        seen.insert(p.name);
        p.code = QStringLiteral("K%1").arg(++n, 5, 10, QLatin1Char('0'));
        p.man = personName();
        p.phone = phone(city);
        p.addr = address(city);
        if (!supplier) {
            // Only customers get a price factor: r below 6 keeps 1, 6 and 7 give 0.98, 8 gives
            // 0.95, anything higher 0.9. Suppliers keep the default Money value.
            const int r = pick(10);
            p.discount = r < 6 ? Money::fromInt(1) : r < 8 ? Money::fromString(u"0.98")
                                                          : r < 9 ? Money::fromString(u"0.95") : Money::fromString(u"0.9");
        }
        // Suppliers go under the second top class's two subclasses, customers under the first
        // top's three, matching the tree passed to classes() above.
        const int classId = supplier ? classIds.at(1).at(pick(2)) : classIds.at(0).at(pick(3));
        const QString fax = chance(300) ? QString::fromUtf8(city.areaCode) + u'-' + QChar(u'2' + pick(7)) + digits(7)
                                        : QString();
        const QVariant stampValue = m_dm.dialect().dateTimeValue(stamp.addSecs(n * 53));
        if (Status s = exec(sql, {p.code, p.name, p.man, p.phone, fax, QString(), QString(), p.addr,
                                   oneOf(banks) + cityShort + oneOf(DemoData::companyWords()) + QStringLiteral("支行"),
                                   QStringLiteral("62") + digits(17), QStringLiteral("91") + digits(16),
                                   QString(), QStringLiteral("启用"), p.discount.toVariant(), Money().toVariant(),
                                   Money().toVariant(), classId, supplier ? QStringLiteral("供应商") : QString(),
                                   IMCode(p.name), stampValue, stampValue, Operator});
            !s)
            return s;
        if (supplier) {
            // Each supplier is tied to a goods top class in turn by its position, wrapping around
            // after the last class.
            m_supplierTop.append(int(m_suppliers.size()) % int(DemoData::goodsClasses().size()));
            m_suppliers.append(p);
        } else {
            m_customers.append(p);
        }
    }
    m_sum.partners = int(m_customers.size() + m_suppliers.size());
    return Status::success();
}

Status Generator::employees()
{
    // Fifteen employees in five departments (6 + 3 + 3 + 2 + 1); departments have no subclasses,
    // so classes() records each department's own id at index 0.
    const QList<QPair<QString, int>> departments = {{QStringLiteral("销售部"), 6}, {QStringLiteral("采购部"), 3},
                                                    {QStringLiteral("仓储部"), 3}, {QStringLiteral("财务部"), 2},
                                                    {QStringLiteral("总经办"), 1}};
    QList<QPair<QString, QStringList>> tree;
    for (const auto &d : departments)
        tree.append({d.first, {}});
    QList<QList<int>> classIds;
    if (Status s = classes(QStringLiteral("ZlEmployeeClass"), tree, &classIds); !s)
        return s;
    const QString sql = QStringLiteral(
        "INSERT INTO ZlEmployee (EmpCode, EmpName, EmpSex, EmpPhone, EmpAddr, EmpInDate, EmpState, IfDefault, ClassID,"
        " EmpNote, IMCode, InputDate, LastModDate, OperMan) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    QSet<QString> seen;
    // Codes follow the employees the set starts with.
    const auto existing = scalar(QStringLiteral("SELECT COUNT(*) FROM ZlEmployee"), {});
    if (!existing)
        return existing.status();
    // Numbering starts after the rows already present, so with one starter employee the first new
    // code is E00002; m_sum.employees therefore includes the starter rows.
    int n = existing.value();
    const DemoData::City &home = DemoData::cities().at(4);
    for (int d = 0; d < departments.size(); ++d) {
        for (int i = 0; i < departments.at(d).second; ++i) {
            QString name;
            // Redraws until the name is unused among the employees made here.
            do
                name = personName();
            while (seen.contains(name));
            seen.insert(name);
            const QString code = QStringLiteral("E%1").arg(++n, 5, 10, QLatin1Char('0'));
            const QDate inDate = m_opt.endDate.addDays(-between(800, 2600));
            const QVariant stampValue = m_dm.dialect().dateTimeValue(QDateTime(inDate, QTime(9, 0)));
            if (Status s = exec(sql, {code, name, chance(500) ? QStringLiteral("男性") : QStringLiteral("女性"),
                                       oneOf(DemoData::mobilePrefixes()) + digits(8), address(home),
                                       m_dm.dialect().dateValue(inDate), QStringLiteral("在职"), 0,
                                       classIds.at(d).at(0), departments.at(d).first, IMCode(name), stampValue,
                                       stampValue, Operator});
                !s)
                return s;
            // Only the first two departments feed the seller and buyer name lists used by later
            // steps; the others exist as master data only.
            if (d == 0)
                m_sellers.append(name);
            else if (d == 1)
                m_buyers.append(name);
        }
    }
    m_sum.employees = n;
    return Status::success();
}

Status Generator::warehousesAndBanks()
{
    const QVariant stamp = m_dm.dialect().dateTimeValue(QDateTime(m_opt.endDate.addDays(-760), QTime(8, 30)));
    const QList<QStringList> warehouses = {
        {QStringLiteral("主仓库"), QStringLiteral("杭州市西湖区文三路88号")},
        {QStringLiteral("二号仓库"), QStringLiteral("杭州市萧山区工业大道256号")},
        {QStringLiteral("门市仓库"), QStringLiteral("杭州市拱墅区人民路17号")}};
    // The default warehouse is [SysSet] DefaultCK (主仓库 from the first run).
    for (int i = 0; i < warehouses.size(); ++i) {
        // Upserting by name makes a starter warehouse with the same name be updated in place
        // rather than duplicated, keeping its id and whatever refers to it; the three ids are kept
        // in list order.
        auto id = upsertByName(
            QStringLiteral("ZlCKInfo"), QStringLiteral("ID"), QStringLiteral("CKName"),
            QStringLiteral("CKName,CKMan,CKLinkMan,CKPhone,CKAddr,CKNote,IfDefault,InputDate,LastDate,OperMan").split(u','),
            {warehouses.at(i).at(0), personName(), personName(), QStringLiteral("0571-8") + digits(7),
             warehouses.at(i).at(1), QString(), 0, stamp, stamp, Operator});
        if (!id)
            return id.status();
        m_warehouses.append(id.value());
    }
    m_sum.warehouses = int(m_warehouses.size());

    const QList<QStringList> banks = {{QStringLiteral("工商银行杭州文三路支行"), QStringLiteral("500000")},
                                      {QStringLiteral("建设银行杭州萧山支行"), QStringLiteral("200000")},
                                      {QStringLiteral("现金"), QStringLiteral("20000")}};
    for (const QStringList &b : banks) {
        // Opening balances are parsed from decimal strings, e.g. "500000" for the first account.
        const Money init = Money::fromString(b.at(1));
        // The cash account gets its name as code and no address, bank accounts a "6222" number of
        // nineteen digits and the city; a starter row named 现金 is updated by the upsert.
        const bool cash = b.at(0) == QStringLiteral("现金");
        const auto id = upsertByName(
            QStringLiteral("ZlBank"), QStringLiteral("iID"), QStringLiteral("BankName"),
            QStringLiteral("BankCode,BankName,BankAddr,BankMan,BankInitMoney,BankMoney,BankNote,InputDate,LastDate,OperMan")
                .split(u','),
            {cash ? b.at(0) : QStringLiteral("6222") + digits(15), b.at(0), cash ? QString() : QStringLiteral("杭州市"),
             // BankMoney holds only what documents moved: the opening amount is BankInitMoney.
             personName(), init.toVariant(), Money().toVariant(), QString(), stamp, stamp, Operator});
        if (!id)
            return id.status();
        // Counts both inserted and updated accounts, so the sum is three whenever all upserts
        // succeed.
        ++m_sum.banks;
    }
    return Status::success();
}

Status Generator::dictionaries()
{
    // Entries the set starts with stay once.
    auto fill = [&](const QString &table, const QString &column, QStringList values) -> Status {
        // Values are sorted first so rows go in a fixed order whatever order the sets or lists
        // held them in.
        values.sort();
        for (const QString &v : values) {
            // A value already present is skipped, so starter entries are not duplicated; this
            // costs one lookup per value.
            const auto there = scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, column), {v});
            if (!there)
                return there.status();
            if (there.value() > 0)
                continue;
            if (Status s = exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(table, column), {v}); !s)
                return s;
        }
        return Status::success();
    };
    if (Status s = fill(QStringLiteral("ZlSpColor"), QStringLiteral("SpColor"), DemoData::colors()); !s)
        return s;
    if (Status s = fill(QStringLiteral("ZlSpPinPai"), QStringLiteral("SpPinPai"), DemoData::brands()); !s)
        return s;
    // The spec and unit sets were filled by goods(), which masterData runs earlier; calling this
    // step first would leave these two lookups without the new entries.
    if (Status s = fill(QStringLiteral("ZlSpKg"), QStringLiteral("SpKg"), QStringList(m_dictSpecs.begin(), m_dictSpecs.end())); !s)
        return s;
    if (Status s = fill(QStringLiteral("ZlDW"), QStringLiteral("DWName"), QStringList(m_dictUnits.begin(), m_dictUnits.end())); !s)
        return s;
    if (Status s = fill(QStringLiteral("ZlMoneyType"), QStringLiteral("MoneyType"),
                        {QStringLiteral("现金"), QStringLiteral("转账"), QStringLiteral("支票"), QStringLiteral("汇款")});
        !s)
        return s;
    if (Status s = fill(QStringLiteral("ZlInOutType"), QStringLiteral("ClassName"),
                        {QStringLiteral("赠品入库"), QStringLiteral("领用出库"), QStringLiteral("报损出库")});
        !s)
        return s;
    // Fee classes are inserted without the existence check that fill() does, each stamped with the
    // same base time.
    for (const QString &fee : {QStringLiteral("运费"), QStringLiteral("房租"), QStringLiteral("水电费"),
                               QStringLiteral("工资"), QStringLiteral("办公费"), QStringLiteral("利息收入"),
                               QStringLiteral("租金收入"), QStringLiteral("服务费收入")})
        if (Status s = exec(QStringLiteral("INSERT INTO ZlFeeClass (FeeName, InputDate, OperMan) VALUES (?, ?, ?)"),
                            {fee, m_dm.dialect().dateTimeValue(QDateTime(m_opt.endDate.addDays(-760), QTime(9, 0))),
                             Operator});
            !s)
            return s;
    // The UPDATE has no WHERE, so every row of ZlCompany receives the demo company's details.
    return exec(QStringLiteral("UPDATE ZlCompany SET CompanyName = ?, CompanyMan = ?, CompanyAddr = ?, CompanyPhone = ?,"
                               " CompanyFax = ?, CompanyEMail = ?, CompanyNote = ?"),
                {QStringLiteral("杭州青禾演示商贸有限公司"), QStringLiteral("林建华"),
                 QStringLiteral("浙江省杭州市西湖区文三路88号"), QStringLiteral("0571-88886666"),
                 QStringLiteral("0571-88886667"), QStringLiteral("demo@qinghe.example"), QStringLiteral("演示账套")});
}

// All master data is written in one transaction: steps run in the listed order and the first
// failure returns before commit, so nothing of the partial master data is committed.
Status Generator::masterData()
{
    Transaction tx(m_dm.ADOCon(), m_dm.dialect());
    if (!tx.isActive())
        return Status::failure(tx.error());
    // The order matters: dictionaries() reads the specs and units collected by goods(), and later
    // steps use the sellers, buyers, warehouses and goods lists filled here.
    for (auto step : {&Generator::goods, &Generator::partners, &Generator::employees, &Generator::warehousesAndBanks,
                      &Generator::dictionaries})
        if (Status s = (this->*step)(); !s)
            return s;
    return tx.commit();
}

} // namespace Demo::detail
