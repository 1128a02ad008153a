#pragma once

#include "domain/operators/ReminderCounts.h"

#include <QFrame>

class QLabel;
class QTimer;

// "系统提醒": the sixteen counts of documents awaiting audit or settlement,
// sliding in at the lower right of the main window, in a column of its own
// beside the pages (it pushes them aside instead of covering them). Clicking a count opens
// the page of its documents.
class TReminderPanel : public QFrame
{
    Q_OBJECT
public:
    static constexpr int MaxHeight = 252;
    static constexpr int Step = 10;
    static constexpr int IntervalMs = 80;

    explicit TReminderPanel(QWidget *window);

    // The panel's rows: caption, count index, menu item opened by a click.
    struct Row
    {
        const char *caption;
        ReminderCounts::Index count;
        const char *menuItem;
    };
    static const QList<Row> &rows();

    void setCounts(const ReminderCounts::Counts &counts);
    // Height 0, hidden, timer stopped.
    void hidePanel();
    // Starts the slide-in from height 0.
    void slideIn();
    bool isSliding() const;
    // Keeps a free-floating panel at its window's lower right (a panel in a
    // layout is placed by the layout).
    void place();

signals:
    void openItem(const QString &menuItem);
    void refreshRequested();
    void noMoreRequested();

private:
    void tick();

    QList<QLabel *> m_counts;
    QTimer *m_timer;
};
