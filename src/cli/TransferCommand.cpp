// transfer: the account set into a new database of the other edition,
// checked row by row and by the integrity check before it is called done.
#include "cli/CliCommand.h"
#include "cli/CliOptions.h"

#include "data/AccountSetFiles.h"
#include "data/Connection.h"
#include "data/transfer/AccountSetTransfer.h"
#include "domain/integrity/IntegrityCheck.h"

#include <QElapsedTimer>
#include <QFileInfo>

namespace {

int fail(CliContext &ctx, const QString &message)
{
    ctx.err << message << "\n";
    return 1;
}

const CliCommand transfer(
    "transfer", "--to-pg CONNINFO | --to-sqlite FILE   copies the account set into a new database of the other edition",
    [](CliContext &ctx) {
        CliOptions opts(ctx.args);
        const QString toPg = opts.value(QStringLiteral("--to-pg"));
        const QString toSqlite = opts.value(QStringLiteral("--to-sqlite"));
        if (!opts.understood(ctx) || toPg.isEmpty() == toSqlite.isEmpty())
            return 2;
        if (const int refused = ctx.authorise(QStringLiteral("N3"), {}))
            return refused;
        if (ctx.dm.appState().OperatorCode != QLatin1String("admin"))
            return fail(ctx, QStringLiteral("只有系统管理员(admin)可以转换账套。"));

        ConnectionConfig target;
        if (!toPg.isEmpty()) {
            target = ConnectionConfig::fromConnInfo(toPg);
            if (Status s = AccountSetFiles::initPostgres(target); !s)
                return fail(ctx, s.error());
        } else {
            const QString path = QFileInfo(toSqlite).absoluteFilePath();
            if (QFileInfo::exists(path))
                return fail(ctx, QStringLiteral("文件已存在，请指定新的账套文件：%1").arg(path));
            if (Status s = AccountSetFiles::createSQLiteAccountSet(path); !s)
                return fail(ctx, s.error());
            target = ConnectionConfig::sqliteFile(path);
        }
        Connection con;
        if (Status s = con.open(target); !s)
            return fail(ctx, s.error());

        QElapsedTimer timer;
        timer.start();
        const AccountSetTransfer::Side from{ctx.dm.ADOCon(), ctx.dm.dialect()};
        const AccountSetTransfer::Side to{con.database(), con.dialect()};
        if (Status s = AccountSetTransfer::copy(from, to, [&ctx](const QString &table, int done, int total) {
                ctx.err << QStringLiteral("\r%1/%2 %3        ").arg(done + 1).arg(total).arg(table);
                ctx.err.flush();
            });
            !s)
            return fail(ctx, QStringLiteral("\n转换失败，目标数据库没有改动：") + s.error());
        ctx.err << "\n";

        const Result<QStringList> differences = AccountSetTransfer::compare(from, to);
        if (!differences)
            return fail(ctx, differences.status().error());
        for (const QString &d : *differences)
            ctx.out << "different: " << d << "\n";
        const Result<Integrity::Report> checked = Integrity::check(con.database(), con.dialect());
        if (!checked)
            return fail(ctx, checked.status().error());
        for (const Integrity::Finding &f : checked->findings)
            ctx.out << "check: " << f.line() << "\n";
        const bool ok = differences->isEmpty() && checked->ok();
        ctx.out << (ok ? "transferred" : "transferred with differences") << " to " << target.describe() << " in "
                << timer.elapsed() << " ms; rows and sums of every table "
                << (differences->isEmpty() ? "equal" : "differ") << "; check " << (checked->ok() ? "clean" : "failed")
                << "\n";
        return ok ? 0 : 1;
    });

} // namespace
