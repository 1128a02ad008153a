#pragma once

#include "domain/operators/OperatorService.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class Tdm;

// "找回密码": operator code (or name), question and answer; once they are
// right, a new password is set here (the old one is never shown).
class TfrmGetPassWord : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmGetPassWord(Tdm &dm, QWidget *parent = nullptr);

private:
    void btnYesClick();

    OperatorService m_service;
    QLineEdit *m_edtUserCode, *m_edtWen, *m_edtTi, *m_edtNewPWD, *m_edtNewPWD2;
    QLabel *m_newLabel, *m_newLabel2;
    bool m_verified = false;
};
