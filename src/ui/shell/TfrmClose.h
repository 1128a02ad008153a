#pragma once

#include <QDialog>
#include <QPoint>

// The shade laid over the main window's client area while the close dialog
// is up: black, 80 of 255 opaque.
class TfrmLayer : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmLayer(QWidget *cover);
    // A new layer over the shown main window, for a modal dialog to free
    // when it goes; null when there is none to cover or a layer is already
    // there (a dialog opened from a dialog makes no second one).
    static TfrmLayer *overMainWindow();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// How to leave the program: "X" stays, "直接退出" leaves, "备份退出" backs
// up the account set and leaves. Escape counts as "X".
class TfrmClose : public QDialog
{
    Q_OBJECT
public:
    enum Choice { Stay, Leave, BackupAndLeave };

    // `backupFolder` is shown under the question (where "备份退出" writes).
    explicit TfrmClose(QWidget *parent = nullptr, const QString &backupFolder = {});
    Choice choice() const { return m_choice; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Choice m_choice = Stay;
    QPoint m_dragOffset;
};
