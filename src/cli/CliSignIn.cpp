// The tool's sign-in: commands that change an account set act as an
// operator who proved who he is, with that operator's rights, as in the
// program. The password comes from --password-file, from QINGHE_PASSWORD,
// or from a prompt on the terminal; an operator without a password (a new
// set's admin) needs none.
#include "cli/CliCommand.h"

#include "domain/operators/OperatorService.h"
#include "domain/operators/RightsService.h"

#include <QFile>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

// One line from the terminal without echo; nullopt when there is none.
std::optional<QString> promptPassword(const QString &operatorText)
{
    if (!isatty(STDIN_FILENO))
        return std::nullopt;
    std::fprintf(stderr, "%s", qPrintable(QStringLiteral("操作员 %1 的密码：").arg(operatorText)));
    std::fflush(stderr);
    termios old{};
    const bool quiet = tcgetattr(STDIN_FILENO, &old) == 0;
    if (quiet) {
        termios silent = old;
        silent.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    char buf[1024];
    const bool read = std::fgets(buf, sizeof buf, stdin) != nullptr;
    if (quiet)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
    std::fprintf(stderr, "\n");
    if (!read)
        return std::nullopt;
    QString typed = QString::fromLocal8Bit(buf);
    while (typed.endsWith(u'\n') || typed.endsWith(u'\r'))
        typed.chop(1);
    std::fill(std::begin(buf), std::end(buf), '\0');
    return typed;
}

} // namespace

int CliContext::authorise(const QString &page, const QStringList &controls)
{
    if (!openAccountSet())
        return 1;
    if (!signedIn) {
        const QString who = operatorGiven.trimmed().isEmpty() ? QStringLiteral("admin") : operatorGiven.trimmed();
        OperatorService operators(dm);
        std::optional<QString> secret;
        if (!passwordFile.isEmpty()) {
            QFile f(passwordFile);
            if (!f.open(QIODevice::ReadOnly)) {
                err << passwordFile << ": " << f.errorString() << "\n";
                return NotAllowed;
            }
            secret = QString::fromUtf8(f.readLine()).remove(u'\n').remove(u'\r');
        } else if (qEnvironmentVariableIsSet("QINGHE_PASSWORD")) {
            secret = qEnvironmentVariable("QINGHE_PASSWORD");
        }
        OpResult r;
        if (secret) {
            r = operators.signIn(who, *secret);
        } else {
            // No password given: an operator without one signs in as he is;
            // anyone else is asked on the terminal.
            r = operators.signIn(who, QString());
            if (!r) {
                secret = promptPassword(who);
                r = secret ? operators.signIn(who, *secret)
                           : OpResult::warning(QStringLiteral("操作员 %1 需要密码：请在终端输入，或用 --password-file 文件"
                                                              "或环境变量 QINGHE_PASSWORD 提供。").arg(who));
            }
        }
        if (secret)
            secret->fill(u'\0');
        if (!r) {
            err << r.message << "\n";
            return NotAllowed;
        }
        signedIn = true;
    }
    const RightsService rights(dm);
    const QString code = dm.appState().OperatorCode;
    for (const QString &control : controls)
        if (!rights.mayUseControl(code, page, control)) {
            err << QStringLiteral("操作员 %1 没有此权限（%2 %3）。").arg(dm.appState().OperatorName, page, control) << "\n";
            return NotAllowed;
        }
    return 0;
}

int CliContext::authoriseMenu(const QString &menuItem)
{
    if (const int refused = authorise(menuItem, {}))
        return refused;
    if (!RightsService(dm).menuRights(dm.appState().OperatorCode).allows(menuItem)) {
        err << QStringLiteral("操作员 %1 没有此权限（%2）。").arg(dm.appState().OperatorName, menuItem) << "\n";
        return NotAllowed;
    }
    return 0;
}
