#pragma once

#include "domain/operators/OperatorAdmin.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class Tdm;

// "新增用户" / "修改用户": one operator's code, name, password, state,
// security question and note. Passwords are never shown: on modify the
// password fields start empty and an empty field keeps the password.
class TfrmEditUser : public QDialog
{
    Q_OBJECT
public:
    TfrmEditUser(Tdm &dm, OperatorAdmin::Mode mode, QWidget *parent = nullptr);
    // For modify: fills the fields; false when there is no such operator.
    bool load(const QString &code);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void btnSaveClick();

    OperatorAdmin m_admin;
    OperatorAdmin::Mode m_mode;
    QLineEdit *m_edtCode, *m_edtName, *m_edtPwd1, *m_edtPwd2, *m_edtTi;
    QComboBox *m_cbbState, *m_cbbWen;
    QPlainTextEdit *m_mmNote;
};
