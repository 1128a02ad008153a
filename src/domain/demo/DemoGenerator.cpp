#include "domain/demo/DemoGenerator.h"

#include "core/pinyin/IMCode.h"
#include "data/AccountSetFiles.h"
#include "data/Connection.h"
#include "data/Tdm.h"
#include "data/Transaction.h"
#include "domain/demo/DemoData.h"
#include "domain/documents/DocumentMath.h"
#include "domain/documents/DocumentService.h"
#include "domain/documents/SqlCache.h"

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

namespace Demo {

int ean13CheckDigit(const QString &twelve)
{
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        const int d = twelve.at(i).digitValue();
        sum += (i % 2 == 0) ? d : 3 * d;
    }
    return (10 - sum % 10) % 10;
}

bool isValidEan13(const QString &code)
{
    if (code.size() != 13)
        return false;
    for (const QChar c : code)
        if (!c.isDigit() || c.unicode() > '9')
            return false;
    return ean13CheckDigit(code.left(12)) == code.at(12).digitValue();
}

namespace {

constexpr int Batch = 500;         // documents written per transaction
constexpr int HeaderChunk = 20;    // header rows per INSERT
constexpr int LineChunk = 100;     // line rows per INSERT
const QString Operator = QStringLiteral("超级管理员");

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
    Status checkEmpty();
    Status masterData();
    Status classes(const QString &table, const QList<QPair<QString, QStringList>> &tree, QList<QList<int>> *ids);
    Status goods();
    Status partners();
    Status employees();
    Status warehousesAndBanks();
    Status dictionaries();
    Status documents();
    PlannedDoc plan(qint64 index, const QDate &day);
    Status writeBatch(QList<PlannedDoc> &batch);
    Status insertHeaders(const DocumentKind &kind, const QList<const Document *> &docs);
    Status insertLines(const DocumentKind &kind, const QList<const Document *> &docs);
    Status auditBatch(QList<PlannedDoc> &batch);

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
    qint64 m_done = 0;
    QSet<QString> m_dictSpecs, m_dictUnits;
};

Status Generator::exec(const QString &sql, const QVariantList &values)
{
    auto r = m_sql.exec(sql, values);
    if (!r)
        return Status::failure(r.error());
    r.value()->finish();
    return Status::success();
}

Result<int> Generator::insertReturning(const QString &sql, const QVariantList &values, const QString &idColumn)
{
    auto r = m_sql.exec(sql + QStringLiteral(" RETURNING ") + idColumn, values);
    if (!r)
        return r.status();
    QSqlQuery *q = r.value();
    const int id = q->next() ? q->value(0).toInt() : -1;
    q->finish();
    if (id < 0)
        return Result<int>::failure(QStringLiteral("no id returned"));
    return id;
}

