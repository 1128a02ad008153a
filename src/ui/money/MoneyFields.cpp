/*
 * Shared widgets and helpers for the money forms. withChooser pairs a read-only edit with a "..."
 * button that runs a callback; choosePartner and chooseEmployee are callbacks of that kind, which
 * run a modal chooser and write the chosen code into the edit. fillBanks fills an account combo
 * box with "id)name)code" texts, which keyOf and nameOf split at the first ")".
 * acceptAmountKeysOnly attaches a key filter that drops printable characters MoneyText does not
 * accept in an amount.
 */
#include "ui/money/MoneyFields.h"

#include "data/Tdm.h"
#include "data/sql/Statements.h"
#include "domain/money/MoneyText.h"
#include "ui/master/TfrmSelectCustom.h"
#include "ui/master/TfrmSelectEmp.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlQuery>
#include <QToolButton>

namespace {

// Drops typed characters that cannot be part of an amount.
class AmountKeys : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *k = static_cast<QKeyEvent *>(event);
            // Only printable text is checked. Keys whose text is empty or non-printing, such as
            // arrows and Backspace, pass through. Returning true swallows the key.
            if (!k->text().isEmpty() && k->text().at(0).isPrint() && !MoneyText::isAmountKey(k->text()))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

namespace MoneyFields {

QWidget *withChooser(QWidget *parent, QLineEdit *edit, const std::function<void()> &choose, QToolButton **button)
{
    auto *box = new QWidget(parent);
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    auto *b = new QToolButton(box);
    b->setText(QStringLiteral("..."));
    // The edit is read-only, so the keyboard reaches the chooser through
    // the button: Tab to it, Space opens it.
    b->setFocusPolicy(Qt::TabFocus);
    edit->setReadOnly(true);
    h->addWidget(edit, 1);
    h->addWidget(b);
    // Focusing the combined cell puts the focus on the edit.
    box->setFocusProxy(edit);
    // Because box is the context object, the connection is dropped when the cell is destroyed.
    QObject::connect(b, &QToolButton::clicked, box, choose);
    if (button)
        *button = b;
    return box;
}

bool choosePartner(Tdm &dm, QWidget *parent, QLineEdit *edit)
{
    TfrmSelectCustom chooser(dm, parent);
    // A cancelled dialog and an empty code are treated alike: the edit is left untouched and false
    // is returned.
    if (chooser.exec() != QDialog::Accepted || chooser.GetCusCode().isEmpty())
        return false;
    edit->setText(chooser.GetCusCode());
    return true;
}

bool chooseEmployee(Tdm &dm, QWidget *parent, QLineEdit *edit)
{
    TfrmSelectEmp chooser(dm, parent);
    if (chooser.exec() != QDialog::Accepted || chooser.GetEmpCode().isEmpty())
        return false;
    edit->setText(chooser.GetEmpCode());
    return true;
}

void fillBanks(Tdm &dm, QComboBox *combo)
{
    // The current text is remembered so the selection can survive the refill.
    const QString current = combo->currentText();
    combo->clear();
    // The leading empty item stands for no account and is always at index 0.
    combo->addItem(QString());
    Result<QSqlQuery> q = Sql::rows(dm.ADOCon(), QStringLiteral("SELECT iID, BankName, BankCode FROM ZlBank ORDER BY iID"));
    // If the query fails, only the empty item remains and no error is shown.
    if (q)
        while (q.value().next())
            combo->addItem(q.value().value(0).toString() + u')' + q.value().value(1).toString().trimmed() + u')'
                           + q.value().value(2).toString().trimmed());
    const int at = combo->findText(current);
    // If the old text is no longer present, the empty item is selected.
    combo->setCurrentIndex(at >= 0 ? at : 0);
}

QString keyOf(const QString &text)
{
    // For example, "3)Cash)001" gives the key "3". A text with no ")" is returned whole, trimmed.
    const qsizetype at = text.indexOf(u')');
    return (at >= 0 ? text.left(at) : text).trimmed();
}

QString nameOf(const QString &text)
{
    const qsizetype at = text.indexOf(u')');
    // A text with no ")" gives an empty string.
    return at >= 0 ? text.mid(at + 1).trimmed() : QString();
}

void acceptAmountKeysOnly(QLineEdit *edit)
{
    // The filter is parented to the edit, so it is deleted together with it.
    edit->installEventFilter(new AmountKeys(edit));
}

} // namespace MoneyFields
