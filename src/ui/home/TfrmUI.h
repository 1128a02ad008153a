#pragma once

#include <QWidget>

#include <functional>

class QTabWidget;

// "软件首页": the most used functions as large buttons on eight tabs; each
// button acts as its main-menu item. It cannot be closed.
class TfrmUI : public QWidget
{
    Q_OBJECT
public:
    // `run` performs a main-menu item (or explains why it cannot).
    explicit TfrmUI(std::function<void(const QString &menuItem)> run, QWidget *parent = nullptr);

    struct Button
    {
        const char *caption;
        const char *menuItem;
    };
    struct Group
    {
        const char *caption; // empty: no group box
        QList<Button> buttons;
    };
    struct Tab
    {
        const char *caption;
        QList<Group> groups;
        bool hoverColours;
    };
    static const QList<Tab> &tabs();

    QTabWidget *uiPage() const { return m_page; }
    // Puts a panel ("经营概况") below the tabs.
    void setOverview(QWidget *panel);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QTabWidget *m_page;
    std::function<void(const QString &)> m_run;
};
