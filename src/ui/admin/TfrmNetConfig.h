#pragma once

#include <QDialog>

class QFormLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// "服务器配置程序": how this workstation reaches the network edition's
// database server ([Servercfg] of the settings file). The new values are
// read at the next start.
class TfrmNetConfig : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmNetConfig(QString settingsFile, QWidget *parent = nullptr);

    QRadioButton *btnLan = nullptr, *btnWan = nullptr, *btnYun = nullptr;
    QLineEdit *edtIP = nullptr, *edtWanUser = nullptr, *edtWanPSW = nullptr;
    QLineEdit *edtPort = nullptr, *edtName = nullptr, *edtPwd = nullptr;
    QPushButton *BitBtn1 = nullptr, *btnYes = nullptr, *btnNo = nullptr;

    // Checks the fields of the chosen way, saves and closes; stays open at
    // the first field that is wrong.
    void btnYesClick();
    bool moreShown() const { return m_moreShown; }
    // Off when the dialog only confirms the server for a step that follows
    // (the upgrade), which needs no restart notice of its own.
    void setRestartNotice(bool on) { m_restartNotice = on; }

private:
    void showWayFields();
    void showMore(bool on);
    bool refuse(QLineEdit *field, const QString &message);

    QString m_settingsFile;
    bool m_restartNotice = true;
    QFormLayout *m_form = nullptr;
    bool m_moreShown = false;
};
