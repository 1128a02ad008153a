/*
 * Takes named options out of an argument list, in place, so that what is left is positional.
 * value() and flag() shrink the list as they go, and problem() and understood() judge only what
 * remains afterwards, so they must be called after every option has been taken.
 */
#include "cli/CliOptions.h"

#include "cli/CliCommand.h"

QString CliOptions::value(const QString &name, const QString &fallback)
{
    // indexOf finds only the first copy. With ["--tables","A","--tables","B"] the result is "A",
    // and the leftover "--tables" later shows up as "unknown option --tables".
    const int i = int(m_args.indexOf(name));
    if (i < 0)
        return fallback;
    // The name is the last argument, so there is no value. Only the first such name is remembered
    // for the message, and the bare name is still removed.
    if (i + 1 >= m_args.size()) {
        if (m_missingValue.isEmpty())
            m_missingValue = name;
        m_args.removeAt(i);
        return fallback;
    }
    const QString v = m_args.at(i + 1);
    m_args.remove(i, 2);
    return v;
}

bool CliOptions::flag(const QString &name)
{
    return m_args.removeAll(name) > 0;
}

QString CliOptions::valueProblem() const
{
    return m_missingValue.isEmpty() ? QString() : m_missingValue + QStringLiteral(" needs a value");
}

QString CliOptions::problem() const
{
    if (!m_missingValue.isEmpty())
        return valueProblem();
    // Any leftover argument starting with "--" is reported, including one meant as a positional
    // value.
    for (const QString &a : m_args)
        if (a.startsWith(QLatin1String("--")))
            return QStringLiteral("unknown option ") + a;
    return {};
}

bool CliOptions::understood(CliContext &ctx) const
{
    const QString p = problem();
    if (p.isEmpty())
        return true;
    ctx.err << p << "\n";
    if (!ctx.usage.isEmpty())
        ctx.err << "usage: qinghe-cli " << ctx.usage << "\n";
    return false;
}
