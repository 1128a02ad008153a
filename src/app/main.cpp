// qinghe: the desktop program. Start-up: formats, folder, first run, data
// module, login, then the main window with the home page.
#include "core/Formats.h"
#include "data/StartUp.h"
#include "data/Tdm.h"
#include "domain/demo/DemoGenerator.h"
#include "ui/common/ChineseUi.h"
#include "ui/common/MsgDialog.h"
#include "ui/admin/TfrmNetConfig.h"
#include "ui/login/TfrmSelectDB.h"
#include "core/SettingsFile.h"
#include "ui/login/TfrmLogin.h"
#include "ui/shell/TfrmMain.h"

#include "ui/framework/TfrmProcess.h"

#include <QApplication>
#include <memory>
#include <QCommandLineParser>
#include <QProcess>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("青禾进销存标准版"));
    QApplication::setApplicationDisplayName(QStringLiteral("青禾进销存标准版"));
    QApplication::setApplicationVersion(QStringLiteral("0.1.0"));
    Formats::fixForRun();
    ChineseUi::install(app);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("青禾进销存标准版"));
    parser.addHelpOption();
    const QCommandLineOption homeOption(QStringLiteral("home"), QStringLiteral("程序目录 (SysSet.ini, data/ ...)"), QStringLiteral("DIR"));
    const QCommandLineOption setOption(QStringLiteral("set"), QStringLiteral("账套名称"), QStringLiteral("NAME"));
    const QCommandLineOption pgOption(QStringLiteral("pg"), QStringLiteral("PostgreSQL 账套 (libpq 连接串)"), QStringLiteral("CONNINFO"));
    const QCommandLineOption checkStart(QStringLiteral("check-start"), QStringLiteral("载入数据模块后退出 (自检)"));
    const QCommandLineOption demoOption(QStringLiteral("demo"), QStringLiteral("建立（如无）并打开演示账套"));
    parser.addOptions({homeOption, setOption, pgOption, checkStart, demoOption});
    parser.process(app);

    StartOptions options;
    options.home = parser.value(homeOption);
    options.programDir = QCoreApplication::applicationDirPath();
    options.accountSet = parser.value(setOption);
    options.pgConnInfo = parser.value(pgOption);
    if (parser.isSet(demoOption))
        options.accountSet = Demo::SetName;

    Tdm dm;
    // Long steps of the data module (reminder counts, backups) show the
    // small "下载数据" notice while they run.
    std::unique_ptr<TfrmProcess> notice;
    dm.setProgressNotice(
        [&notice](const QString &text) {
            if (!notice)
                notice = std::make_unique<TfrmProcess>(text);
            else
                notice->setText(text);
            notice->showNow();
        },
        [&notice] { notice.reset(); });
    if (Status s = StartUp::prepareHome(dm, options); !s) {
        ShowError(s.error());
        return 1;
    }
    if (parser.isSet(demoOption))
        if (Status s = Demo::ensureSet(options); !s) {
            ShowError(s.error());
            return 1;
        }
    // Steps 5 and 6: several account sets (or the network edition) choose
    // one here; closing the chooser ends the program.
    const QString settingsFile = dm.appState().settingsFile();
    int multiDB = CodeOff, dbType = CodeOff;
    SettingsFile(settingsFile).readEditionCodes(&multiDB, &dbType);
    const bool network = dbType == CodeOn && options.pgConnInfo.isEmpty();
    if (StartUp::showsChooser(multiDB, dbType, options)) {
        // Looking the server up and reading its list of account sets can
        // take seconds: the notice stays up until the list is there.
        if (network)
            dm.showProgress(QStringLiteral("正在连接服务器，读取账套列表，请稍候……"));
        const Result<ConnectionConfig> server =
            network ? StartUp::serverConnection(settingsFile) : Result<ConnectionConfig>(ConnectionConfig());
        if (!server) {
            dm.hideProgress();
            ShowError(QStringLiteral("连接到远程服务器失败，请点击【确定】按钮，配置服务器信息。") + server.status().error());
        }
        TfrmSelectDB chooser(network ? AccountSetList::network(server ? *server : ConnectionConfig())
                                     : AccountSetList::standAlone(dm.appState().AppPath));
        const bool listed = server && chooser.loadList();
        dm.hideProgress();
        if (!listed) {
            if (network) {
                TfrmNetConfig config(settingsFile);
                config.exec();
            }
            return 1;
        }
        chooser.exec();
        if (!chooser.CanLogin())
            return 0;
        dm.appState().AccountSetName = chooser.chosenName();
    }
    if (Status s = StartUp::openAccountSet(dm, options); !s) {
        ShowError(s.error());
        // A workstation of the network edition that cannot reach its server
        // gets the server settings instead of just ending; the message after
        // saving asks for a restart.
        if (network) {
            TfrmNetConfig config(settingsFile);
            config.exec();
        }
        return 1;
    }
    if (parser.isSet(checkStart))
        return 0;

    // Step 8: the login; without a successful one the program ends.
    {
        TfrmLogin login(dm);
        login.exec();
        if (!login.CanLogin())
            return 0;
    }

    // Steps 9 and 10: the main window with the home page, until it closes.
    bool restart = false;
    {
        TfrmMain window(dm);
        window.show();
        app.exec();
        restart = window.restartRequested();
    }
    dm.close();
    if (restart)
        QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
    return 0;
}
