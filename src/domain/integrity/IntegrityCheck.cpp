#include "domain/integrity/IntegrityCheck.h"

#include "data/Connection.h"
#include "data/schema/SchemaDef.h"
#include "domain/documents/Document.h"
#include "domain/documents/PostingRule.h"
#include "domain/documents/StockEffect.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

#include <algorithm>

namespace Integrity {

QString Finding::line() const
{
    QString s = QStringLiteral("[%1] %2").arg(category, table);
    if (!key.isEmpty())
        s += u' ' + key;
    return s + QStringLiteral(": ") + text;
}

namespace {

constexpr int JournalChunk = 5000;
constexpr int InChunk = 500;

using Key = QPair<int, QString>;

QString keyText(const Key &k) { return QStringLiteral("仓库%1/%2").arg(k.first).arg(k.second); }

class Checker
{
public:
    Checker(QSqlDatabase db, const Dialect &dialect, const Progress &progress, bool snapshot)
        : m_db(std::move(db)), m_dialect(dialect), m_progress(progress), m_snapshot(snapshot)
    {
    }

    Result<Report> run();

private:
    struct LegacyDoc
    {
        QDateTime date;
        QDateTime input;
        QString billCode;
        const DocumentKind *kind;
    };

    Result<QSqlQuery> query(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            return Result<QSqlQuery>::failure(q.lastError().text() + QStringLiteral(" (") + sql + u')');
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        if (!q.exec())
            return Result<QSqlQuery>::failure(q.lastError().text() + QStringLiteral(" (") + sql + u')');
        return q;
    }
    void find(const QString &category, const QString &table, const QString &key, const QString &text)
    {
        m_report.findings.append({category, table, key, text});
    }
    void progress(const QString &stage, qint64 done, qint64 total)
    {
        if (m_progress)
            m_progress(stage, done, total);
    }

    Status documents(const DocumentKind &kind);
    Status duplicateNumbers();
    Status auditState(const DocumentKind &kind);
    Status replay();
    Status replayDocuments(const QList<QPair<const DocumentKind *, QString>> &order, const QList<int> &actions);
    Result<QHash<QString, Document>> load(const DocumentKind &kind, const QStringList &codes);
    Status compareStock();

