/*
 * Implements the helpers every group of pictures shares. Each save adds its name to the written
 * list or the failed list, and main reads both at the end. Each accountSet() call makes a new
 * SQLite set, or records why it could not. The static helpers wait on the event loop, draw a title
 * bar for frameless offscreen windows, act on a modal window once it appears, and type into line
 * edits.
 */
#include "Shots.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QWidget>

void Shots::save(QWidget *w, const QString &name)
{
    save(w->grab(), name);
}

void Shots::save(const QPixmap &picture, const QString &name)
{
    const QString path = QDir(m_dir).filePath(name);
    // A null grab or a failed write counts as failed; the .png suffix of the name chooses the
    // format.
    if (picture.isNull() || !picture.save(path))
        m_failed.append(name);
    else
        m_written.append(name);
}

std::unique_ptr<TestDatabases::AccountSet> Shots::accountSet()
{
    auto set = std::make_unique<TestDatabases::AccountSet>(TestDatabases::Engine::SQLite);
    if (!set->isReady()) {
        m_failed.append(QStringLiteral("account set: ") + set->reason());
        return nullptr;
    }
    return set;
}

void Shots::settle(int ms)
{
    QTest::qWait(ms);
}

QPixmap Shots::withTitleBar(QWidget *w)
{
    const QPixmap body = w->grab();
    const int bar = 26;
    // The frame adds one pixel on each side and below, plus a 26-pixel bar above, so a 400×300
    // body gives 402×327.
    QPixmap out(body.width() + 2, body.height() + bar + 1);
    out.fill(QColor(58, 110, 165));
    QPainter p(&out);
    p.drawPixmap(1, bar, body);
    p.setPen(Qt::white);
    QFont f = w->font();
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(10, 0, out.width() - 20, bar), Qt::AlignVCenter | Qt::AlignLeft, w->windowTitle());
    return out;
}

QPixmap Shots::dialogOverForm(QWidget *form, QWidget *dialog, QPoint at)
{
    QPixmap out = withTitleBar(form);
    QPainter p(&out);
    // The shadow grows the dialog's size by what withTitleBar adds (2 wide, 27 tall) and sits 6
    // pixels down and to the right.
    p.fillRect(QRect(at + QPoint(6, 6), dialog->size() + QSize(2, 27)), QColor(0, 0, 0, 60)); // shadow
    p.drawPixmap(at, withTitleBar(dialog));
    return out;
}

void Shots::whenModal(const char *className, std::function<void(QWidget *)> fn, int timeoutMs)
{
    // The timer is owned by the application and polls every 5 ms. It stops and deletes itself on a
    // match or after timeoutMs, so fn runs at most once.
    auto *timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget *w = QApplication::activeModalWidget();
        const bool found = w && w->inherits(className);
        if (found || clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            if (found)
                fn(w);
        }
    });
    timer->start();
}

void Shots::typeText(QWidget *edit, const QString &text)
{
    auto *line = qobject_cast<QLineEdit *>(edit);
    edit->setFocus();
    for (QChar c : text)
        if (line)
            line->insert(QString(c));
}
