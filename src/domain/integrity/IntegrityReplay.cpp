// Stock replayed from the audited documents in audit order, compared with StockInfo.
#include "domain/integrity/CheckerState.h"

#include "data/Connection.h"
#include "data/schema/SchemaDef.h"
#include "domain/documents/Document.h"
#include "domain/documents/PostingRule.h"
#include "domain/documents/ReturnRules.h"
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

namespace Integrity::detail {

// Fetches the headers and lines of the given codes in rounds of InChunk bound codes each. Headers
// are read first, so each line can be attached to its document; lines whose header was not loaded
// are skipped. Columns are found by name, so a missing column gives index -1 and leaves its field
// at its default. Columns outside the known lists are kept in extra under their stored names.
Result<QHash<QString, Document>> Checker::load(const DocumentKind &kind, const QStringList &codes)
{
    QHash<QString, Document> docs;
    // The known names are lowercase and are compared with the lowercased field names, so the
    // letter case in the schema does not matter.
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
    // Keeps a NULL line value apart from a stored zero.
    auto optionalMoney = [](const QVariant &v) -> std::optional<Money> {
        if (v.isNull())
            return std::nullopt;
        return Money::fromVariant(v);
    };
    for (qsizetype from = 0; from < codes.size(); from += InChunk) {
        const QStringList part = codes.mid(from, InChunk);
        QVariantList binds(part.cbegin(), part.cend());
        // One placeholder for each code in the round; three codes give "?, ?, ?".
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
                // -1 stands for a missing or NULL CKid column.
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
                // Documents are keyed by trimmed code; a second header row with the same code
                // replaces the first.
                docs.insert(d.billCode, d);
            }
        }
        // The lines are sorted by BillCode and SH, so each document receives its lines in SH
        // order.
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

// Replays the entries of order, with actions[i] being +1 for audit and -1 for cancel. Each
// distinct code of a kind is loaded once, even if it appears several times, and is then applied in
// the given order to the running stock in m_state.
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
        // A code that cannot be loaded is skipped and is not counted as replayed.
        if (found == loaded[kind].cend())
            continue; // deleted after its cancel: counted by auditState()
        const PostingDirection direction = actions.at(i) > 0 ? PostingDirection::Audit : PostingDirection::Cancel;
        // A cancel that puts back the cost its audit found gets what the
        // replay of that audit remembered, as the live cancel reads it.
        const QString memoKey = kind->code + u'/' + found->billCode;
        // A copy is used, so the cost attached for a cancel does not stay on the loaded document
        // that later entries reuse.
        Document doc = *found;
        // take removes the memo, so the next audit of the same document stores fresh costs.
        if (direction == PostingDirection::Cancel)
            CostMemo::attach(doc, m_costMemo.take(memoKey));
        for (const StockEffect &e : kind->posting->stockEffects(doc, direction)) {
            // The key is (warehouse, goods); a pair touched for the first time starts from a
            // default StockState.
            StockState &s = m_state[{e.warehouse, e.spCode}];
            const StockState before = s;
            s = StockMath::apply(s, e);
            // For effects that remember cost, the audit stores the cost before and after it, under
            // the kind/code key, for the cancel that follows.
            if (e.remembersCost && direction == PostingDirection::Audit)
                m_costMemo[memoKey].insert({e.warehouse, e.spCode}, {before.cost, s.cost});
        }
        // Counts each applied entry, so a document audited twice counts twice.
        ++m_report.replayed;
    }
    return Status::success();
}

// Replays the legacy documents first and then the journal in ID order. It needs auditState() to
// have filled m_legacy and m_missingDocs beforehand.
Status Checker::replay()
{
    // Audited before the journal was kept: in date order first.
    std::sort(m_legacy.begin(), m_legacy.end(), [](const LegacyDoc &a, const LegacyDoc &b) {
        // Sorted by document date, then input date, then code. Two documents with the same date
        // play in input order, and the code settles any tie left.
        return std::tie(a.date, a.input, a.billCode) < std::tie(b.date, b.input, b.billCode);
    });
    if (!m_legacy.isEmpty())
        m_report.notes.append(QStringLiteral("%1 张已审核单据没有审核记录，按单据日期顺序重放").arg(m_legacy.size()));
    // Legacy documents are replayed in batches of JournalChunk, every one of them as an audit.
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

    // The total is used only for progress reporting.
    qint64 total = 0;
    {
        auto r = query(QStringLiteral("SELECT COUNT(*) FROM AuditJournal"));
        if (!r)
            return r.status();
        if (r.value().next())
            total = r.value().value(0).toLongLong();
    }
    // Pages are taken by ID > lastId. Starting from -1, the first page covers every journal row
    // with an ID above -1.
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
                // lastId advances even for the rows skipped below, so the next page starts after
                // them.
                lastId = q.value(0).toLongLong();
                ++m_report.journalRows;
                const QString table = q.value(1).toString().trimmed();
                const DocumentKind *kind = DocumentKinds::find(table);
                // A row whose kind is unknown or has no posting rule is reported and not replayed.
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
        // The loop ends when a page yields nothing to replay.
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

// auditState() is run for every kind first because replay() depends on the legacy list and the
// missing count it fills. Its findings are made at the same time.
Result<QMap<Key, StockState>> Checker::replayedStock()
{
    // The audit state collects the documents audited before the journal
    // was kept; its findings do not matter here.
    for (const DocumentKind &k : DocumentKinds::all())
        if (Status s = auditState(k); !s)
            return s;
    if (Status s = replay(); !s)
        return s;
    return m_state;
}

// Compares StockInfo with the stock in m_state, so replay must have run first. Rows are keyed by
// StockID and trimmed SpCode; a repeated key is reported and its later rows are ignored. Replayed
// pairs that have no stored row are reported only when their count or cost is nonzero.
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
        // A stored pair that the replay never touched is compared with a default StockState.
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

} // namespace Integrity::detail