    QSqlDatabase m_db;
    Dialect m_dialect;
    Progress m_progress;
    bool m_snapshot;
    Report m_report;
    QList<LegacyDoc> m_legacy;
    QMap<Key, StockState> m_state;
    qint64 m_missingDocs = 0;
};

bool tableExists(const QString &name) { return Schema::findTable(name) != nullptr; }

// ---- documents and lines ----------------------------------------------------

Status Checker::documents(const DocumentKind &kind)
{
    if (!tableExists(kind.code) || !tableExists(kind.linesTable))
        return Status::success();
    const bool qty = kind.hasColumn(QStringLiteral("BillQty")) && kind.hasLineColumn(QStringLiteral("SpQty"));
    const bool money = kind.hasColumn(QStringLiteral("BillMoney")) && kind.hasLineColumn(QStringLiteral("SpMoney"));
    const bool goods = kind.hasLineColumn(QStringLiteral("SpCode")) && kind.hasColumn(QStringLiteral("BillQty"));

    // Headers with the sums of their lines.
    {
        const QString sql = QStringLiteral(
            "SELECT h.BillCode, %1, %2, s.n, %3, %4 FROM %5 h LEFT JOIN (SELECT BillCode, COUNT(*) AS n%6%7 FROM %8"
            " GROUP BY BillCode) s ON s.BillCode = h.BillCode")
            .arg(qty ? QStringLiteral("h.BillQty") : QStringLiteral("NULL"),
                 money ? QStringLiteral("h.BillMoney") : QStringLiteral("NULL"),
                 qty ? QStringLiteral("s.q") : QStringLiteral("NULL"),
                 money ? QStringLiteral("s.m") : QStringLiteral("NULL"), kind.code,
                 qty ? QStringLiteral(", SUM(SpQty) AS q") : QString(),
                 money ? QStringLiteral(", SUM(SpMoney) AS m") : QString(), kind.linesTable);
        auto r = query(sql);
        if (!r)
            return r.status();
        QSqlQuery &q = r.value();
        while (q.next()) {
            ++m_report.documents;
            const QString code = q.value(0).toString().trimmed();
            const qint64 lines = q.value(3).isNull() ? 0 : q.value(3).toLongLong();
            m_report.lines += lines;
            if (!code.startsWith(kind.prefix))
                find(QStringLiteral("编号前缀"), kind.code, code,
                     QStringLiteral("编号不以本类单据的前缀 %1 开头").arg(kind.prefix));
            if (goods && lines == 0)
                find(QStringLiteral("无明细"), kind.code, code, QStringLiteral("单据没有任何明细行"));
            if (qty) {
                const Money header = Money::fromVariant(q.value(1));
                const Money sum = Money::fromVariant(q.value(4));
                if (header != sum)
                    find(QStringLiteral("单据数量"), kind.code, code,
                         QStringLiteral("BillQty = %1，明细数量合计 = %2").arg(header.toString(-1), sum.toString(-1)));
            }
            if (money) {
                const Money header = Money::fromVariant(q.value(2));
                const Money sum = Money::fromVariant(q.value(5));
                if (header != sum)
                    find(QStringLiteral("单据金额"), kind.code, code,
                         QStringLiteral("BillMoney = %1，明细金额合计 = %2").arg(header.toString(-1), sum.toString(-1)));
            }
        }
    }
    // Lines without a header.
    {
        auto r = query(QStringLiteral("SELECT l.BillCode, COUNT(*) FROM %1 l WHERE NOT EXISTS"
                                      " (SELECT 1 FROM %2 h WHERE h.BillCode = l.BillCode) GROUP BY l.BillCode"
                                      " ORDER BY l.BillCode")
                           .arg(kind.linesTable, kind.code));
        if (!r)
            return r.status();
        while (r.value().next())
            find(QStringLiteral("孤立明细"), kind.linesTable, r.value().value(0).toString().trimmed(),
                 QStringLiteral("%1 行明细没有对应的单据").arg(r.value().value(1).toLongLong()));
    }
    // One line number twice in a document.
    if (kind.hasLineColumn(QStringLiteral("SH"))) {
        auto r = query(QStringLiteral("SELECT BillCode, SH, COUNT(*) FROM %1 GROUP BY BillCode, SH HAVING COUNT(*) > 1"
                                      " ORDER BY BillCode, SH")
                           .arg(kind.linesTable));
        if (!r)
            return r.status();
        while (r.value().next())
            find(QStringLiteral("明细序号重复"), kind.linesTable, r.value().value(0).toString().trimmed(),
                 QStringLiteral("序号 %1 出现 %2 次").arg(r.value().value(1).toString()).arg(r.value().value(2).toLongLong()));
    }
    return Status::success();
}

Status Checker::duplicateNumbers()
{
    QStringList parts;
    for (const DocumentKind &k : DocumentKinds::all())
        if (tableExists(k.code))
            parts.append(QStringLiteral("SELECT BillCode FROM %1").arg(k.code));
    if (parts.isEmpty())
        return Status::success();
    auto r = query(QStringLiteral("SELECT BillCode, COUNT(*) FROM (%1) a GROUP BY BillCode HAVING COUNT(*) > 1"
                                  " ORDER BY BillCode")
                       .arg(parts.join(QStringLiteral(" UNION ALL "))));
    if (!r)
        return r.status();
    QList<QPair<QString, qint64>> duplicates;
    while (r.value().next())
        duplicates.append({r.value().value(0).toString().trimmed(), r.value().value(1).toLongLong()});
    r.value().finish();
    for (const auto &[code, times] : duplicates) {
        QStringList tables;
        for (const DocumentKind &k : DocumentKinds::all()) {
            auto t = query(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BillCode = ?").arg(k.code), {code});
            if (t && t.value().next() && t.value().value(0).toLongLong() > 0)
                tables.append(k.code);
        }
        find(QStringLiteral("编号重复"), tables.join(u','), code, QStringLiteral("同一编号被使用 %1 次").arg(times));
    }
    return Status::success();
}

// ---- audit state --------------------------------------------------------------

Status Checker::auditState(const DocumentKind &kind)
{
    if (!kind.posting || !tableExists(kind.code))
        return Status::success();
    {
        auto r = query(QStringLiteral("SELECT h.BillCode, h.IsSH, j.n, j.s, h.dDate, h.InputDate FROM %1 h LEFT JOIN"
                                      " (SELECT BillCode, COUNT(*) AS n, SUM(Action) AS s FROM AuditJournal"
                                      " WHERE TableName = ? GROUP BY BillCode) j ON j.BillCode = h.BillCode"
                                      " WHERE h.IsSH <> 0 OR j.n IS NOT NULL")
                           .arg(kind.code),
                       {kind.code});
        if (!r)
            return r.status();
        QSqlQuery &q = r.value();
        while (q.next()) {
            const QString code = q.value(0).toString().trimmed();
            const bool audited = q.value(1).toInt() != 0;
            if (q.value(2).isNull()) { // audited without any journal row
                m_legacy.append({Dialect::dateTimeFromDb(q.value(4)), Dialect::dateTimeFromDb(q.value(5)), code, &kind});
                continue;
            }
            const qint64 net = q.value(3).toLongLong();
            if (net != 0 && net != 1)
                find(QStringLiteral("审核记录"), kind.code, code,
                     QStringLiteral("审核记录不成对：审核与去审相抵后为 %1").arg(net));
            else if (audited && net != 1)
                find(QStringLiteral("审核记录"), kind.code, code, QStringLiteral("单据已审核，但审核记录的最后一次是去审"));
            else if (!audited && net == 1)
                find(QStringLiteral("审核记录"), kind.code, code, QStringLiteral("单据未审核，但审核记录为已审核"));
        }
    }
    // Journal rows of documents no longer stored.
    auto r = query(QStringLiteral("SELECT j.BillCode, SUM(j.Action) FROM AuditJournal j WHERE j.TableName = ? AND NOT EXISTS"
                                  " (SELECT 1 FROM %1 h WHERE h.BillCode = j.BillCode) GROUP BY j.BillCode"
                                  " ORDER BY j.BillCode")
                       .arg(kind.code),
                   {kind.code});
    if (!r)
        return r.status();
    while (r.value().next()) {
        const QString code = r.value().value(0).toString().trimmed();
        if (r.value().value(1).toLongLong() != 0)
            find(QStringLiteral("审核记录"), kind.code, code, QStringLiteral("已审核的单据不存在（被删除）"));
        else
            ++m_missingDocs;
    }
    return Status::success();
}

// ---- replay -------------------------------------------------------------------

Result<QHash<QString, Document>> Checker::load(const DocumentKind &kind, const QStringList &codes)
{
    QHash<QString, Document> docs;
    static const QStringList headerKnown = {
        QStringLiteral("billcode"), QStringLiteral("ddate"), QStringLiteral("unitcode"), QStringLiteral("theunit"),
        QStringLiteral("unitaddr"), QStringLiteral("unitphone"), QStringLiteral("unitman"), QStringLiteral("ckid"),
        QStringLiteral("billqty"), QStringLiteral("billmoney"), QStringLiteral("notgetmoney"),
        QStringLiteral("getedmoney"), QStringLiteral("dbillcode"), QStringLiteral("moneytype"), QStringLiteral("fpcode"),
        QStringLiteral("issh"), QStringLiteral("shman"), QStringLiteral("operman"), QStringLiteral("inputdate"),
        QStringLiteral("lastdate")};
    static const QStringList lineKnown = {
        QStringLiteral("billcode"), QStringLiteral("sh"), QStringLiteral("spcode"), QStringLiteral("spname"),
        QStringLiteral("spkg"), QStringLiteral("spdw"), QStringLiteral("spcolor"), QStringLiteral("spqty"),
        QStringLiteral("spprice"), QStringLiteral("jk"), QStringLiteral("jkprice"), QStringLiteral("spmoney"),
        QStringLiteral("spnote")};
    auto optionalMoney = [](const QVariant &v) -> std::optional<Money> {
        if (v.isNull())
            return std::nullopt;
        return Money::fromVariant(v);
    };
    for (qsizetype from = 0; from < codes.size(); from += InChunk) {
        const QStringList part = codes.mid(from, InChunk);
        QVariantList binds(part.cbegin(), part.cend());
        const QString marks = QStringList(part.size(), QStringLiteral("?")).join(QStringLiteral(", "));
        {
            auto r = query(QStringLiteral("SELECT * FROM %1 WHERE BillCode IN (%2)").arg(kind.code, marks), binds);
            if (!r)
                return r.status();
            QSqlQuery &q = r.value();
            const QSqlRecord rec = q.record();
            auto at = [&](const char *column) { return rec.indexOf(QLatin1String(column)); };
            const int iCode = at("BillCode"), iDate = at("dDate"), iCk = at("CKid"), iD = at("DBillCode"),
                      iUnit = at("UnitCode"), iQty = at("BillQty"), iMoney = at("BillMoney");
            QList<int> extra;
            for (int i = 0; i < rec.count(); ++i)
                if (!headerKnown.contains(rec.fieldName(i).toLower()))
                    extra.append(i);
            while (q.next()) {
                Document d;
                d.kind = &kind;
                d.billCode = q.value(iCode).toString().trimmed();
                if (iDate >= 0)
                    d.dDate = Dialect::dateTimeFromDb(q.value(iDate)).date();
                d.ckId = (iCk < 0 || q.value(iCk).isNull()) ? -1 : q.value(iCk).toInt();
                if (iD >= 0)
                    d.dBillCode = q.value(iD).toString().trimmed();
                if (iUnit >= 0)
                    d.unitCode = q.value(iUnit).toString().trimmed();
                if (iQty >= 0)
                    d.billQty = Money::fromVariant(q.value(iQty));
                if (iMoney >= 0)
                    d.billMoney = Money::fromVariant(q.value(iMoney));
                for (int i : extra)
                    d.extra.insert(rec.fieldName(i), q.value(i));
                docs.insert(d.billCode, d);
            }
        }
        auto r = query(QStringLiteral("SELECT * FROM %1 WHERE BillCode IN (%2) ORDER BY BillCode, SH").arg(kind.linesTable, marks),
                       binds);
        if (!r)
            return r.status();
        QSqlQuery &q = r.value();
        const QSqlRecord rec = q.record();
        auto at = [&](const char *column) { return rec.indexOf(QLatin1String(column)); };
        const int iCode = at("BillCode"), iSh = at("SH"), iSp = at("SpCode"), iName = at("SpName"), iKg = at("SpKg"),
                  iDw = at("SpDw"), iColor = at("SpColor"), iQty = at("SpQty"), iPrice = at("SpPrice"), iJk = at("JK"),
                  iJkPrice = at("JKPrice"), iMoney = at("SpMoney");
        QList<int> extra;
        for (int i = 0; i < rec.count(); ++i)
            if (!lineKnown.contains(rec.fieldName(i).toLower()))
                extra.append(i);
        auto text = [&](int i) { return i >= 0 ? q.value(i).toString().trimmed() : QString(); };
        auto number = [&](int i) { return i >= 0 ? optionalMoney(q.value(i)) : std::nullopt; };
        while (q.next()) {
            auto it = docs.find(q.value(iCode).toString().trimmed());
            if (it == docs.end())
                continue;
            DocumentLine l;
            l.sh = iSh >= 0 ? q.value(iSh).toInt() : 0;
            l.spCode = text(iSp);
            l.spName = text(iName);
            l.spKg = text(iKg);
            l.spDw = text(iDw);
            l.spColor = text(iColor);
            l.spQty = number(iQty);
            l.spPrice = number(iPrice);
            l.jk = number(iJk);
            l.jkPrice = number(iJkPrice);
            l.spMoney = number(iMoney);
            for (int i : extra)
                l.extra.insert(rec.fieldName(i), q.value(i));
            it->lines.append(l);
        }
    }
    return docs;
}

Status Checker::replayDocuments(const QList<QPair<const DocumentKind *, QString>> &order, const QList<int> &actions)
{
    QHash<const DocumentKind *, QStringList> wanted;
    for (const auto &[kind, code] : order)
        if (!wanted[kind].contains(code))
            wanted[kind].append(code);
    QHash<const DocumentKind *, QHash<QString, Document>> loaded;
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        auto docs = load(*it.key(), it.value());
        if (!docs)
            return docs.status();
        loaded.insert(it.key(), docs.value());
    }
    for (int i = 0; i < order.size(); ++i) {
        const DocumentKind *kind = order.at(i).first;
        auto found = loaded[kind].constFind(order.at(i).second);
        if (found == loaded[kind].cend())
            continue; // deleted after its cancel: counted by auditState()
        const PostingDirection direction = actions.at(i) > 0 ? PostingDirection::Audit : PostingDirection::Cancel;
        for (const StockEffect &e : kind->posting->stockEffects(*found, direction)) {
            StockState &s = m_state[{e.warehouse, e.spCode}];
            s = StockMath::apply(s, e);
        }
        ++m_report.replayed;
    }
    return Status::success();
}

Status Checker::replay()
{
    // Audited before the journal was kept: in date order first.
    std::sort(m_legacy.begin(), m_legacy.end(), [](const LegacyDoc &a, const LegacyDoc &b) {
        return std::tie(a.date, a.input, a.billCode) < std::tie(b.date, b.input, b.billCode);
    });
    if (!m_legacy.isEmpty())
        m_report.notes.append(QStringLiteral("%1 张已审核单据没有审核记录，按单据日期顺序重放").arg(m_legacy.size()));
    for (qsizetype from = 0; from < m_legacy.size(); from += JournalChunk) {
        QList<QPair<const DocumentKind *, QString>> order;
        QList<int> actions;
        for (qsizetype i = from; i < std::min<qsizetype>(from + JournalChunk, m_legacy.size()); ++i) {
            order.append({m_legacy.at(i).kind, m_legacy.at(i).billCode});
            actions.append(1);
        }
        if (Status s = replayDocuments(order, actions); !s)
            return s;
    }

    qint64 total = 0;
    {
        auto r = query(QStringLiteral("SELECT COUNT(*) FROM AuditJournal"));
        if (!r)
            return r.status();
        if (r.value().next())
            total = r.value().value(0).toLongLong();
    }
    qint64 lastId = -1;
    for (;;) {
        QList<QPair<const DocumentKind *, QString>> order;
        QList<int> actions;
        {
            auto r = query(QStringLiteral("SELECT ID, TableName, BillCode, Action FROM AuditJournal WHERE ID > ? ORDER BY ID%1")
                               .arg(m_dialect.limit(JournalChunk)),
                           {lastId});
            if (!r)
                return r.status();
            QSqlQuery &q = r.value();
            while (q.next()) {
                lastId = q.value(0).toLongLong();
                ++m_report.journalRows;
                const QString table = q.value(1).toString().trimmed();
                const DocumentKind *kind = DocumentKinds::find(table);
                if (!kind || !kind->posting) {
                    find(QStringLiteral("审核记录"), table, q.value(2).toString().trimmed(),
                         QStringLiteral("审核记录指向未知的单据类别"));
                    continue;
                }
                const int action = q.value(3).toInt();
                if (action != 1 && action != -1) {
                    find(QStringLiteral("审核记录"), table, q.value(2).toString().trimmed(),
                         QStringLiteral("审核记录的动作 %1 无效").arg(action));
                    continue;
                }
                order.append({kind, q.value(2).toString().trimmed()});
                actions.append(action);
            }
        }
        if (order.isEmpty())
            break;
        if (Status s = replayDocuments(order, actions); !s)
            return s;
        progress(QStringLiteral("重放审核记录"), m_report.journalRows, total);
    }
    if (m_missingDocs > 0)
        m_report.notes.append(QStringLiteral("%1 张去审后删除的单据无法重放（只影响其间的平均成本）").arg(m_missingDocs));
    return Status::success();
}

Status Checker::compareStock()
{
    auto r = query(QStringLiteral("SELECT StockID, SpCode, SpCount, SpMoney FROM StockInfo"));
    if (!r)
        return r.status();
    QSqlQuery &q = r.value();
    QMap<Key, StockState> stored;
    while (q.next()) {
        ++m_report.stockRows;
        const Key k{q.value(0).toInt(), q.value(1).toString().trimmed()};
        if (stored.contains(k)) {
            find(QStringLiteral("库存记录重复"), QStringLiteral("StockInfo"), keyText(k), QStringLiteral("同一仓库同一商品有多行库存"));
            continue;
        }
        stored.insert(k, {Money::fromVariant(q.value(2)), Money::fromVariant(q.value(3))});
    }
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        const StockState replayed = m_state.value(it.key());
        if (it->count != replayed.count)
            find(QStringLiteral("库存数量"), QStringLiteral("StockInfo"), keyText(it.key()),
                 QStringLiteral("SpCount = %1，按审核记录重放应为 %2")
                     .arg(it->count.toString(-1), replayed.count.toString(-1)));
        if (it->cost != replayed.cost)
            find(QStringLiteral("平均成本"), QStringLiteral("StockInfo"), keyText(it.key()),
                 QStringLiteral("SpMoney = %1，按审核记录重放应为 %2")
                     .arg(it->cost.toString(-1), replayed.cost.toString(-1)));
    }
    for (auto it = m_state.cbegin(); it != m_state.cend(); ++it)
        if (!stored.contains(it.key()) && (!it->count.isZero() || !it->cost.isZero()))
            find(QStringLiteral("缺少库存记录"), QStringLiteral("StockInfo"), keyText(it.key()),
                 QStringLiteral("没有库存行，按审核记录重放应为数量 %1、成本 %2")
                     .arg(it->count.toString(-1), it->cost.toString(-1)));
    return Status::success();
}

Result<Report> Checker::run()
{
    if (!m_db.isOpen())
        return Result<Report>::failure(QStringLiteral("账套没有打开。"));
    // Everything below only reads, from one snapshot, so that a program
    // working on the account set meanwhile cannot make it look inconsistent.
    bool snapshot = false;
    if (m_snapshot) {
        QSqlQuery begin(m_db);
        snapshot = begin.exec(m_dialect.isPostgres()
                                  ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")
                                  : QStringLiteral("BEGIN DEFERRED"));
    }
    struct End
    {
        QSqlDatabase db;
        bool active;
        ~End()
        {
            if (active)
                QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        }
    } end{m_db, snapshot};
    const auto &kinds = DocumentKinds::all();
    int step = 0;
    for (const DocumentKind &k : kinds) {
        progress(QStringLiteral("检查单据"), ++step, kinds.size());
        if (Status s = documents(k); !s)
            return s;
    }
    if (Status s = duplicateNumbers(); !s)
        return s;
    for (const DocumentKind &k : kinds)
        if (Status s = auditState(k); !s)
            return s;
    if (Status s = replay(); !s)
        return s;
    if (Status s = compareStock(); !s)
        return s;
    return m_report;
}

QAtomicInt readOnlyCounter;

} // namespace

