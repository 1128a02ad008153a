#pragma once

#include <QDialog>
#include <QMap>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class Tdm;

// "系统设置" (menu "系统全局参数设置"): the company details, the decimals and
// the options, one tab each. Saving saves the tab that is shown, then closes.
class TfrmSysSet : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSysSet(Tdm &dm, QWidget *parent = nullptr);

    QTabWidget *MainPage = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnClose = nullptr;

    // The edits of the company tab and the check boxes of the options tab,
    // by their names (edtName … , btnOutTip …).
    QLineEdit *edit(const QString &name) const { return m_edits.value(name); }
    QCheckBox *check(const QString &name) const { return m_checks.value(name); }
    QComboBox *cbbPrice = nullptr, *cbbCnt = nullptr, *cbbMoney = nullptr, *cbbFontSize = nullptr, *cbbIME = nullptr;
    QLineEdit *edtAutoDir = nullptr;

    void btnSaveClick();

private:
    QWidget *companyTab();
    QWidget *decimalsTab();
    QWidget *optionsTab();
    void loadTab(int index);
    bool saveCompany();
    bool saveDecimals();
    bool saveOptions();
    QCheckBox *addCheck(const QString &name, const QString &caption);

    Tdm &m_dm;
    QMap<QString, QLineEdit *> m_edits;
    QMap<QString, QCheckBox *> m_checks;
};
