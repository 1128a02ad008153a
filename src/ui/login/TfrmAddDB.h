#pragma once

#include "domain/admin/AccountSetList.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "新建账套": a new account set copied from the empty template and added to
// the list.
class TfrmAddDB : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAddDB(AccountSetList list, QWidget *parent = nullptr);

    QLineEdit *edtName = nullptr, *edtPWD = nullptr;
    QPlainTextEdit *mmNote = nullptr;
    QPushButton *btnYes = nullptr, *btnClose = nullptr;

    void btnYesClick();

private:
    AccountSetList m_list;
};
