#pragma once

#include "domain/admin/AccountSetList.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

// "账套文件管理": the account-set chooser shown before the login when the
// workstation keeps several sets (or uses the network edition). In the
// stand-alone edition it also creates, deletes and re-passwords sets.
class TfrmSelectDB : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSelectDB(AccountSetList list, QWidget *parent = nullptr);

    // False when the list could not be read (the error was shown).
    bool loadList();
    bool CanLogin() const { return m_canLogin; }
    QString chosenName() const { return m_chosen; }

    QTableWidget *DBGrid1 = nullptr;
    QPushButton *btnIn = nullptr, *btnNew = nullptr, *btnDel = nullptr, *btnMod = nullptr;

    void btnInClick();
    void btnNewClick();
    void btnDelClick();
    void btnModClick();

private:
    QString currentName() const;

    AccountSetList m_list;
    bool m_canLogin = false;
    QString m_chosen;
};
