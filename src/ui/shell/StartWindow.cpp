/*
 * Shows a simple main window whose title and centred label carry the account set name, and the
 * label also carries the company name. Both names are HTML-escaped before going into the rich-text
 * label, and the status bar shows the connection description.
 */
#include "ui/shell/StartWindow.h"

#include "data/Tdm.h"

#include <QLabel>
#include <QStatusBar>

StartWindow::StartWindow(Tdm &dm, QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("青禾进销存标准版 - [%1]").arg(dm.appState().AccountSetName));
    auto *label = new QLabel(QStringLiteral("<h2>青禾进销存标准版</h2><p>账套：%1<br>公司：%2</p>")
                                 .arg(dm.appState().AccountSetName.toHtmlEscaped(),
                                      dm.appState().CompanyName.toHtmlEscaped()),
                             this);
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);
    statusBar()->showMessage(dm.connectionConfig().describe());
    resize(1024, 700);
}
