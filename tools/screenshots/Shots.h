#pragma once

// What every group of pictures shares: the output folder, saving a widget as
// the user sees it, and a fresh sample account set.

#include "TestDatabases.h"

#include <QPixmap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;
class Tdm;

class Shots
{
public:
    explicit Shots(QString dir) : m_dir(std::move(dir)) {}

    // Saves `w` as drawn (no window frame) as `name` (.png) in the folder.
    void save(QWidget *w, const QString &name);
    void save(const QPixmap &picture, const QString &name);
    const QStringList &written() const { return m_written; }
    const QStringList &failed() const { return m_failed; }
    // A note on a picture that could not be taken as planned.
    void fail(const QString &what) { m_failed.append(what); }

    // A fresh SQLite account set in a temporary home, null (and a failure
    // noted) when it cannot be made.
    std::unique_ptr<TestDatabases::AccountSet> accountSet();

    // Lets the event loop paint for `ms` milliseconds.
    static void settle(int ms = 50);
    // A dialog with a drawn title bar (offscreen windows have no frame).
    static QPixmap withTitleBar(QWidget *w);
    // `dialog` drawn over `form` at `at`, as it is shown on top of it.
    static QPixmap dialogOverForm(QWidget *form, QWidget *dialog, QPoint at);
    // Runs `fn` on the next modal window of class `className` once it is up.
    static void whenModal(const char *className, std::function<void(QWidget *)> fn, int timeoutMs = 5000);
    // Types `text` one character at a time (key clicks take Latin-1 only).
    static void typeText(QWidget *edit, const QString &text);

private:
    QString m_dir;
    QStringList m_written, m_failed;
};

// The groups of pictures (one file each).
void shootMasterData(Shots &shots);
void shootDocuments(Shots &shots);
void shootShell(Shots &shots);
void shootLists(Shots &shots, int bigListRows);
void shootQueries(Shots &shots); // QueryShots.cpp
void shootSettlements(Shots &shots); // SettlementShots.cpp
