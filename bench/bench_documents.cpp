// Save + audit of a 100-line purchase receipt and of a 100-line sales
// delivery through the document service, on SQLite and PostgreSQL, against
// the floor: the same writes as plain SQL on the same database in the same
// run (one transaction; on PostgreSQL sent in one round trip).
#include "BenchCase.h"
#include "TestDatabases.h"

#include "domain/documents/DocumentMath.h"
#include "domain/documents/DocumentService.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

using TestDatabases::Engine;

constexpr int Lines = 100;
constexpr int Warmup = 3;
constexpr int Runs = 30;

double median(QList<double> v)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v.at(v.size() / 2) : (v.at(v.size() / 2 - 1) + v.at(v.size() / 2)) / 2;
}

QString goods(int i) { return QStringLiteral("B%1").arg(i, 5, 10, QLatin1Char('0')); }

bool seed(Tdm &dm, QTextStream &out)
{
    QSqlQuery q = dm.query();
    if (!q.exec(QStringLiteral("INSERT INTO ZlCKInfo (ID, CKName) VALUES (1, '主仓库')"))) {
        out << "   seed failed: " << q.lastError().text() << "\n";
        return false;
    }
    q.prepare(QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, SpKg, SpDw, SpColor) VALUES (?, ?, '规格', '个', '蓝')"));
    for (int i = 1; i <= Lines; ++i) {
        q.bindValue(0, goods(i));
        q.bindValue(1, QStringLiteral("测试商品%1").arg(i));
        if (!q.exec())
            return false;
    }
    dm.appState().OperatorName = QStringLiteral("bench");
    return true;
}

Document document(Tdm &dm, const DocumentKind &kind, int round)
{
    Document doc;
    doc.kind = &kind;
    doc.dDate = QDate::currentDate();
    doc.person = QStringLiteral("经手人");
    doc.notes = {QStringLiteral("bench")};
    doc.unitCode = QStringLiteral("K00001");
    doc.theUnit = QStringLiteral("往来单位");
    doc.ckId = 1;
    for (int i = 1; i <= Lines; ++i) {
        DocumentLine line;
        line.sh = i;
        line.spCode = goods(i);
        line.spName = QStringLiteral("测试商品%1").arg(i);
        line.spKg = QStringLiteral("规格");
        line.spDw = QStringLiteral("个");
        line.spColor = QStringLiteral("蓝");
        line.spQty = Money::fromInt(1 + (i + round) % 7);
        line.spPrice = Money::fromString(QStringLiteral("%1.25").arg(3 + i % 11));
        line.jk = Money::fromString(u"0.95");
        DocumentMath::computeLine(line, dm.settings());
        doc.lines.append(line);
    }
    return doc;
}

// The floor: one header, 100 lines, 100 moving-average stock updates and
// the conditional audit mark, in one transaction of plain SQL.
double floorOnce(Tdm &dm, int round, QString *error)
{
    const QString code = QStringLiteral("JH.19990101-%1").arg(round, 5, 10, QLatin1Char('0'));
    QElapsedTimer t;
    if (dm.dialect().isPostgres()) {
        // Every value below is generated here, none comes from a user.
        QString sql = QStringLiteral("BEGIN;INSERT INTO CKJH (BillCode, dDate, JhMan, UnitCode, TheUnit, CKid, BillQty, BillMoney,"
                                     " IsSH) VALUES ('%1', now(), 'x', 'K00001', 'u', 1, 100, 1000, 0);"
                                     "INSERT INTO CKJH_2 (BillCode, SH, SpCode, SpName, SpKg, SpDw, SpColor, SpQty, SpPrice, JK,"
                                     " JKPrice, SpMoney, SpNote) VALUES ").arg(code);
        for (int i = 1; i <= Lines; ++i)
            sql += QStringLiteral("%1('%2', %3, '%4', 'n', 'k', 'd', 'c', 2, 10.5, 0.95, 9.98, 19.96, '')")
                       .arg(i > 1 ? QStringLiteral(",") : QString(), code).arg(i).arg(goods(i));
        sql += u';';
        QStringList rows;
        for (int i = 1; i <= Lines; ++i)
            rows.append(QStringLiteral("(1, '%1', 2::numeric, 19.96::numeric)").arg(goods(i)));
        sql += QStringLiteral("UPDATE StockInfo s SET SpMoney = CASE WHEN s.SpCount + v.q <> 0 THEN"
                              " round((s.SpMoney * s.SpCount + v.m) / (s.SpCount + v.q), 4) ELSE s.SpMoney END,"
                              " SpCount = s.SpCount + v.q FROM (SELECT * FROM StockInfo WHERE StockID = 1 ORDER BY SpCode FOR UPDATE) l,"
                              " (VALUES %1) AS v(w, c, q, m) WHERE s.StockID = v.w AND s.SpCode = v.c AND l.StockID = s.StockID"
                              " AND l.SpCode = s.SpCode;").arg(rows.join(u','));
        sql += QStringLiteral("UPDATE CKJH SET IsSH = 1, SHMan = 'x' WHERE BillCode = '%1' AND IsSH = 0;COMMIT;").arg(code);
        QSqlQuery q = dm.query();
        t.start();
        if (!q.exec(sql)) {
            *error = q.lastError().text();
            return -1;
        }
        return t.nsecsElapsed() / 1e6;
    }
    QSqlQuery begin = dm.query(), header = dm.query(), line = dm.query(), stock = dm.query(), mark = dm.query();
    header.prepare(QStringLiteral("INSERT INTO CKJH (BillCode, dDate, JhMan, UnitCode, TheUnit, CKid, BillQty, BillMoney, IsSH)"
                                  " VALUES (?, ?, 'x', 'K00001', 'u', 1, 100, 1000, 0)"));
    line.prepare(QStringLiteral("INSERT INTO CKJH_2 (BillCode, SH, SpCode, SpName, SpKg, SpDw, SpColor, SpQty, SpPrice, JK,"
                                " JKPrice, SpMoney, SpNote) VALUES (?, ?, ?, 'n', 'k', 'd', 'c', 2, 10.5, 0.95, 9.98, 19.96, '')"));
    stock.prepare(QStringLiteral("UPDATE StockInfo SET SpMoney = CASE WHEN SpCount + ? <> 0 THEN"
                                 " round((SpMoney * SpCount + ?) / (SpCount + ?), 4) ELSE SpMoney END, SpCount = SpCount + ?"
                                 " WHERE StockID = 1 AND SpCode = ?"));
    mark.prepare(QStringLiteral("UPDATE CKJH SET IsSH = 1, SHMan = 'x' WHERE BillCode = ? AND IsSH = 0"));
    t.start();
    bool ok = begin.exec(QStringLiteral("BEGIN IMMEDIATE"));
    header.addBindValue(code);
    header.addBindValue(QStringLiteral("1999-01-01 00:00:00"));
    ok = ok && header.exec();
    for (int i = 1; ok && i <= Lines; ++i) {
        line.bindValue(0, code);
        line.bindValue(1, i);
        line.bindValue(2, goods(i));
        ok = line.exec();
    }
    for (int i = 1; ok && i <= Lines; ++i) {
        stock.bindValue(0, 2);
        stock.bindValue(1, 19.96);
        stock.bindValue(2, 2);
        stock.bindValue(3, 2);
        stock.bindValue(4, goods(i));
        ok = stock.exec();
    }
    mark.addBindValue(code);
    ok = ok && mark.exec();
    ok = ok && begin.exec(QStringLiteral("COMMIT"));
    const double ms = t.nsecsElapsed() / 1e6;
    if (!ok) {
        *error = QStringLiteral("floor transaction failed");
        begin.exec(QStringLiteral("ROLLBACK"));
        return -1;
    }
    return ms;
}

