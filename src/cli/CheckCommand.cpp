// check: the integrity of an account set; non-zero when anything is wrong.
#include "cli/CliCommand.h"
#include "cli/CliOptions.h"

#include "core/AppPaths.h"
#include "data/AccountSetFiles.h"
#include "domain/integrity/IntegrityCheck.h"

#include <QElapsedTimer>

#include <cstdio>

namespace {

int report(CliContext &ctx, const Result<Integrity::Report> &r, qint64 ms)
{
    // Overwrites the progress line on stderr with 78 spaces between carriage returns, so the
    // report does not start in the middle of it.
    std::fprintf(stderr, "\r%78s\r", "");
    if (!r) {
        ctx.err << "检查失败：" << r.error() << "\n";
        return 1;
    }
    const Integrity::Report &rep = r.value();
    for (const Integrity::Finding &f : rep.findings)
        ctx.out << f.line() << "\n";
    for (const QString &n : rep.notes)
        ctx.out << "注意：" << n << "\n";
    // The elapsed time is shown in seconds to one decimal; 12345 ms prints as "12.3".
    ctx.out << rep.documents << " documents, " << rep.lines << " lines, " << rep.journalRows << " journal rows ("
            << rep.replayed << " replayed), " << rep.stockRows << " stock rows checked in "
            << QString::number(ms / 1000.0, 'f', 1) << " s: ";
    if (rep.ok())
        ctx.out << "no discrepancy\n";
    else
        ctx.out << rep.findings.size() << " discrepancies\n";
    // The exit code is 0 only when the report is ok, so any finding gives 1.
    return rep.ok() ? 0 : 1;
}

const CliCommand check("check", "         checks stock, average costs, documents and numbers; non-zero on any discrepancy",
    [](CliContext &ctx) {
        if (!CliOptions(ctx.args).understood(ctx))
            return 2;
        QElapsedTimer timer;
        timer.start();
        // Each call rewrites the same stderr line through the carriage return. Stages with no
        // known total print nothing but still flush.
        auto progress = [](const QString &stage, qint64 done, qint64 total) {
            if (total > 0)
                std::fprintf(stderr, "\r%s %lld/%lld   ", stage.toLocal8Bit().constData(),
                             static_cast<long long>(done), static_cast<long long>(total));
            std::fflush(stderr);
        };
        // With a PostgreSQL connection string, the full start-up opens the set and the check uses
        // the data module's connection and dialect.
        if (!ctx.options.pgConnInfo.isEmpty()) {
            if (!ctx.openAccountSet())
                return 1;
            const auto r = Integrity::check(ctx.dm.ADOCon(), ctx.dm.dialect(), progress);
            return report(ctx, r, timer.elapsed());
        }
        // A file is checked without the program's start-up: nothing is
        // created, and the file is opened for reading only.
        const QString appPath = AppPaths::resolve(ctx.options.home, ctx.options.programDir);
        // A blank or whitespace-only --set falls back to the default set name.
        const QString name = ctx.options.accountSet.trimmed().isEmpty() ? AccountSetFiles::DefaultSetName
                                                                         : ctx.options.accountSet.trimmed();
        // A bad set name is a usage error (2), while a file that will not open gives 1.
        if (Status s = AccountSetFiles::checkSetName(name); !s) {
            ctx.err << s.error() << "\n";
            return 2;
        }
        Integrity::ReadOnlyFile file;
        if (Status s = file.open(AccountSetFiles::accountSetPath(appPath, name)); !s) {
            ctx.err << s.error() << "\n";
            return 1;
        }
        // A file opened this way is always an SQLite database, so the dialect is fixed.
        const auto r = Integrity::check(file.database(), Dialect(Dialect::Engine::SQLite), progress);
        return report(ctx, r, timer.elapsed());
    });

} // namespace
