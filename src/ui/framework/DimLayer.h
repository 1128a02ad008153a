#pragma once

#include <QPointer>
#include <QWidget>

// The dimming layer laid over the main window while a modal input dialog is
// open: black, 80 of 255 opaque, named "frmLayer" like the close dialog's
// shade. One at a time: a dialog opened from a dialog, or over the close
// dialog's shade, finds a layer there and makes none.
class DimLayer : public QWidget
{
    Q_OBJECT
public:
    // A new layer over the main window, or nullptr when there is no main
    // window or a layer already lies over it.
    static DimLayer *cover();
    // The program's main window (the first visible QMainWindow), if any.
    static QWidget *mainWindow();
    static QWidget *current(); // any layer named "frmLayer" over the main window

protected:
    explicit DimLayer(QWidget *host);
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