Status Generator::checkEmpty()
{
    for (const char *table : {"ZlSpInfo", "ZlCustom", "ZlEmployee", "CKJH", "SXCH", "StockInfo"}) {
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

    struct Slot { int top, sub, product; };
    QList<Slot> places;
    for (int t = 0; t < tops.size(); ++t)
        for (int s = 0; s < tops.at(t).subClasses.size(); ++s)
            for (int p = 0; p < tops.at(t).subClasses.at(s).products.size(); ++p)
                places.append({t, s, p});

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
        const Slot slot = places.at(int(m_goods.size() + attempts) % places.size());
        const auto &product = tops.at(slot.top).subClasses.at(slot.sub).products.at(slot.product);
        Goods g;
        g.top = slot.top;
        const int brandIndex = pick(int(DemoData::brands().size()));
        g.brand = DemoData::brands().at(brandIndex);
        g.name = g.brand + QString::fromUtf8(product.name);
        g.spec = oneOf(product.specs);
        g.unit = QString::fromUtf8(product.unit);
        if (slot.top == 2 || slot.top == 5 || (slot.top == 1 && slot.sub == 2))
            g.color = oneOf(DemoData::colors());
        const QString key = g.name + u'|' + g.spec + u'|' + g.color;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        const int n = int(m_goods.size()) + 1;
        g.code = QStringLiteral("S%1").arg(n, 5, 10, QLatin1Char('0'));
        const int fen = between(product.minCostFen, product.maxCostFen);
        g.cost = Money::fromRaw(qint64(fen) * 100);
        const int markup = between(115, 145); // percent
        g.outPrice = Money::fromRaw(qint64(std::llround(fen * markup / 1000.0)) * 1000); // to the jiao
        const QString twelve = QStringLiteral("69%1%2").arg(10000 + brandIndex * 397, 5, 10, QLatin1Char('0'))
                                   .arg(n, 5, 10, QLatin1Char('0'));
        const QString barcode = twelve + QString::number(ean13CheckDigit(twelve));
        const bool fast = fen < 2000;
        const QVariant stampValue = m_dm.dialect().dateTimeValue(stamp.addSecs(n * 37));
        if (Status s = exec(sql, {g.code, barcode, g.name, g.spec, g.unit, g.color, g.brand,
                                   classIds.at(slot.top).at(slot.sub), g.cost.toVariant(), g.outPrice.toVariant(),
                                   g.cost.toVariant(), Money().toVariant(), fast ? 20.0 : 2.0, fast ? 2000.0 : 100.0,
                                   QString(), QStringLiteral("启用"), IMCode(g.name), stampValue, stampValue, Operator});
            !s)
            return s;
        m_dictSpecs.insert(g.spec);
        m_dictUnits.insert(g.unit);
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
        cityShort.chop(1);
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
            const int r = pick(10);
            p.discount = r < 6 ? Money::fromInt(1) : r < 8 ? Money::fromString(u"0.98")
                                                          : r < 9 ? Money::fromString(u"0.95") : Money::fromString(u"0.9");
        }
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
    int n = 0;
    const DemoData::City &home = DemoData::cities().at(4);
    for (int d = 0; d < departments.size(); ++d) {
        for (int i = 0; i < departments.at(d).second; ++i) {
            QString name;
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
    for (int i = 0; i < warehouses.size(); ++i) {
        auto id = insertReturning(
            QStringLiteral("INSERT INTO ZlCKInfo (CKName, CKMan, CKLinkMan, CKPhone, CKAddr, CKNote, IfDefault,"
                           " InputDate, LastDate, OperMan) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {warehouses.at(i).at(0), personName(), personName(), QStringLiteral("0571-8") + digits(7),
             warehouses.at(i).at(1), QString(), i == 0 ? 1 : 0, stamp, stamp, Operator},
            QStringLiteral("ID"));
        if (!id)
            return id.status();
        m_warehouses.append(id.value());
    }
    m_sum.warehouses = int(m_warehouses.size());

    const QList<QStringList> banks = {{QStringLiteral("工商银行杭州文三路支行"), QStringLiteral("500000")},
                                      {QStringLiteral("建设银行杭州萧山支行"), QStringLiteral("200000")},
                                      {QStringLiteral("现金"), QStringLiteral("20000")}};
    for (const QStringList &b : banks) {
        const Money init = Money::fromString(b.at(1));
        const bool cash = b.at(0) == QStringLiteral("现金");
        if (Status s = exec(QStringLiteral("INSERT INTO ZlBank (BankCode, BankName, BankAddr, BankMan, BankInitMoney,"
                                           " BankMoney, BankNote, InputDate, LastDate, OperMan)"
                                           " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                            {cash ? QString() : QStringLiteral("6222") + digits(15), b.at(0),
                             cash ? QString() : QStringLiteral("杭州市"), personName(), init.toVariant(),
                             init.toVariant(), QString(), stamp, stamp, Operator});
            !s)
            return s;
        ++m_sum.banks;
    }
    return Status::success();
}

Status Generator::dictionaries()
{
    auto fill = [&](const QString &table, const QString &column, QStringList values) -> Status {
        values.sort();
        for (const QString &v : values)
            if (Status s = exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(table, column), {v}); !s)
                return s;
        return Status::success();
    };
    if (Status s = fill(QStringLiteral("ZlSpColor"), QStringLiteral("SpColor"), DemoData::colors()); !s)
        return s;
    if (Status s = fill(QStringLiteral("ZlSpPinPai"), QStringLiteral("SpPinPai"), DemoData::brands()); !s)
        return s;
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
    for (const QString &fee : {QStringLiteral("运费"), QStringLiteral("房租"), QStringLiteral("水电费"),
                               QStringLiteral("工资"), QStringLiteral("办公费"), QStringLiteral("利息收入")})
        if (Status s = exec(QStringLiteral("INSERT INTO ZlFeeClass (FeeName, InputDate, OperMan) VALUES (?, ?, ?)"),
                            {fee, m_dm.dialect().dateTimeValue(QDateTime(m_opt.endDate.addDays(-760), QTime(9, 0))),
                             Operator});
            !s)
            return s;
    return exec(QStringLiteral("UPDATE ZlCompany SET CompanyName = ?, CompanyMan = ?, CompanyAddr = ?, CompanyPhone = ?,"
                               " CompanyFax = ?, CompanyEMail = ?, CompanyNote = ?"),
                {QStringLiteral("杭州青禾演示商贸有限公司"), QStringLiteral("林建华"),
                 QStringLiteral("浙江省杭州市西湖区文三路88号"), QStringLiteral("0571-88886666"),
                 QStringLiteral("0571-88886667"), QStringLiteral("demo@qinghe.example"), QStringLiteral("演示账套")});
}

Status Generator::masterData()
{
    Transaction tx(m_dm.ADOCon(), m_dm.dialect());
    if (!tx.isActive())
        return Status::failure(tx.error());
    for (auto step : {&Generator::goods, &Generator::partners, &Generator::employees, &Generator::warehousesAndBanks,
                      &Generator::dictionaries})
        if (Status s = (this->*step)(); !s)
            return s;
    return tx.commit();
}

// ---- documents --------------------------------------------------------------

PlannedDoc Generator::plan(qint64 index, const QDate &day)
{
    PlannedDoc p;
    Document &doc = p.doc;
    const qint64 warmUp = std::max<qint64>(20, m_opt.documents / 100);
    const bool purchase = index < warmUp || chance(200);
    doc.kind = purchase ? &DocumentKinds::purchaseReceipt() : &DocumentKinds::salesDelivery();
    doc.dDate = day;
    const int r = pick(100);
    const int wh = r < 60 ? 0 : r < 85 ? 1 : 2;
    doc.ckId = m_warehouses.at(std::min<int>(wh, int(m_warehouses.size()) - 1));
    doc.operMan = Operator;
    const QDateTime entered(day, QTime(8, 30).addSecs(pick(9 * 3600 + 1800)));
    doc.inputDate = entered;
    doc.lastDate = entered;

    // Big customers buy more often: a square law over the list.
    const Partner *partner;
    int supplierIndex = -1;
    if (purchase) {
        supplierIndex = pick(int(m_suppliers.size()));
        partner = &m_suppliers.at(supplierIndex);
        doc.person = oneOf(m_buyers);
    } else {
        const double u = m_rng.generateDouble();
        partner = &m_customers.at(std::min<int>(int(u * u * m_customers.size()), int(m_customers.size()) - 1));
        doc.person = oneOf(m_sellers);
    }
    doc.unitCode = partner->code;
    doc.theUnit = partner->name;
    doc.unitAddr = partner->addr;
    doc.unitPhone = partner->phone;
    doc.unitMan = partner->man;
    static const QStringList notes = {QString(), QString(), QString(), QString(), QStringLiteral("月结"),
                                      QStringLiteral("送货上门"), QStringLiteral("客户自提"), QStringLiteral("加急")};
    doc.notes = {oneOf(notes)};
    doc.moneyType = oneOf(QList<QString>{QStringLiteral("现金"), QStringLiteral("转账"), QStringLiteral("转账"),
                                         QStringLiteral("支票")});
    if (chance(200))
        doc.fpCode = QStringLiteral("NO.") + digits(8);

    const int lineCount = purchase ? between(3, 10) : between(1, 8);
    QSet<int> used;
    const QList<int> &pool = purchase ? m_goodsByTop.at(m_supplierTop.at(supplierIndex)) : QList<int>();
    for (int l = 0; l < lineCount; ++l) {
        int g = -1;
        if (purchase) {
            // Restock what runs short: the emptiest of three candidates.
            qint64 best = 0;
            for (int t = 0; t < 3; ++t) {
                const int c = pool.isEmpty() ? pick(int(m_goods.size())) : pool.at(pick(int(pool.size())));
                const qint64 onHand = m_stock.value(qint64(wh) * 100000 + c);
                if (!used.contains(c) && (g < 0 || onHand < best)) {
                    g = c;
                    best = onHand;
                }
            }
        } else {
            for (int t = 0; t < 8 && g < 0; ++t) {
                const int c = pick(int(m_goods.size()));
                if (!used.contains(c) && m_stock.value(qint64(wh) * 100000 + c) > 0)
                    g = c;
            }
        }
        if (g < 0 || used.contains(g))
            continue;
        used.insert(g);
        const Goods &goods = m_goods.at(g);
        const bool dear = goods.cost > Money::fromInt(100);
        qint64 &onHand = m_stock[qint64(wh) * 100000 + g];
        qint64 qty;
        DocumentLine line;
        if (purchase) {
            qty = dear ? between(2, 20) : between(2, 20) * 5;
            const qint64 fen = goods.cost.raw() / 100;
            line.spPrice = Money::fromRaw((fen * between(95, 105) / 100) * 100);
            line.jk = chance(900) ? Money::fromInt(1) : Money::fromString(u"0.98");
            onHand += qty;
        } else {
            qty = std::min<qint64>(onHand, dear ? between(1, 3) : between(1, 24));
            line.spPrice = goods.outPrice;
            line.jk = partner->discount;
            onHand -= qty;
        }
        line.sh = int(doc.lines.size()) + 1;
        line.spCode = goods.code;
        line.spName = goods.name;
        line.spKg = goods.spec;
        line.spDw = goods.unit;
        line.spColor = goods.color;
        line.spQty = Money::fromInt(qty);
        if (!purchase && chance(100))
            line.spNote = QStringLiteral("赠品另送");
        DocumentMath::computeLine(line, m_dm.settings());
        doc.lines.append(line);
    }
    if (doc.lines.isEmpty()) {
        // Nothing on hand to sell: a small purchase of the first goods instead.
        const int g = pick(int(m_goods.size()));
        const Goods &goods = m_goods.at(g);
        doc.kind = &DocumentKinds::purchaseReceipt();
        doc.person = oneOf(m_buyers);
        const Partner &s = m_suppliers.at(pick(int(m_suppliers.size())));
        doc.unitCode = s.code;
        doc.theUnit = s.name;
        doc.unitAddr = s.addr;
        doc.unitPhone = s.phone;
        doc.unitMan = s.man;
        DocumentLine line;
        line.sh = 1;
        line.spCode = goods.code;
        line.spName = goods.name;
        line.spKg = goods.spec;
        line.spDw = goods.unit;
        line.spColor = goods.color;
        line.spQty = Money::fromInt(10);
        line.spPrice = goods.cost;
        line.jk = Money::fromInt(1);
        DocumentMath::computeLine(line, m_dm.settings());
        doc.lines.append(line);
        m_stock[qint64(wh) * 100000 + g] += 10;
    }
    DocumentMath::computeTotals(doc);
    // Odd fen and jiao left off now and then ("抹零").
    if (doc.kind == &DocumentKinds::salesDelivery() && chance(80))
        doc.notGetMoney = Money::fromRaw(doc.billMoney.raw() % Money::Scale);

    p.today = day == QDate::currentDate();
    const qint64 daysOld = day.daysTo(m_opt.endDate);
    p.audit = !(daysOld < 7 && chance(350));
    p.cancelAndAgain = p.audit && chance(2);
    if (!p.today) {
        const QString stem = doc.kind->prefix + day.toString(QStringLiteral("yyyyMMdd"));
        const int seq = ++m_sequence[stem];
        doc.billCode = stem + QStringLiteral("-%1").arg(seq, 5, 10, QLatin1Char('0'));
    }
    return p;
}

Status Generator::insertHeaders(const DocumentKind &kind, const QList<const Document *> &docs)
{
    static const QStringList columns = {
        QStringLiteral("BillCode"), QStringLiteral("dDate"), QString(), QString(), QStringLiteral("IsSH"),
        QStringLiteral("IsPrint"), QStringLiteral("OperMan"), QStringLiteral("InputDate"), QStringLiteral("LastDate"),
        QStringLiteral("UnitCode"), QStringLiteral("TheUnit"), QStringLiteral("UnitAddr"), QStringLiteral("UnitPhone"),
        QStringLiteral("UnitMan"), QStringLiteral("CKid"), QStringLiteral("BillQty"), QStringLiteral("BillMoney"),
        QStringLiteral("NotGetMoney"), QStringLiteral("GetedMoney"), QStringLiteral("IsOver"),
        QStringLiteral("DBillCode"), QStringLiteral("MoneyType"), QStringLiteral("IsFp"), QStringLiteral("FpCode")};
    QStringList names = columns;
    names[2] = kind.personColumn;
    names[3] = kind.remarkColumn();
    const Dialect dialect = m_dm.dialect();
    for (qsizetype from = 0; from < docs.size(); from += HeaderChunk) {
        const int n = int(std::min<qsizetype>(HeaderChunk, docs.size() - from));
        QVariantList v;
        v.reserve(n * names.size());
        for (int i = 0; i < n; ++i) {
            const Document &d = *docs.at(from + i);
            v << d.billCode << dialect.dateValue(d.dDate) << d.person << d.remark() << 0 << 0 << d.operMan
              << dialect.dateTimeValue(d.inputDate) << dialect.dateTimeValue(d.lastDate) << d.unitCode << d.theUnit
              << d.unitAddr << d.unitPhone << d.unitMan << d.ckId << d.billQty.toVariant() << d.billMoney.toVariant()
              << d.notGetMoney.toVariant() << Money().toVariant() << 0 << d.dBillCode << d.moneyType
              << (d.isFp() ? 1 : 0) << d.fpCode;
        }
        if (Status s = exec(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                .arg(kind.code, names.join(QStringLiteral(", ")),
                                     SqlCache::rowsOfPlaceholders(n, QStringList(names.size(), QString()))),
                            v);
            !s)
            return s;
    }
    return Status::success();
}

Status Generator::insertLines(const DocumentKind &kind, const QList<const Document *> &docs)
{
    static const QStringList names = {
        QStringLiteral("BillCode"), QStringLiteral("SH"), QStringLiteral("SpCode"), QStringLiteral("SpName"),
        QStringLiteral("SpKg"), QStringLiteral("SpDw"), QStringLiteral("SpColor"), QStringLiteral("SpQty"),
        QStringLiteral("SpPrice"), QStringLiteral("JK"), QStringLiteral("JKPrice"), QStringLiteral("SpMoney"),
        QStringLiteral("SpNote")};
    QList<QPair<const Document *, const DocumentLine *>> lines;
    for (const Document *d : docs)
        for (const DocumentLine &l : d->lines)
            lines.append({d, &l});
    for (qsizetype from = 0; from < lines.size(); from += LineChunk) {
        const int n = int(std::min<qsizetype>(LineChunk, lines.size() - from));
        QVariantList v;
        v.reserve(n * names.size());
        for (int i = 0; i < n; ++i) {
            const Document &d = *lines.at(from + i).first;
            const DocumentLine &l = *lines.at(from + i).second;
            v << d.billCode << l.sh << l.spCode << l.spName << l.spKg << l.spDw << l.spColor << l.qty().toVariant()
              << l.price().toVariant() << l.discount().toVariant() << l.discountedPrice().toVariant()
              << l.amount().toVariant() << l.spNote;
        }
        if (Status s = exec(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                .arg(kind.linesTable, names.join(QStringLiteral(", ")),
                                     SqlCache::rowsOfPlaceholders(n, QStringList(names.size(), QString()))),
                            v);
            !s)
            return s;
        m_sum.lines += n;
    }
    return Status::success();
}

Status Generator::writeBatch(QList<PlannedDoc> &batch)
{
    QList<const Document *> receipts, deliveries;
    for (const PlannedDoc &p : batch) {
        if (p.today)
            continue;
        (p.doc.kind == &DocumentKinds::purchaseReceipt() ? receipts : deliveries).append(&p.doc);
    }
    if (!receipts.isEmpty() || !deliveries.isEmpty()) {
        Transaction tx(m_dm.ADOCon(), m_dm.dialect());
        if (!tx.isActive())
            return Status::failure(tx.error());
        for (const auto &[kind, docs] : {std::pair{&DocumentKinds::purchaseReceipt(), receipts},
                                         std::pair{&DocumentKinds::salesDelivery(), deliveries}}) {
            if (docs.isEmpty())
                continue;
            if (Status s = insertHeaders(*kind, docs); !s)
                return s;
            if (Status s = insertLines(*kind, docs); !s)
                return s;
        }
        if (Status s = tx.commit(); !s)
            return s;
    }
    return auditBatch(batch);
}

Status Generator::auditBatch(QList<PlannedDoc> &batch)
{
    for (PlannedDoc &p : batch) {
        const DocumentKind &kind = *p.doc.kind;
        if (p.today) {
            // Today's documents go through the entry form's own save.
            if (p.audit) {
                const SaveAuditResult r = m_service.saveNewAndAudit(p.doc, Operator);
                if (!r.save.ok())
                    return Status::failure(r.save.message);
                if (!r.audit.ok())
                    return Status::failure(r.audit.message);
            } else if (DocResult r = m_service.saveNew(p.doc); !r.ok()) {
                return Status::failure(r.message);
            }
            m_sum.lines += p.doc.lines.size();
        } else if (p.audit) {
            if (DocResult r = m_service.audit(kind, p.doc.billCode, Operator); !r.ok())
                return Status::failure(QStringLiteral("%1: %2").arg(p.doc.billCode, r.message));
        }
        if (p.audit && p.cancelAndAgain) {
            if (DocResult r = m_service.cancel(kind, p.doc.billCode, Operator); !r.ok())
                return Status::failure(QStringLiteral("%1: %2").arg(p.doc.billCode, r.message));
            if (DocResult r = m_service.audit(kind, p.doc.billCode, Operator); !r.ok())
                return Status::failure(QStringLiteral("%1: %2").arg(p.doc.billCode, r.message));
            ++m_sum.cancelled;
        }
        if (p.audit)
            ++m_sum.audited;
        ++m_sum.documents;
        ++m_done;
        if (m_progress)
            m_progress(m_done, m_opt.documents);
    }
    return Status::success();
}

Status Generator::documents()
{
    const QDate first = m_opt.endDate.addDays(-729);
    QList<PlannedDoc> batch;
    batch.reserve(Batch);
    for (qint64 i = 0; i < m_opt.documents; ++i) {
        const QDate day = first.addDays(i * 730 / m_opt.documents);
        batch.append(plan(i, day));
        if (batch.size() >= Batch) {
            if (Status s = writeBatch(batch); !s)
                return s;
            batch.clear();
        }
    }
    if (!batch.isEmpty())
        return writeBatch(batch);
    return Status::success();
}

Result<Summary> Generator::run()
{
    QElapsedTimer timer;
    timer.start();
    if (m_opt.documents < 0)
        return Result<Summary>::failure(QStringLiteral("单据数量不能为负数。"));
    if (!m_opt.endDate.isValid())
        m_opt.endDate = QDate::currentDate();
    if (m_dm.appState().OperatorName.isEmpty())
        m_dm.appState().OperatorName = Operator;
    if (Status s = checkEmpty(); !s)
        return s;
    const bool sqlite = m_dm.dialect().isSQLite();
    if (m_opt.fastWrites)
        m_sql.execFixed(sqlite ? QStringLiteral("PRAGMA synchronous=OFF") : QStringLiteral("SET synchronous_commit TO off"));
    if (sqlite)
        m_sql.execFixed(QStringLiteral("PRAGMA cache_size=-65536"));
    Status s = masterData();
    if (s)
        s = documents();
    if (m_opt.fastWrites)
        m_sql.execFixed(sqlite ? QStringLiteral("PRAGMA synchronous=FULL") : QStringLiteral("RESET synchronous_commit"));
    if (!s)
        return s;
    // Fresh statistics for the planner, and the log folded into the file.
    m_sql.execFixed(QStringLiteral("ANALYZE"));
    if (sqlite)
        m_sql.execFixed(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    m_sum.milliseconds = timer.elapsed();
    return m_sum;
}

Status registerInList(const QString &appPath, const QString &name)
{
    const QString list = AccountSetFiles::listPath(appPath);
    if (!QFileInfo::exists(list))
        return Status::success();
    Connection con;
    if (Status s = con.open(ConnectionConfig::sqliteFile(list)); !s)
        return s;
    QSqlQuery q(con.database());
    q.prepare(QStringLiteral("SELECT DBName FROM MultiDBTable WHERE DBName = ?"));
    q.addBindValue(name);
    if (!q.exec())
        return Status::failure(q.lastError().text());
    if (q.next())
        return Status::success();
    q.prepare(QStringLiteral("INSERT INTO MultiDBTable (DBName, DBData, DBPwd, DBNote) VALUES (?, ?, '', ?)"));
    q.addBindValue(name);
    q.addBindValue(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    q.addBindValue(QStringLiteral("演示数据"));
    if (!q.exec())
        return Status::failure(q.lastError().text());
    return Status::success();
}

void removeSetFiles(const QString &path)
{
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QString::fromLatin1(suffix));
}

} // namespace

Result<Summary> generate(Tdm &dm, const Options &options, const Progress &progress)
{
    Generator g(dm, options, progress);
    return g.run();
}

Result<Summary> createSet(const StartOptions &start, const QString &setName, const Options &options,
                          const Progress &progress)
{
    StartOptions s = start;
    s.accountSet = setName.trimmed().isEmpty() ? SetName : setName.trimmed();
    QString createdFile;
    Result<Summary> result = Result<Summary>::failure(QString());
    {
        Tdm dm;
        if (Status st = StartUp::prepareHome(dm, s); !st)
            return st;
        if (s.pgConnInfo.isEmpty()) {
            const QString path = AccountSetFiles::accountSetPath(dm.appState().AppPath, s.accountSet);
            if (QFileInfo::exists(path))
                return Result<Summary>::failure(
                    QStringLiteral("账套“%1”已存在，不会覆盖：%2").arg(s.accountSet, path));
            if (Status st = AccountSetFiles::createFromTemplate(dm.appState().AppPath, s.accountSet); !st)
                return st;
            createdFile = path;
        } else if (Status st = AccountSetFiles::initPostgres(ConnectionConfig::fromConnInfo(s.pgConnInfo)); !st) {
            return st;
        }
        if (Status st = StartUp::openAccountSet(dm, s); !st) {
            result = st;
        } else {
            dm.appState().OperatorName = Operator;
            result = generate(dm, options, progress);
        }
        dm.close();
        if (result && !createdFile.isEmpty())
            if (Status st = registerInList(dm.appState().AppPath, s.accountSet); !st)
                result = st;
    }
    if (!result && !createdFile.isEmpty())
        removeSetFiles(createdFile);
    return result;
}

Status ensureSet(const StartOptions &start, qint64 documents)
{
    if (start.pgConnInfo.isEmpty()) {
        Tdm dm;
        StartOptions s = start;
        s.accountSet = SetName;
        if (Status st = StartUp::prepareHome(dm, s); !st)
            return st;
        if (QFileInfo::exists(AccountSetFiles::accountSetPath(dm.appState().AppPath, SetName)))
            return Status::success();
    }
    Options options;
    options.documents = documents;
    auto r = createSet(start, SetName, options);
    // A PostgreSQL database that already holds the demo data is used as it is.
    if (!r && !start.pgConnInfo.isEmpty() && r.error().contains(QStringLiteral("账套中已有数据")))
        return Status::success();
    return r.status();
}

} // namespace Demo