void runEngine(Engine engine, QTextStream &out)
{
    const QString name = engine == Engine::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
    TestDatabases::AccountSet set(engine);
    if (!set.isReady()) {
        out << "   " << name << ": skipped (" << set.reason() << ")\n";
        return;
    }
    Tdm &dm = set.dm();
    if (!seed(dm, out))
        return;
    DocumentService service(dm);
    const DocumentKind &jh = *DocumentKinds::find(QStringLiteral("CKJH"));
    const DocumentKind &sx = *DocumentKinds::find(QStringLiteral("SXCH"));
    {
        Document first = document(dm, jh, 0); // creates the 100 stock rows
        if (!service.saveNew(first).ok() || !service.audit(jh, first.billCode).ok()) {
            out << "   " << name << ": first receipt failed\n";
            return;
        }
    }

    QList<double> floor, receipt, receiptSave, receiptAudit, delivery;
    QString error;
    for (int round = 1; round <= Warmup + Runs; ++round) {
        const double f = floorOnce(dm, round, &error);
        if (f < 0) {
            out << "   " << name << ": floor failed: " << error << "\n";
            return;
        }
        for (const DocumentKind *kind : {&jh, &sx}) {
            Document doc = document(dm, *kind, round);
            QElapsedTimer t;
            t.start();
            const DocResult saved = service.saveNew(doc);
            const double s = t.nsecsElapsed() / 1e6;
            const DocResult audited = saved.ok() ? service.audit(*kind, doc.billCode) : saved;
            const double total = t.nsecsElapsed() / 1e6;
            if (!audited.ok()) {
                out << "   " << name << ": " << kind->code << " failed: " << audited.message << "\n";
                return;
            }
            if (round <= Warmup)
                continue;
            if (kind == &jh) {
                receipt.append(total);
                receiptSave.append(s);
                receiptAudit.append(total - s);
            } else {
                delivery.append(total);
            }
        }
        if (round > Warmup)
            floor.append(f);
    }
    const double fl = median(floor);
    out << QStringLiteral("   %1: floor %2 ms | receipt save+audit %3 ms (save %4, audit %5) = %6x floor"
                          " | delivery save+audit %7 ms = %8x floor\n")
               .arg(name)
               .arg(fl, 0, 'f', 2)
               .arg(median(receipt), 0, 'f', 2)
               .arg(median(receiptSave), 0, 'f', 2)
               .arg(median(receiptAudit), 0, 'f', 2)
               .arg(median(receipt) / fl, 0, 'f', 2)
               .arg(median(delivery), 0, 'f', 2)
               .arg(median(delivery) / fl, 0, 'f', 2);
}

const BenchCase documents("documents", "save + audit of a 100-line document vs the raw-SQL floor (median ms)",
                          [](QTextStream &out, const QStringList &) {
                              runEngine(Engine::SQLite, out);
                              runEngine(Engine::PostgreSQL, out);
                          });

} // namespace
