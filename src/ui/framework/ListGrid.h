#pragma once

#include <QPointer>
#include <QTableView>

class ListModel;
class GridFooter;
class QAction;

// The grid of list pages (DBGrid): read-only, whole-row selection, titles
// that sort by re-query when clicked, movable and resizable columns,
// alternating row colours, one footer row with the sums ("合计" in the
// first column), and "暂无数据显示" when there are no rows.
//
// The find: Ctrl+F on the grid ("查找...", also for the pages' context
// menus) opens the find dialog; F3 and Shift+F3 repeat the last search
// down and up (the dialog opens when nothing was searched yet). Rows are
// looked for by the database through the model, never by reading every row.
class ListGrid : public QTableView
{
    Q_OBJECT
public:
    explicit ListGrid(QWidget *parent = nullptr);
    ~ListGrid() override;

    void setListModel(ListModel *model);
    ListModel *listModel() const { return m_model; }

    // Font size in points (Settings.FontSize).
    void setFontSize(int points);
    void setFooterVisible(bool on);
    bool footerVisible() const { return m_footerOn; }
    // Applies the declared widths and visibility of the model's columns.
    void applyColumnDefaults();
    // Model columns shown, in the order they are shown.
    QList<int> visibleColumnsInOrder() const;
    // The current row (-1 for none); making a row current keeps the current
    // column (or takes the first shown) and scrolls to it.
    int currentRow() const;
    void setCurrentRow(int row);
    // The footer's text for a model column ("合计" in the first shown column).
    QString footerText(int column) const;

    static QString emptyText() { return QStringLiteral("暂无数据显示"); }

    QAction *findAction() const { return m_findAction; }
    enum class FindResult { Found, Wrapped, NotFound, Failed };
    // Makes the nearest row below (forward) or above the current one whose
    // text in model column `column` (-1: any shown column) contains `text`
    // the current row, going on from the other end past the last (first)
    // row (Wrapped). Says "未找到……" (NotFound) or why the search failed.
    FindResult findText(const QString &text, int column, bool forward);
    QString lastFindText() const { return m_findText; }
    int lastFindColumn() const { return m_findColumn; }
    void openFind();
    static QString notFoundMessage(const QString &text);

    // The sums row; the page lays it out right under the grid.
    QWidget *footer() const;
    // A new widget holding this grid with its sums row right under it, for
    // pages that place the grid in a splitter or a tab.
    QWidget *withFooter();
    int footerHeight() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:

    void repeatFind(bool forward);

    ListModel *m_model = nullptr;
    QPointer<GridFooter> m_footer;
    QAction *m_findAction = nullptr;
    QString m_findText;
    int m_findColumn = -1;
    bool m_footerOn = true;
    friend class GridFooter;
};
