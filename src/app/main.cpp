// qinghe: the desktop program. Start-up: formats, folder, first run, data
// module, then the main window.
#include "core/Formats.h"
#include "data/StartUp.h"
#include "data/Tdm.h"
#include "ui/common/MsgDialog.h"
#include "ui/shell/StartWindow.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("青禾进销存标准版"));
    QApplication::setApplicationDisplayName(QStringLiteral("青禾进销存标准版"));
    Formats::fixForRun();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("青禾进销存标准版"));
    parser.addHelpOption();
    const QCommandLineOption homeOption(QStringLiteral("home"), QStringLiteral("程序目录 (SysSet.ini, data/ ...)"), QStringLiteral("DIR"));
    const QCommandLineOption setOption(QStringLiteral("set"), QStringLiteral("账套名称"), QStringLiteral("NAME"));
    const QCommandLineOption pgOption(QStringLiteral("pg"), QStringLiteral("PostgreSQL 账套 (libpq 连接串)"), QStringLiteral("CONNINFO"));
    const QCommandLineOption checkStart(QStringLiteral("check-start"), QStringLiteral("载入数据模块后退出 (自检)"));
    parser.addOptions({homeOption, setOption, pgOption, checkStart});
    parser.process(app);

    StartOptions options;
    options.home = parser.value(homeOption);
    options.programDir = QCoreApplication::applicationDirPath();
    options.accountSet = parser.value(setOption);
    options.pgConnInfo = parser.value(pgOption);

    Tdm dm;
    if (Status s = StartUp::prepareHome(dm, options); !s) {
        ShowError(s.error());
        return 1;
    }
    if (Status s = StartUp::openAccountSet(dm, options); !s) {
        ShowError(s.error());
        return 1;
    }
    if (parser.isSet(checkStart))
        return 0;

    StartWindow window(dm);
    window.show();
    return app.exec();
}
