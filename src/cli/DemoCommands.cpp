// demo: generates the demo account set "演示账套" with a history of documents.
#include "cli/CliCommand.h"
#include "cli/CliOptions.h"

#include "domain/demo/DemoGenerator.h"

#include <QElapsedTimer>

#include <cstdio>

namespace {

// A progress bar on stderr, redrawn at most ten times a second.
class ProgressBar
{
public:
    // Redraws are throttled: a call returns at once while the work is unfinished and the bar was
    // drawn less than 100 ms ago. The call with done equal to total always draws, so the bar ends
    // at 100%. The rate clock starts at the first drawn call, not when the bar is constructed.
    void update(qint64 done, qint64 total)
    {
        if (done < total && m_shown.isValid() && m_shown.elapsed() < 100)
            return;
        if (!m_timer.isValid())
            m_timer.start();
        m_shown.start();
        // A total of zero counts as complete so nothing is divided by zero. For example, 250 of
        // 1000 documents gives a share of 0.25, which is 10 of the 40 characters filled.
        const double share = total > 0 ? double(done) / double(total) : 1.0;
        const int width = 40;
        const int filled = int(share * width);
        const double seconds = m_timer.elapsed() / 1000.0;
        // Both values stay 0 until time has passed. For example, 500 documents in 2 s is 250 per
        // second, so 500 remaining documents take 2 s.
        const double rate = seconds > 0 ? done / seconds : 0;
        const double left = rate > 0 ? (total - done) / rate : 0;
        // The leading carriage return sends each redraw back over the previous one. The trailing
        // spaces blank out any characters left from a longer earlier line.
        std::fprintf(stderr, "\r[%s%s] %5.1f%% %lld/%lld 单据  %.0f 张/秒  剩余 %.0f 秒   ",
                     QByteArray(filled, '#').constData(), QByteArray(width - filled, '.').constData(), share * 100,
                     static_cast<long long>(done), static_cast<long long>(total), rate, left);
        std::fflush(stderr);
    }
    // This moves past the bar so that later messages start on a line of their own.
    void finish() { std::fprintf(stderr, "\n"); }

private:
    // This timer measures from the first drawn update and feeds the rate and the time remaining.
    QElapsedTimer m_timer;
    // This timer measures from the last redraw and is used only for the 100 ms throttle.
    QElapsedTimer m_shown;
};

const CliCommand demo("demo", "--docs N [--seed S] [--end yyyy-MM-dd]   generates the demo account set (default 演示账套)",
    [](CliContext &ctx) {
        // The options start from Demo::Options' defaults, and only the flags that are given
        // override them.
        Demo::Options options;
        CliOptions o(ctx.args);
        const QString docs = o.value(QStringLiteral("--docs"));
        const QString seed = o.value(QStringLiteral("--seed"));
        const QString endDate = o.value(QStringLiteral("--end"));
        // Every option is read before understood() is asked. A false result exits with 2, the code
        // these commands use for usage errors, while 1 means a failure at run time.
        if (!o.understood(ctx))
            return 2;
        if (!o.positional().isEmpty()) {
            ctx.err << "unknown argument " << o.positional().first() << "\nusage: qinghe-cli " << ctx.usage << "\n";
            return 2;
        }
        // ok starts true, so an absent --docs passes the check below. Zero is accepted, but a
        // negative number or a non-numeric value is not.
        bool ok = true;
        if (!docs.isEmpty())
            options.documents = docs.toLongLong(&ok);
        if (!ok || options.documents < 0) {
            ctx.err << "--docs needs a valid value\n";
            return 2;
        }
        if (!seed.isEmpty())
            options.seed = seed.toUInt(&ok);
        if (!ok) {
            ctx.err << "--seed needs a valid value\n";
            return 2;
        }
        if (!endDate.isEmpty()) {
            // The text must match the yyyy-MM-dd pattern. An impossible date such as 2023-02-30
            // yields an invalid QDate and is refused.
            options.endDate = QDate::fromString(endDate, QStringLiteral("yyyy-MM-dd"));
            if (!options.endDate.isValid()) {
                ctx.err << "--end needs a valid value\n";
                return 2;
            }
        }
        // A blank or whitespace-only account-set name falls back to Demo::SetName.
        const QString name = ctx.options.accountSet.trimmed().isEmpty() ? Demo::SetName : ctx.options.accountSet;
        ProgressBar bar;
        // The progress callback holds the bar by reference, and the bar outlives createSet because
        // it is a local of this lambda.
        auto r = Demo::createSet(ctx.options, name, options,
                                 [&bar](qint64 done, qint64 total) { bar.update(done, total); });
        // The bar is finished before the result is checked, so an error message starts on a new
        // line.
        bar.finish();
        if (!r) {
            ctx.err << r.error() << "\n";
            return 1;
        }
        const Demo::Summary &s = r.value();
        // When a PostgreSQL connection string is set, the report names it; otherwise it names the
        // account set. Both the seconds and the documents-per-second figures are derived from
        // s.milliseconds, and the rate is guarded against zero.
        ctx.out << "account set " << (ctx.options.pgConnInfo.isEmpty() ? name : ctx.options.pgConnInfo) << ": "
                << s.goods << " goods, " << s.partners << " partners, " << s.employees << " employees, "
                << s.warehouses << " warehouses, " << s.banks << " bank accounts, " << s.documents << " documents ("
                << s.lines << " lines, " << s.audited << " audited, " << s.cancelled << " cancelled and audited again) in "
                << QString::number(s.milliseconds / 1000.0, 'f', 1) << " s ("
                << QString::number(s.milliseconds > 0 ? s.documents * 1000.0 / s.milliseconds : 0, 'f', 0)
                << " documents/s)\n";
        // Settlements are reported on a line of their own, with their audited count beside them.
        ctx.out << "receipts and payments: " << s.settlements << " (" << s.settlementsAudited << " audited)\n";
        return 0;
    });

} // namespace
