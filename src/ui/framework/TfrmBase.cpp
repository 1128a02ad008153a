#include "ui/framework/TfrmBase.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

// Sees every key press of the program before the focused widget does (the
// forms' key preview) and hands Enter to the form the widget belongs to.
class EnterRule : public QObject
{
public:
    static void install()
    {
        static EnterRule *rule = nullptr;
        if (!rule && qApp) {
            rule = new EnterRule(qApp);
            qApp->installEventFilter(rule);
        }
    }

protected:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if (key->modifiers() & ~(Qt::KeypadModifier))
            return false;
        // The first delivery goes to the focused widget; handling it there
        // ends the event, so parents never see it again.
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w)
            return false;
        // Drop-down lists and completers are windows of their own: Enter
        // chooses there.
        if (w->window()->windowType() == Qt::Popup)
            return false;
        // The rule belongs to the form the widget sits in. A window of
        // another kind on the way up (a message box, an input box, a file
        // dialog opened over a form) keeps Enter for its own buttons.
        for (QWidget *p = w; p; p = p->parentWidget()) {
            if (auto *form = qobject_cast<TfrmBase *>(p))
                return form->enterPressed(w);
            if (p->isWindow())
                return false;
        }
        return false;
    }
};

} // namespace

TfrmBase::TfrmBase(QWidget *parent) : QDialog(parent)
{
    EnterRule::install();
}

bool TfrmBase::enterPressed(QWidget *focus)
{
    Q_UNUSED(focus);
    focusNextChild();
    return true;
}

void TfrmBase::keyPressEvent(QKeyEvent *event)
{
    // A page in the main window is no dialog: Escape does not close it.
    if (event->key() == Qt::Key_Escape && !isWindow()) {
        event->accept();
        return;
    }
    // A form of its own window closes as with its cancel button
    // (reject(), which a form with typed data turns into a question).
    QDialog::keyPressEvent(event);
}