Result<Report> check(QSqlDatabase db, const Dialect &dialect, const Progress &progress, Snapshot snapshot)
{
    Checker c(std::move(db), dialect, progress, snapshot == Snapshot::Own);
    return c.run();
}

// ---- read-only file -------------------------------------------------------------

ReadOnlyFile::~ReadOnlyFile()
{
    close();
}

void ReadOnlyFile::close()
{
    if (m_name.isEmpty())
        return;
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
    m_name.clear();
}

Status ReadOnlyFile::open(const QString &path)
{
    close();
    const QFileInfo info(path);
    if (!info.isFile())
        return Status::failure(QStringLiteral("文件不存在：%1").arg(path));
    if (!Connection::looksLikeSQLiteFile(path))
        return Status::failure(QStringLiteral("文件不是有效的账套数据库：%1").arg(path));
    m_name = QStringLiteral("qinghe-check-%1").arg(readOnlyCounter.fetchAndAddRelaxed(1));
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    if (QFileInfo::exists(path + QStringLiteral("-wal"))) {
        // In use, or left with a log: read it with the log (whose files exist).
        m_db.setDatabaseName(path);
        m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000"));
    } else {
        // Nothing beside the file: read it as it is, without creating the
        // log and index files a WAL database would otherwise get.
        m_db.setDatabaseName(QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/"))
                             + QStringLiteral("?immutable=1"));
        m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
    }
    if (!m_db.open()) {
        const QString error = m_db.lastError().text();
        close();
        return Status::failure(QStringLiteral("文件不能打开：%1（%2）").arg(path, error));
    }
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("PRAGMA quick_check"))) {
        const QString error = q.lastError().text();
        close();
        return Status::failure(QStringLiteral("文件已损坏：%1（%2）").arg(path, error));
    }
    QStringList problems;
    while (q.next()) {
        const QString line = q.value(0).toString();
        if (line != QLatin1String("ok"))
            problems.append(line);
    }
    q.finish();
    if (!problems.isEmpty()) {
        close();
        return Status::failure(QStringLiteral("文件已损坏：%1\n%2").arg(path, problems.mid(0, 20).join(u'\n')));
    }
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'StockInfo'")) || !q.next()
        || q.value(0).toInt() == 0) {
        close();
        return Status::failure(QStringLiteral("文件不是有效的账套数据库：%1").arg(path));
    }
    return Status::success();
}

} // namespace Integrity
