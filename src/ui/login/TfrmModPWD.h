#pragma once

#include "domain/operators/OperatorService.h"

#include <QDialog>

class QLineEdit;
class Tdm;

// "修改当前用户密码": the signed-in operator changes his own password.
class TfrmModPWD : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmModPWD(Tdm &dm, QWidget *parent = nullptr);

private:
    void btnSaveClick();

    OperatorService m_service;
    QLineEdit *m_edtCurUser, *m_edtUserName, *m_edtOldPWD, *m_edtNewPWD, *m_edtNewPWD2;
};
