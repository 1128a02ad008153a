#pragma once

#include <QStringList>

struct CliContext;

// The arguments of the tool or of one command: options are taken by name
// ("--name VALUE" or a bare "--flag") from anywhere in the list, and what
// is left are the positional arguments. An option given without its value,
// and any "--" argument no one took, is a usage error (exit code 2), so a
// mistyped option never passes for a file name or a search text.
class CliOptions
{
public:
    explicit CliOptions(QStringList args) : m_args(std::move(args)) {}

    // The value after `name` (both removed), or `fallback` when absent.
    QString value(const QString &name, const QString &fallback = {});
    // Whether `name` was given (every copy removed).
    bool flag(const QString &name);

    // The arguments not taken, in their order.
    const QStringList &positional() const { return m_args; }
    QStringList &positional() { return m_args; }

    // Empty when the arguments were understood; else what is wrong
    // ("unknown option --x", "--x needs a value").
    QString problem() const;
    // Only an option taken without its value ("--x needs a value"), for a
    // list whose other options are someone else's to take.
    QString valueProblem() const;
    // Prints the problem and the command's usage; false when there was one.
    bool understood(CliContext &ctx) const;

private:
    QStringList m_args;
    QString m_missingValue;
};
