#pragma once

#include "domain/operators/OperatorService.h"

#include <QComboBox>
#include <QDialog>

class QLineEdit;
class QPushButton;
class Tdm;

// The operator name list of the login: filled when it drops down; typing
// only opens it.
class LoginNameCombo : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    std::function<QStringList()> names;
    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// "系统登陆": code, name and password; CanLogin() tells start-up whether to go on.
class TfrmLogin : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmLogin(Tdm &dm, QWidget *parent = nullptr);

    bool CanLogin() const { return m_canLogin; }

private:
    void lookUpCode();
    void nameChosen(int index);
    void btnLoginClick();
    void bitbtn1Click();

    Tdm &m_dm;
    OperatorService m_service;
    QLineEdit *m_edtCode;
    LoginNameCombo *m_cbbName;
    QLineEdit *m_edtPassWord;
    QPushButton *m_btnLogin;
    bool m_canLogin = false;
};
