// qinghe-screenshots [--rows N] [--only GROUP] [DIR]
//
// Takes the pictures of the documentation from the program's own windows,
// offscreen, over small sample account sets, and writes them into DIR
// (default: docs/screenshots under the current folder). Groups: master
// (master-data pages, choosers and dialogs), documents (entry form, list,
// document choosers), shell (login, main window, rights, reminders), lists
// (the list framework; --rows N adds a list page over N generated goods).
#include "Shots.h"

#include "domain/operators/PasswordHash.h"
#include "ui/common/ChineseUi.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

#include <cstdio>

int main(int argc, char **argv)
{
    // Headless unless told otherwise: no display needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qinghe-screenshots"));
    ChineseUi::install(app);
    // Sample operators only: their passwords need no strength.
    PasswordHash::setStrength(PasswordHash::Strength::Minimum);

    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral("Writes the documentation's screenshots."));
    args.addHelpOption();
    const QCommandLineOption rows(QStringLiteral("rows"), QStringLiteral("Also a list page over N generated goods."),
                                  QStringLiteral("N"));
    const QCommandLineOption only(QStringLiteral("only"), QStringLiteral("One group: master, documents, shell, lists, queries, settlements."),
                                  QStringLiteral("GROUP"));
    args.addOption(rows);
    args.addOption(only);
    args.addPositionalArgument(QStringLiteral("DIR"), QStringLiteral("Output folder (default docs/screenshots)."));
    args.process(app);

    const QString dir = args.positionalArguments().value(0, QStringLiteral("docs/screenshots"));
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(dir));
        return 2;
    }
    const QString group = args.value(only);
    const QStringList groups = {QStringLiteral("master"), QStringLiteral("documents"), QStringLiteral("shell"),
                                QStringLiteral("lists"), QStringLiteral("queries"), QStringLiteral("settlements")};
    if (!group.isEmpty() && !groups.contains(group)) {
        std::fprintf(stderr, "unknown group %s\n", qPrintable(group));
        return 2;
    }
    Shots shots(dir);
    const auto wanted = [&group](const char *name) { return group.isEmpty() || group == QLatin1String(name); };
    if (wanted("master"))
        shootMasterData(shots);
    if (wanted("documents"))
        shootDocuments(shots);
    if (wanted("shell"))
        shootShell(shots);
    if (wanted("lists"))
        shootLists(shots, args.value(rows).toInt());
    if (wanted("queries"))
        shootQueries(shots);
    if (wanted("settlements"))
        shootSettlements(shots);

    for (const QString &name : shots.written())
        std::printf("%s\n", qPrintable(QDir(dir).filePath(name)));
    for (const QString &what : shots.failed())
        std::fprintf(stderr, "not taken: %s\n", qPrintable(what));
    return shots.failed().isEmpty() ? 0 : 1;
}
