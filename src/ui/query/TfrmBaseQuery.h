#pragma once

#include "reports/query/QueryDef.h"
#include "ui/framework/TfrmBaseManager.h"

#include <QComboBox>
#include <QHash>

#include <functional>
#include <optional>

class ListGrid;
class ListModel;
class QAction;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTabWidget;
class QToolBar;
class ReportChart;

// A read-only report page over a report description (Query::Report): tool
// bar, one grid with footer sums, export and print. The report's rows come
// from the lazy list model; sums from the database. A concrete page only
// adds what is particular to it (ViewRecord, PrintRecord, its own controls).
class TfrmBaseQueryManager : public TfrmBaseManager
{
    Q_OBJECT
public:
    TfrmBaseQueryManager(Tdm &dm, const Query::Report &report, QWidget *parent = nullptr);

    QToolBar *ttBar = nullptr;
    QAction *btnView = nullptr, *btnRefresh = nullptr, *btnExcel = nullptr, *btnPrint = nullptr,
            *btnClose = nullptr, *btnSet = nullptr;
    QWidget *Panel1 = nullptr;
    ListGrid *DBGrid = nullptr;

    const Query::Report &report() const { return m_report; }
    ListModel *model() const { return m_model; }
    bool hasRows() const;
    int currentRow() const;
    QVariant currentValue(const QString &field) const;

    // Opens the document the current row names (the report's viewField).
    virtual void ViewRecord();
    // Runs the report with the page's current choices.
    virtual void RefreshRecord();
    // Hands the report window the rows and the date range.
    virtual void PrintRecord();

    // The choices of the page's controls (the base: the settings alone).
    virtual Query::Params currentParams() const;
    // Runs the report with `params`; a failure shows the report's error.
    bool run(const Query::Params &params);

protected:
    // The area left of the grid (filter panel, class tree).
    void setLeftPanel(QWidget *panel);
    // A widget put above the grid (the stock page's search bar).
    void setTopPanel(QWidget *panel);
    void firstShow() override;
    void closeEvent(QCloseEvent *event) override;

    const Query::Report &m_report;
    ListModel *m_model = nullptr;

public:
    // The report's chart below the grid, when the report describes one.
    ReportChart *chart() const { return m_chart; }

private:
    void refreshChart(const Query::Params &params);

    ReportChart *m_chart = nullptr;
    QSplitter *m_split = nullptr;
    QWidget *m_gridArea = nullptr;
    int m_shape = -1;
};

// A filter's combo box: filled by a chooser when dropped down (or, for
// fixed lists, by its items); typing is ignored.
class FilterCombo : public QComboBox
{
public:
    using QComboBox::QComboBox;
    // Returns the chosen text, or nullopt to leave the value as it is.
    std::function<std::optional<QString>()> choose;
    // Fills the list before it drops down (warehouses, fee items).
    std::function<QStringList()> items;

    void setValue(const QString &text);
    QString value() const { return currentText().trimmed(); }
    void showPopup() override;
};

// The variant with the filter panel "查询信息": date range, the report's
// groupings and filters, the audit choice and "生成报表".
class TfrmBaseQueryLeftManager : public TfrmBaseQueryManager
{
    Q_OBJECT
public:
    TfrmBaseQueryLeftManager(Tdm &dm, const Query::Report &report, QWidget *parent = nullptr);

    QTabWidget *pgLeft = nullptr;
    QWidget *tsLeft = nullptr;
    QDateEdit *dDate1 = nullptr, *dDate2 = nullptr;
    QComboBox *cbbType = nullptr; // "报表类型", when the report has groupings
    QList<QRadioButton *> shapeRadios; // or the groupings as radio buttons
    QGroupBox *RadioGroup1 = nullptr;
    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr, *RadioButton3 = nullptr;
    QPushButton *btnCount = nullptr;
    QLabel *Label3 = nullptr; // the report's note
    // A search by one of the report's fields ("查询字段" and its key), for
    // reports that name such fields; Enter in the key runs the report.
    QComboBox *cbbField = nullptr;
    QLineEdit *edtKey = nullptr;

    QCheckBox *filterCheck(Query::Filter f) const { return m_checks.value(int(f)); }
    FilterCombo *filterCombo(Query::Filter f) const { return m_combos.value(int(f)); }
    // Ticks a filter and sets its value (what the chooser would put there).
    void setFilter(Query::Filter f, const QString &value);

protected:
    // Enter in the search key runs the report.
    bool enterPressed(QWidget *focus) override;
public:

    Query::Params currentParams() const override;

private:
    void addFilter(const Query::FilterDef &def, QWidget *panel, class QFormLayout *form);
    void setupChooser(Query::Filter f, FilterCombo *combo);

    QHash<int, QCheckBox *> m_checks;
    QHash<int, FilterCombo *> m_combos;

public:
    // The report's quick date-range choices: a combo box "业务日期" or radio
    // buttons; choosing one sets dDate1 and dDate2 only.
    QComboBox *periodCombo = nullptr;
    QList<QRadioButton *> periodButtons;
    void choosePeriod(const QString &choice);

private:
    void addPeriods(class QFormLayout *form);
};
