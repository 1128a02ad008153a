/*
 * Lays a black, partly transparent widget over the visible main window as its direct child, sized
 * to the window's rect. An event filter on that window resizes the layer with it. cover() makes a
 * layer only when no direct child named "frmLayer" is already there.
 */
#include "ui/framework/DimLayer.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QPainter>

DimLayer::DimLayer(QWidget *host) : QWidget(host)
{
    setObjectName(QStringLiteral("frmLayer"));
    setWindowTitle(QStringLiteral("frmLayer"));
    // No system background is drawn under the layer, so only the translucent fill from
    // paintEvent() covers the window.
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(host->rect());
    // The host's resize events reach eventFilter(), which keeps the layer covering the whole
    // window.
    host->installEventFilter(this);
}

QWidget *DimLayer::mainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(w) && w->isVisible())
            return w;
    return nullptr;
}

QWidget *DimLayer::current()
{
    QWidget *host = mainWindow();
    return host ? host->findChild<QWidget *>(QStringLiteral("frmLayer"), Qt::FindDirectChildrenOnly) : nullptr;
}

DimLayer *DimLayer::cover()
{
    QWidget *host = mainWindow();
    if (!host || current())
        return nullptr;
    auto *layer = new DimLayer(host);
    layer->raise();
    layer->show();
    return layer;
}

void DimLayer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 80));
}

bool DimLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
