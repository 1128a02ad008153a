// qinghe-cli: the headless tool. Every rule of the program can be scripted
// through it, on the same services the program uses.
#include "cli/CliCommand.h"
#include "cli/CliOptions.h"
#include "core/Formats.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// A function-local static makes the list exist before the first CliCommand constructor appends to
// it. Commands are namespace-scope objects in other source files, so they are built during static
// initialisation in no fixed order.
QList<const CliCommand *> &registry()
{
    static QList<const CliCommand *> commands;
    return commands;
}

// Lists every registered command and returns 2, the wrong-arguments code.
int usage(QTextStream &out)
{
    out << "usage: qinghe-cli [--home DIR] [--set NAME] [--pg CONNINFO] [--operator CODE] [--password-file FILE]\n"
           "                  <command> [args]\n\n"
           "Commands marked * change the account set: they act as the operator --operator names\n"
           "(default admin), who proves it with the password from --password-file (its first line),\n"
           "the environment variable QINGHE_PASSWORD, or a prompt on the terminal (an operator\n"
           "without a password needs none), and they need that operator's rights in the program.\n"
           "Exit codes: 0 done, 1 failed, 2 wrong arguments, 3 operator not proved or not allowed.\n\n"
           "commands:\n";
    for (const CliCommand *c : CliCommand::all())
        out << "  " << c->name << " " << c->usage << "\n";
    out.flush();
    return 2;
}

} // namespace

CliCommand::CliCommand(const char *n, const char *u, Run r) : name(n), usage(u), run(std::move(r))
{
    registry().append(this);
}

const QList<const CliCommand *> &CliCommand::all()
{
    return registry();
}

// Opening happens at most once per run. The home folder is prepared first and the account set
// opened only when that succeeds; either error is printed and flushed.
bool CliContext::openAccountSet()
{
    if (dm.isOpen())
        return true;
    Status s = StartUp::prepareHome(dm, options);
    if (s)
        s = StartUp::openAccountSet(dm, options);
    if (!s) {
        err << s.error() << "\n";
        err.flush();
        return false;
    }
    return true;
}

int main(int argc, char *argv[])
{
    // "print" and "report --pdf" lay text out with fonts, which needs a GUI
    // application (offscreen when no display is asked for).
    const bool gui = std::any_of(argv + 1, argv + argc, [](const char *a) {
        return std::strcmp(a, "print") == 0 || std::strcmp(a, "--pdf") == 0;
    });
    // An explicit QT_QPA_PLATFORM is left alone.
    if (gui && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The holder keeps the application alive until main returns.
    std::unique_ptr<QCoreApplication> appHolder(gui ? new QGuiApplication(argc, argv) : new QCoreApplication(argc, argv));
    QCoreApplication &app = *appHolder;
    Formats::fixForRun();
    CliContext ctx;
    ctx.options.programDir = QCoreApplication::applicationDirPath();
    // The global options anywhere on the line; the first other argument
    // names the command and the rest are the command's own.
    CliOptions global(app.arguments().mid(1));
    ctx.options.home = global.value(QStringLiteral("--home"));
    ctx.options.accountSet = global.value(QStringLiteral("--set"));
    ctx.options.pgConnInfo = global.value(QStringLiteral("--pg"));
    ctx.operatorGiven = global.value(QStringLiteral("--operator"));
    ctx.passwordFile = global.value(QStringLiteral("--password-file"));
    // A global option without its value ends the run with 2 before any command is chosen.
    if (const QString p = global.valueProblem(); !p.isEmpty()) {
        ctx.err << p << "\n";
        ctx.err.flush();
        return 2;
    }
    QString command;
    for (const QString &a : global.positional()) {
        // Only the first leftover not starting with "--" names the command. Every other leftover,
        // including unknown "--" options, goes to the command's arguments.
        if (command.isEmpty() && !a.startsWith(QLatin1String("--")))
            command = a;
        else
            ctx.args.append(a);
    }
    for (const CliCommand *c : CliCommand::all())
        if (command == QLatin1String(c->name)) {
            // ctx.usage is the name followed by the trimmed usage text; commands such as report
            // print it on misuse.
            ctx.usage = QString::fromUtf8(c->name) + u' ' + QString::fromUtf8(c->usage).trimmed();
            const int rc = c->run(ctx);
            // Both streams are flushed before returning, so all output is written before the exit
            // code is seen.
            ctx.out.flush();
            ctx.err.flush();
            return rc;
        }
    // No command, or an unknown one, prints the usage and exits 2.
    return usage(ctx.err);
}
