#pragma once

// Driving modal dialogs from a widget test: the test arms an action before
// the call that opens the dialog, and the action runs once the dialog is up.
// Header only: just the widget tests include it.

#include "ui/common/MsgDialog.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace ModalDriver {

// Runs `act` on the next modal dialog that opens on top of what is open now.
inline void onNextModal(std::function<void(QWidget *)> act)
{
    QPointer<QWidget> before = QApplication::activeModalWidget();
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, before, act] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || w == before)
            return;
        timer->stop();
        timer->deleteLater();
        act(w);
    });
    timer->start();
}

// Answers the next message (the program's own or a system message box) with
// yes or no, keeping its title and text.
inline void answerMessage(QString *title, QString *text, bool yes = true)
{
    onNextModal([title, text, yes](QWidget *w) {
        if (title)
            *title = w->windowTitle();
        if (auto *box = qobject_cast<QMessageBox *>(w)) {
            if (text)
                *text = box->text();
            box->accept();
            return;
        }
        if (text)
            if (auto *label = w->findChild<QLabel *>(QStringLiteral("lbMsg")))
                *text = label->text();
        if (auto *d = qobject_cast<QDialog *>(w))
            yes ? d->accept() : d->reject();
    });
}

// Answers the program's message dialogs as they come up, for as long as it
// lives, with the given answers in turn (then yes), and keeps their texts.
class MessageDriver : public QObject
{
public:
    explicit MessageDriver(QList<bool> answers = {}) : m_answers(std::move(answers))
    {
        connect(&m_timer, &QTimer::timeout, this, &MessageDriver::poll);
        m_timer.start(5);
    }
    QStringList seen;

private:
    void poll()
    {
        auto *dlg = qobject_cast<TfrmMsgDialog *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        auto *msg = dlg->findChild<QLabel *>(QStringLiteral("lbMsg"));
        seen.append(msg ? msg->text() : QString());
        const bool yes = m_answers.isEmpty() ? true : m_answers.takeFirst();
        yes ? dlg->accept() : dlg->reject();
    }
    QTimer m_timer;
    QList<bool> m_answers;
};

// Runs `fn` on the next modal window of class `className` (a message
// dialog, a chooser) once it is up; gives up silently after `timeoutMs`.
inline void whenModal(const char *className, std::function<void(QWidget *)> fn, int timeoutMs = 5000)
{
    auto *timer = new QTimer(qApp);
    auto *clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget *w = QApplication::activeModalWidget();
        const bool found = w && w->inherits(className);
        if (found || clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            if (found)
                fn(w);
        }
    });
    timer->start();
}

// Answers the next program message dialog; its text goes to `seen` if given.
inline void answer(bool yes, QStringList *seen)
{
    whenModal("TfrmMsgDialog", [yes, seen](QWidget *w) {
        if (seen)
            if (auto *l = w->findChild<QLabel *>(QStringLiteral("lbMsg")))
                seen->append(l->text());
        auto *d = static_cast<QDialog *>(w);
        yes ? d->accept() : d->reject();
    });
}

} // namespace ModalDriver
