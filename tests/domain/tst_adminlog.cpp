// The administrator's actions in the operation log: backup, restore (its
// row in the restored set, which no longer has the rows written after the
// copy), compaction, SQL scripts (their statements, a long one cut, a
// failing one leaving no row) and the initialization.
#include "EngineRows.h"
#include "TestDatabases.h"
#include "TestSql.h"

#include "domain/admin/AccountSetMaintenance.h"
#include "domain/admin/SqlConsole.h"
#include "domain/admin/SystemInit.h"
#include "domain/oplog/DocumentDiff.h"
#include "domain/oplog/OperLog.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using TestDatabases::Engine;

class TestAdminLog : public QObject
{
    Q_OBJECT

private slots:
    void fileActionsAreLogged();
    void scriptsAreLogged_data() { TestDatabases::engineRows(); }
    void scriptsAreLogged();
};

namespace {

struct LogRow
{
    QString action, kind, key, detail, operCode;
};

QList<LogRow> adminRows(Tdm &dm)
{
    QList<LogRow> out;
    auto r = Sql::rows(dm.ADOCon(), QStringLiteral("SELECT Action, ObjKind, ObjKey, Detail, OperCode FROM OperLog"
                                                   " WHERE ObjKind = ? ORDER BY ID"),
                       {OperLog::AccountSetKind});
    if (!r)
        return out;
    while (r.value().next())
        out.append({r.value().value(0).toString(), r.value().value(1).toString(), r.value().value(2).toString(),
                    r.value().value(3).toString(), r.value().value(4).toString()});
    return out;
}

QStringList actions(const QList<LogRow> &rows)
{
    QStringList out;
    for (const LogRow &r : rows)
        out.append(r.action);
    return out;
}

QString fact(const QString &detail, const QString &field)
{
    for (const DocumentDiff::Change &c : DocumentDiff::parse(detail))
        if (c.field == field)
            return c.after;
    return {};
}

} // namespace

void TestAdminLog::fileActionsAreLogged()
{
    using OperLog::Action;
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    dm.appState().OperatorCode = QStringLiteral("admin");
    QTemporaryDir out;
    const QString copy = out.filePath(QStringLiteral("月底.db"));
    QVERIFY(AccountSetMaintenance::backup(dm, copy));
    QList<LogRow> rows = adminRows(dm);
    QCOMPARE(actions(rows), QStringList{OperLog::actionText(Action::Backup)});
    QCOMPARE(fact(rows.last().detail, QStringLiteral("备份文件")), copy);
    QCOMPARE(rows.last().key, dm.appState().AccountSetName);
    QCOMPARE(rows.last().operCode, QStringLiteral("admin"));

    // A refused backup (the file exists) leaves no row.
    QVERIFY(!AccountSetMaintenance::backup(dm, copy));
    QCOMPARE(adminRows(dm).size(), 1);

    QVERIFY(AccountSetMaintenance::compact(dm));
    QCOMPARE(actions(adminRows(dm)).last(), OperLog::actionText(Action::Compact));

    // The backup on the way out too.
    QVERIFY(QDir().mkpath(dm.appState().AppPath + QStringLiteral("Backup")));
    const ExitBackup::Outcome leaving = AccountSetMaintenance::exitBackup(dm);
    QVERIFY2(leaving.ok(), qPrintable(leaving.message));
    rows = adminRows(dm);
    QCOMPARE(rows.last().action, OperLog::actionText(Action::Backup));
    QCOMPARE(fact(rows.last().detail, QStringLiteral("备份文件")), leaving.path);

    // The restored set is the copy: its own backup row is not in it (the
    // copy was taken before), nor the compaction; the restore row is.
    const Result<QString> kept = AccountSetMaintenance::restore(dm, copy);
    QVERIFY2(kept, qPrintable(kept.status().error()));
    rows = adminRows(dm);
    QCOMPARE(actions(rows), QStringList{OperLog::actionText(Action::Restore)});
    QCOMPARE(fact(rows.last().detail, QStringLiteral("恢复自")), copy);
    QCOMPARE(fact(rows.last().detail, QStringLiteral("恢复前数据另存为")), kept.value());
}

void TestAdminLog::scriptsAreLogged()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    dm.appState().OperatorCode = QStringLiteral("admin");
    const QString sqlRun = OperLog::actionText(OperLog::Action::SqlRun);

    QVERIFY(SqlConsole::runScript(dm, QStringLiteral("INSERT INTO ZlDW (DWName) VALUES ('箱')\n\n"
                                                     "UPDATE ZlDW SET DWName = '大箱' WHERE DWName = '箱'")));
    QList<LogRow> rows = adminRows(dm);
    QCOMPARE(actions(rows), QStringList{sqlRun});
    QCOMPARE(fact(rows.last().detail, QStringLiteral("SQL")),
             QStringLiteral("INSERT INTO ZlDW (DWName) VALUES ('箱')\nUPDATE ZlDW SET DWName = '大箱' WHERE DWName = '箱'"));

    // A failing script rolls back, its row too.
    QVERIFY(!SqlConsole::runScript(dm, QStringLiteral("DELETE FROM ZlDW\nUPDATE NoSuchTable SET a = 1")));
    QCOMPARE(adminRows(dm).size(), 1);
    // Queries change nothing and are not logged.
    QVERIFY(SqlConsole::query(dm, QStringLiteral("SELECT * FROM ZlDW")));
    QCOMPARE(adminRows(dm).size(), 1);

    // A long script is kept in part, with its length.
    QString longScript;
    for (int i = 0; i < 200; ++i)
        longScript += QStringLiteral("UPDATE ZlDW SET DWName = DWName WHERE DWName = '%1'\n").arg(i);
    QVERIFY(SqlConsole::runScript(dm, longScript));
    rows = adminRows(dm);
    QCOMPARE(rows.size(), 2);
    const QString kept = fact(rows.last().detail, QStringLiteral("SQL"));
    QVERIFY(kept.startsWith(QStringLiteral("UPDATE ZlDW SET DWName = DWName WHERE DWName = '0'")));
    QVERIFY2(kept.size() < SqlConsole::LoggedTextLimit + 40, qPrintable(QString::number(kept.size())));
    QVERIFY(kept.endsWith(QStringLiteral("个字符）")));

    // The initialization's row names what it emptied, by description.
    QVERIFY(SystemInit::clear(dm, {QStringLiteral("ZlSpColor")}));
    rows = adminRows(dm);
    QCOMPARE(rows.last().action, OperLog::actionText(OperLog::Action::Initialize));
    QCOMPARE(fact(rows.last().detail, SystemInit::description(QStringLiteral("ZlSpColor"))), SystemInit::Cleared);
}

QTEST_GUILESS_MAIN(TestAdminLog)
#include "tst_adminlog.moc"
