#pragma once

// Driving modal dialogs from a widget test: the test arms an action before
// the call that opens the dialog, and the action runs once the dialog is up.
// Header only: just the widget tests include it.

#include "ui/common/MsgDialog.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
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

} // namespace ModalDriver
