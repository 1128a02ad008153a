#pragma once

#include <QString>

#include <functional>

class QComboBox;
class QLineEdit;
class QToolButton;
class QWidget;
class Tdm;

// Small pieces the money pages and dialogs share.
namespace MoneyFields {

// A read-only line edit with a "..." button that runs `choose`, as one cell.
QWidget *withChooser(QWidget *parent, QLineEdit *edit, const std::function<void()> &choose,
                     QToolButton **button = nullptr);
// The partner chooser into `edit` (code + ")" + name); false when cancelled.
bool choosePartner(Tdm &dm, QWidget *parent, QLineEdit *edit);
// The employee chooser into `edit` (the name).
bool chooseEmployee(Tdm &dm, QWidget *parent, QLineEdit *edit);
// The accounts as "iID)BankName)BankCode", refilled each time; typing ignored.
void fillBanks(Tdm &dm, QComboBox *combo);
// The key of an id-and-name text: what stands before the first ")".
QString keyOf(const QString &text);
// The text after the first ")" (the name).
QString nameOf(const QString &text);
// A money line edit: only digits, "-", "." and editing keys reach it.
void acceptAmountKeysOnly(QLineEdit *edit);

} // namespace MoneyFields
