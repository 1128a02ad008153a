/*
 * Declares the dialog that changes the signed-in operator's password question; four line edits and
 * two editable question boxes feed changeQuestion.
 */
#pragma once

#include "domain/operators/OperatorService.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class Tdm;

// "修改当前操作员的密码提示问题".
class TfrmModWenTi : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmModWenTi(Tdm &dm, QWidget *parent = nullptr);

private:
    void btnYesClick();

    OperatorService m_service;
    QLineEdit *m_edtCode, *m_edtPassword, *m_edtOldDaan, *m_edtNewDaan;
    QComboBox *m_cbbOldWenTi, *m_cbbNewWenTi;
};
