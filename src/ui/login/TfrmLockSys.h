#pragma once

#include "domain/operators/OperatorService.h"

#include <QDialog>

class QLineEdit;
class Tdm;

// "系统锁定": only the signed-in operator's password (or leaving the
// program) closes it.
class TfrmLockSys : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmLockSys(Tdm &dm, QWidget *parent = nullptr);

    // True when the operator chose "退出系统" and confirmed.
    bool exitRequested() const { return m_exit; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void unlock();
    void exitProgram();

    Tdm &m_dm;
    OperatorService m_service;
    QLineEdit *m_edtPWD;
    bool m_allowClose = false;
    bool m_exit = false;
};
