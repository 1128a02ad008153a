/*
 * Builds report pages over a Query::Report description: TfrmBaseQueryManager lays out the tool
 * bar, a grid over a ListModel and an optional chart, and TfrmBaseQueryLeftManager adds a filter
 * panel on the left. Each run starts from currentParams(), which the left variant overrides to
 * read its date, grouping, audit, search and filter controls. run() turns these params into a
 * ListSource, reloads the model and then redraws the chart. The grid's column layout is restored
 * under the page's objectName when a grouping is first shown, and saved again on close.
 * FilterCombo gets its value from a chooser dialog or from an item list rebuilt on each opening.
 */
#include "ui/query/TfrmBaseQuery.h"

#include "data/Tdm.h"
#include "data/models/ListModel.h"
#include "data/sql/Statements.h"
#include "reports/binding/BillType.h"
#include "reports/query/ChartData.h"
#include "reports/query/Periods.h"
#include "reports/query/QueryRun.h"
#include "ui/classtree/TfrmClassSelect.h"
#include "ui/common/MsgDialog.h"
#include "ui/framework/GridLayoutAdapter.h"
#include "ui/framework/ListGrid.h"
#include "ui/framework/PageToolBar.h"
#include "ui/framework/TfrmSetCol.h"
#include "ui/master/TfrmSelectCustom.h"
#include "ui/master/TfrmSelectEmp.h"
#include "ui/master/TfrmSelectSp.h"
#include "ui/documents/TfrmDocHistory.h"
#include "ui/printing/TfrmReport.h"
#include "ui/query/DocumentView.h"
#include "ui/query/QueryRowStyle.h"
#include "ui/query/charts/ReportChart.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QSqlQuery>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

// ---- TfrmBaseQueryManager ---------------------------------------------------

TfrmBaseQueryManager::TfrmBaseQueryManager(Tdm &dm, const Query::Report &report, QWidget *parent)
    : TfrmBaseManager(dm, parent), m_report(report)
{
    setObjectName(report.pageClass.mid(1)); // "frmInOutSum": the layout file's name
    setWindowTitle(report.caption);

    ttBar = PageToolBar::create(this);
    using SP = QStyle::StandardPixmap;
    btnView = PageToolBar::addButton(ttBar, "btnView", QStringLiteral("      查看      "), QStringLiteral("查看当前记录"), SP::SP_FileDialogContentsView);
    btnRefresh = PageToolBar::addButton(ttBar, "btnRefresh", QStringLiteral("      刷新      "), QStringLiteral("刷新当前数据列表"), SP::SP_BrowserReload);
    btnExcel = PageToolBar::addButton(ttBar, "btnExcel", QStringLiteral("导出"), QStringLiteral("把当前数据列表中的所有记录导出到EXCEL文件"), SP::SP_DialogSaveButton);
    btnPrint = PageToolBar::addButton(ttBar, "btnPrint", QStringLiteral("打印"), QStringLiteral("打印当前数据列表中的所有记录"), SP::SP_FileDialogInfoView);
    btnClose = PageToolBar::addButton(ttBar, "btnClose", QStringLiteral("退出"), QStringLiteral("退出当前窗体"), SP::SP_DialogCloseButton);
    btnSet = PageToolBar::addButton(ttBar, "btnSet", QStringLiteral("设置"), QString(), SP::SP_FileDialogListView);

    // Reports whose rows open nothing offer no "查看"; those without a
    // print kind offer no "打印".
    btnView->setVisible(!report.viewField.isEmpty());
    btnPrint->setVisible(!report.printKind.isEmpty());
    // The data actions check hasRows() first, so on a page whose model is closed or empty they
    // warn instead of acting.
    connect(btnView, &QAction::triggered, this, [this] {
        if (hasRows())
            ViewRecord();
        else
            ShowWarning(QStringLiteral("没有数据可查看。"));
    });
    // A report may rename the refresh action; otherwise the default caption stays.
    if (!report.refreshCaption.isEmpty())
        btnRefresh->setText(report.refreshCaption);
    connect(btnRefresh, &QAction::triggered, this, [this] { RefreshRecord(); });
    connect(btnExcel, &QAction::triggered, this, [this] {
        if (hasRows())
            ToExcel(DBGrid, m_model, windowTitle().trimmed());
        else
            ShowWarning(QStringLiteral("没有数据可导出。"));
    });
    connect(btnPrint, &QAction::triggered, this, [this] {
        if (hasRows())
            PrintRecord();
        else
            ShowWarning(QStringLiteral("没有数据可打印。"));
    });
    connect(btnClose, &QAction::triggered, this, &QWidget::close);
    // The column chooser works on the grid directly and runs modally; no refresh follows it.
    connect(btnSet, &QAction::triggered, this, [this] {
        TfrmSetCol chooser(DBGrid, this);
        chooser.exec();
    });

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    DBGrid = new ListGrid(Panel1);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    // The model is parented to the page; the grid only shows it, and the row-style rule reaches it
    // through m_model.
    m_model = new ListModel(dm, this);
    DBGrid->setListModel(m_model);
    DBGrid->setFontSize(dm.settings().FontSize);
    auto *style = new QueryRowStyle(DBGrid);
    DBGrid->setItemDelegate(style);
    // Rows of unaudited documents are drawn in red, on reports that show
    // the audit state.
    if (!report.auditField.isEmpty())
        style->setRule([this](const QModelIndex &index) -> std::optional<QColor> {
            // The audit column is looked up at paint time, so the rule follows a grouping that
            // moves or drops the column; a missing column gives the default colour.
            const int column = m_model->columnOf(m_report.auditField);
            if (column < 0)
                return std::nullopt;
            const QVariant state = index.sibling(index.row(), column).data(ListModel::RawRole);
            // Only a raw value equal to 0 turns the row red; an invalid or null value keeps the
            // default colour.
            if (state.isValid() && !state.isNull() && state.toInt() == 0)
                return QColor(220, 0, 0);
            return std::nullopt;
        });
    // Model load errors reach the user here, prefixed by the report's text and shown as a warning
    // or an error as the report says, so run() does not show them again.
    connect(m_model, &ListModel::loadFailed, this, [this](const QString &message) {
        if (m_report.errorIsWarning)
            ShowWarning(m_report.errorPrefix + message);
        else
            ShowError(m_report.errorPrefix + message);
    });
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, [this] {
        // A double-click acts like 查看 only when that action is usable and there are rows, so
        // reports without a view field ignore it.
        if (PageToolBar::usable(btnView) && hasRows())
            ViewRecord();
    });
    auto *panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    panelLayout->addWidget(DBGrid, 1);
    // The footer sits under the grid in the same panel, so both move together when the panel goes
    // into the chart splitter.
    panelLayout->addWidget(DBGrid->footer());

    m_split = new QSplitter(Qt::Horizontal, this);
    if (report.chart.isSet()) {
        // The grid above (or left of) the chart of the same rows.
        const Query::Shape &shape = report.shape(0);
        // Axis captions come from the columns of the first grouping whose fields match the chart's
        // x and y fields; a field with no match leaves its caption empty.
        QString xCaption, yCaption;
        for (const ListColumn &c : shape.columns) {
            if (c.field == report.chart.xField)
                xCaption = c.caption;
            if (c.field == report.chart.yField)
                yCaption = c.caption;
        }
        auto *gridAndChart = new QSplitter(report.chart.beside ? Qt::Horizontal : Qt::Vertical, this);
        gridAndChart->setObjectName(QStringLiteral("gridAndChart"));
        m_chart = new ReportChart(report.chart, xCaption, yCaption, gridAndChart);
        gridAndChart->addWidget(Panel1);
        gridAndChart->addWidget(m_chart);
        // Side by side, the grid and chart share the width equally; stacked, the grid gets 3 parts
        // of the height to the chart's 2.
        gridAndChart->setStretchFactor(0, report.chart.beside ? 1 : 3);
        gridAndChart->setStretchFactor(1, report.chart.beside ? 1 : 2);
        m_split->addWidget(gridAndChart);
    } else {
        m_split->addWidget(Panel1);
    }
    // The page is the tool bar over the splitter, and the splitter takes all spare height.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ttBar);
    layout->addWidget(m_split, 1);
}

void TfrmBaseQueryManager::setLeftPanel(QWidget *panel)
{
    // The panel goes in at index 0, which moves the grid area to index 1; stretch 0 keeps the
    // panel's width when the window resizes, and 230 and 900 are the starting widths.
    m_split->insertWidget(0, panel);
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 1);
    m_split->setSizes({230, 900});
}

void TfrmBaseQueryManager::setTopPanel(QWidget *panel)
{
    // This relies on the constructor having given Panel1 a QVBoxLayout; index 0 puts the widget
    // above the grid.
    auto *layout = static_cast<QVBoxLayout *>(Panel1->layout());
    layout->insertWidget(0, panel);
}

bool TfrmBaseQueryManager::hasRows() const
{
    // A closed model counts as having no rows, whatever its row count.
    return m_model->isOpen() && m_model->rowCount() > 0;
}

int TfrmBaseQueryManager::currentRow() const
{
    return DBGrid->currentRow();
}

QVariant TfrmBaseQueryManager::currentValue(const QString &field) const
{
    const int row = currentRow();
    // With no current row (-1) the result is an invalid QVariant, and the model is not asked.
    return row < 0 ? QVariant() : m_model->value(row, field);
}

Query::Params TfrmBaseQueryManager::currentParams() const
{
    // The base reads only two settings: any non-zero ShowZero hides zero stock, and only an
    // SpState of 1 limits the report to enabled goods.
    Query::Params p;
    p.hideZeroStock = m_dm.settings().ShowZero != 0;
    p.enabledGoodsOnly = m_dm.settings().SpState == 1;
    return p;
}

bool TfrmBaseQueryManager::run(const Query::Params &params)
{
    const Result<ListSource> src = Query::source(m_report, params, m_dm);
    // Building the source can fail before anything is touched; the warning then shows and the
    // model keeps its old rows.
    if (!src) {
        ShowWarning(src.error());
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Query::Shape &shape = m_report.shape(params.shape);
    // Columns are replaced only when the grouping changes or none are set yet. On the first run
    // m_shape is -1, so params.shape 0 takes this path, and later refreshes of shape 0 do not.
    const bool newShape = m_shape != params.shape || m_model->columns().isEmpty();
    if (newShape) {
        m_model->setColumns(shape.columns);
        m_shape = params.shape;
    }
    // A new statement keeps the order the user chose by a title click.
    const int sortColumn = newShape ? shape.sortColumn : m_model->sortColumn();
    const Qt::SortOrder sortOrder = newShape ? shape.sortOrder : m_model->sortOrder();
    m_model->setSource(*src);
    m_model->sort(sortColumn, sortOrder);
    const Status s = m_model->reload();
    // Defaults are applied after the load, and the saved layout is read on top of them, so stored
    // widths and order win; later runs of the same grouping keep what the user changed.
    if (newShape) {
        DBGrid->applyColumnDefaults();
        GridLayoutAdapter::GetDBGridCol(m_dm, objectName(), DBGrid);
    }
    // The chart is redrawn only after a successful load, so a failed run leaves the previous
    // chart.
    if (s.ok())
        refreshChart(params);
    QApplication::restoreOverrideCursor();
    // A failed load was shown through loadFailed.
    return s.ok();
}

void TfrmBaseQueryManager::ViewRecord()
{
    // Reports without a view field do nothing here, and their button is hidden as well.
    if (m_report.viewField.isEmpty())
        return;
    // The code is trimmed, so a blank value counts as no record and shows the report's noData
    // text.
    const QString code = currentValue(m_report.viewField).toString().trimmed();
    if (currentRow() < 0 || code.isEmpty()) {
        ShowWarning(m_report.noData);
        return;
    }
    // A report may open the document's history for the code instead of the document itself.
    if (m_report.viewHistory) {
        TfrmDocHistory::showFor(m_dm, code, this);
        return;
    }
    if (!DocumentView::open(m_dm, m_report.viewKind, code, this))
        ShowError(QStringLiteral("打开窗体失败。"));
}

void TfrmBaseQueryManager::refreshChart(const Query::Params &params)
{
    if (!m_chart)
        return;
    const auto points = Query::chartPoints(m_dm, m_report, params);
    // A failed point query clears the chart instead of leaving the old points.
    m_chart->setPoints(points ? *points : QList<Query::ChartPoint>());
}

void TfrmBaseQueryManager::RefreshRecord()
{
    // Each refresh reads the controls again through the virtual currentParams(), so the left
    // variant's filters apply.
    run(currentParams());
}

void TfrmBaseQueryManager::PrintRecord()
{
    // An unknown print kind ends printing without a message; the button is hidden only when the
    // kind is empty.
    const auto kind = BillTypes::fromName(m_report.printKind);
    if (!kind)
        return;
    const Query::Params params = currentParams();
    // The rows for printing are fetched again under the name 主表 with the current params; they are
    // not taken from the grid's model.
    const auto rows = Query::dataSource(m_dm, m_report, params, QStringLiteral("主表"));
    if (!rows) {
        ShowError(m_report.errorPrefix + rows.error());
        return;
    }
    // With no current row the report starts at row 0. The date range is passed too, and the base
    // leaves it at the Params defaults.
    TfrmReport::ShowReport(m_dm, *kind, QString(), *rows, qMax(0, currentRow()), this, params.begin, params.end);
}

void TfrmBaseQueryManager::firstShow()
{
    // The first showing runs the report once with the controls' starting values.
    RefreshRecord();
}

void TfrmBaseQueryManager::closeEvent(QCloseEvent *event)
{
    // The layout is saved before the base close handling, under the same objectName key that run()
    // reads it by.
    GridLayoutAdapter::SaveDBGridCol(m_dm, objectName(), DBGrid);
    TfrmBaseManager::closeEvent(event);
}

// ---- FilterCombo ------------------------------------------------------------

void FilterCombo::setValue(const QString &text)
{
    // The list is rebuilt with at most one item, so the combo shows exactly the given text; an
    // empty text leaves no item and no selection.
    clear();
    if (!text.isEmpty())
        addItem(text);
    setCurrentIndex(text.isEmpty() ? -1 : 0);
}

void FilterCombo::showPopup()
{
    // A chooser replaces the drop-down: its dialog runs instead of the list, and nullopt keeps the
    // old value.
    if (choose) {
        if (const std::optional<QString> chosen = choose())
            setValue(*chosen);
        return;
    }
    if (items) {
        // The list is rebuilt on each opening so new rows appear; the current text is selected
        // again if it is still listed, else nothing is selected.
        const QString keep = currentText();
        clear();
        addItems(items());
        setCurrentIndex(findText(keep));
    }
    QComboBox::showPopup();
}

// ---- TfrmBaseQueryLeftManager -----------------------------------------------

TfrmBaseQueryLeftManager::TfrmBaseQueryLeftManager(Tdm &dm, const Query::Report &report, QWidget *parent)
    : TfrmBaseQueryManager(dm, report, parent)
{
    // The filter panel is a single tab, 查询信息, with its controls in a form layout.
    pgLeft = new QTabWidget(this);
    pgLeft->setObjectName(QStringLiteral("pgLeft"));
    tsLeft = new QWidget(pgLeft);
    tsLeft->setObjectName(QStringLiteral("tsLeft"));
    pgLeft->addTab(tsLeft, QStringLiteral("查询信息"));
    auto *form = new QFormLayout(tsLeft);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);

    if (report.dateRange) {
        dDate1 = new QDateEdit(tsLeft);
        dDate1->setObjectName(QStringLiteral("dDate1"));
        dDate2 = new QDateEdit(tsLeft);
        dDate2->setObjectName(QStringLiteral("dDate2"));
        // The default range is the current month: from the 1st to the day before next month's 1st,
        // which fits months of any length.
        const QDate today = QDate::currentDate();
        const QDate first(today.year(), today.month(), 1);
        dDate1->setDate(first);
        dDate2->setDate(first.addMonths(1).addDays(-1));
        for (QDateEdit *d : {dDate1, dDate2}) {
            d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            d->setCalendarPopup(true);
        }
        form->addRow(report.beginCaption, dDate1);
        form->addRow(report.endCaption, dDate2);
    }
    // Radio buttons are used only when the report gives one button name per grouping; otherwise a
    // combo box is built, and unlike the radios it does not run the report when changed.
    if (report.shapes.size() > 1 && report.shapeButtons.size() == report.shapes.size()) {
        // The grouping as a radio group; choosing one runs the report.
        auto *box = new QGroupBox(QStringLiteral("报表类型"), tsLeft);
        box->setObjectName(QStringLiteral("rgType"));
        auto *column = new QVBoxLayout(box);
        for (int i = 0; i < report.shapes.size(); ++i) {
            auto *b = new QRadioButton(report.shapes.at(i).caption, box);
            b->setObjectName(report.shapeButtons.at(i));
            // The first grouping starts checked, so its index 0 is the starting shape.
            b->setChecked(i == 0);
            column->addWidget(b);
            shapeRadios.append(b);
            connect(b, &QRadioButton::clicked, this, [this] { RefreshRecord(); });
        }
        form->addRow(box);
    } else if (report.shapes.size() > 1) {
        cbbType = new QComboBox(tsLeft);
        cbbType->setObjectName(QStringLiteral("cbbType"));
        for (const Query::Shape &s : report.shapes)
            cbbType->addItem(s.caption);
        form->addRow(QStringLiteral("报表类型"), cbbType);
    }
    // Period choices change the dates only when the report also has a date range; without one,
    // choosePeriod() returns at once.
    if (!report.periods.isEmpty())
        addPeriods(form);
    for (const Query::FilterDef &f : report.filters)
        addFilter(f, tsLeft, form);
    // The audit choice starts on audited documents, for which currentParams() leaves the audit at
    // the Params default.
    if (report.auditChoice) {
        RadioGroup1 = new QGroupBox(QStringLiteral("状态选项"), tsLeft);
        RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
        auto *box = new QVBoxLayout(RadioGroup1);
        RadioButton1 = new QRadioButton(QStringLiteral("统计已审核单据"), RadioGroup1);
        RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
        RadioButton2 = new QRadioButton(QStringLiteral("统计未审核单据"), RadioGroup1);
        RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
        RadioButton3 = new QRadioButton(QStringLiteral("统计全部单据"), RadioGroup1);
        RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
        RadioButton1->setChecked(true);
        for (QRadioButton *b : {RadioButton1, RadioButton2, RadioButton3}) {
            box->addWidget(b);
            // A click runs the report at once.
            connect(b, &QRadioButton::clicked, this, [this] { RefreshRecord(); });
        }
        form->addRow(RadioGroup1);
    }
    // The search field and key are always built together, and currentParams() reads them only when
    // both exist.
    if (!report.searchFields.isEmpty()) {
        cbbField = new QComboBox(tsLeft);
        cbbField->setObjectName(QStringLiteral("cbbField"));
        for (const Query::SearchField &f : report.searchFields)
            cbbField->addItem(f.caption);
        form->addRow(QStringLiteral("查询字段"), cbbField);
        edtKey = new QLineEdit(tsLeft);
        edtKey->setObjectName(QStringLiteral("edtKey"));
        edtKey->setClearButtonEnabled(true);
        form->addRow(QStringLiteral("关键字"), edtKey);
    }
    btnCount = new QPushButton(QStringLiteral("生成报表"), tsLeft);
    btnCount->setObjectName(QStringLiteral("btnCount"));
    // The button does not become the default button when it has focus; Enter in the key is handled
    // by enterPressed().
    btnCount->setAutoDefault(false);
    connect(btnCount, &QPushButton::clicked, this, [this] { RefreshRecord(); });
    form->addRow(btnCount);
    if (!report.note.isEmpty()) {
        Label3 = new QLabel(report.note, tsLeft);
        Label3->setObjectName(QStringLiteral("Label3"));
        Label3->setWordWrap(true);
        Label3->setStyleSheet(QStringLiteral("color: #c00000;"));
        form->addRow(Label3);
    }
    // The panel goes left of the grid only after all its controls exist.
    setLeftPanel(pgLeft);
}

void TfrmBaseQueryLeftManager::addPeriods(QFormLayout *form)
{
    if (!m_report.periodsAsRadios) {
        periodCombo = new QComboBox(tsLeft);
        // Without a periodsName the combo is named cbbPeriod.
        periodCombo->setObjectName(m_report.periodsName.isEmpty() ? QStringLiteral("cbbPeriod") : m_report.periodsName);
        periodCombo->addItems(m_report.periods);
        periodCombo->setEditable(false);
        // Every choice sets the range, the same one again too ("上月" steps on).
        connect(periodCombo, &QComboBox::activated, this, [this](int i) { choosePeriod(periodCombo->itemText(i)); });
        form->addRow(QStringLiteral("业务日期"), periodCombo);
        return;
    }
    auto *box = new QGroupBox(tsLeft);
    box->setObjectName(QStringLiteral("gbPeriod"));
    auto *layout = new QVBoxLayout(box);
    for (const QString &choice : m_report.periods) {
        auto *b = new QRadioButton(choice, box);
        // The audit choice's buttons keep their names where both exist.
        if (!m_report.auditChoice)
            b->setObjectName(QStringLiteral("RadioButton%1").arg(periodButtons.size() + 1));
        // Each button captures its own caption, which choosePeriod() turns into a range.
        connect(b, &QRadioButton::clicked, this, [this, choice] { choosePeriod(choice); });
        layout->addWidget(b);
        periodButtons.append(b);
    }
    form->addRow(box);
}

void TfrmBaseQueryLeftManager::choosePeriod(const QString &choice)
{
    // Reports without a date range have no dates to set.
    if (!dDate1 || !dDate2)
        return;
    // The range is worked out from today and the current end date; a choice that gives no range
    // leaves both dates unchanged.
    if (const auto span = Periods::range(choice, QDate::currentDate(), dDate2->date())) {
        dDate1->setDate(span->begin);
        dDate2->setDate(span->end);
    }
}

void TfrmBaseQueryLeftManager::addFilter(const Query::FilterDef &def, QWidget *panel, QFormLayout *form)
{
    auto *check = new QCheckBox(def.caption, panel);
    auto *combo = new FilterCombo(panel);
    combo->setEditable(false);
    // The combo starts disabled to match the unticked check box.
    combo->setEnabled(false);
    combo->setMinimumWidth(110);
    // The combo box is usable only while its filter is ticked.
    connect(check, &QCheckBox::toggled, combo, &QWidget::setEnabled);
    setupChooser(def.filter, combo);
    // Both lookups are keyed by the filter's int value; a filter listed twice keeps only the later
    // widgets there.
    m_checks.insert(int(def.filter), check);
    m_combos.insert(int(def.filter), combo);
    form->addRow(check, combo);
}

void TfrmBaseQueryLeftManager::setupChooser(Query::Filter f, FilterCombo *combo)
{
    using Query::Filter;
    switch (f) {
    case Filter::Partner:
        // Dialog choosers: an empty code after the dialog keeps the old value.
        combo->choose = [this]() -> std::optional<QString> {
            TfrmSelectCustom chooser(m_dm, this);
            chooser.exec();
            return chooser.GetCusCode().isEmpty() ? std::nullopt : std::optional<QString>(chooser.GetCusCode());
        };
        break;
    case Filter::Employee:
        combo->choose = [this]() -> std::optional<QString> {
            TfrmSelectEmp chooser(m_dm, this);
            chooser.exec();
            return chooser.GetEmpCode().isEmpty() ? std::nullopt : std::optional<QString>(chooser.GetEmpCode());
        };
        break;
    case Filter::SpCode:
    case Filter::SpName:
    case Filter::SpKg:
    case Filter::SpColor: {
        // The four goods filters share one chooser and differ only in which field of the chosen
        // row they take.
        static const QHash<int, QString> fields = {{int(Filter::SpCode), QStringLiteral("SpCode")},
                                                   {int(Filter::SpName), QStringLiteral("SpName")},
                                                   {int(Filter::SpKg), QStringLiteral("SpKg")},
                                                   {int(Filter::SpColor), QStringLiteral("SpColor")}};
        const QString field = fields.value(int(f));
        combo->choose = [this, field, f]() -> std::optional<QString> {
            TfrmSelectSp chooser(m_dm, this);
            chooser.exec();
            if (chooser.GetSpCode().isEmpty() || chooser.selected().isEmpty())
                return f == Filter::SpCode ? std::optional<QString>(QString()) : std::nullopt;
            // The first selected row supplies the value, trimmed.
            return chooser.selected().constFirst().value(field).toString().trimmed();
        };
        break;
    }
    case Filter::GoodsClass:
        combo->choose = [this]() -> std::optional<QString> {
            TfrmClassSelect chooser(m_dm, this);
            chooser.ShowMe(QStringLiteral("ZlSpClass"));
            return chooser.GetClass().isEmpty() ? std::nullopt : std::optional<QString>(chooser.GetClass());
        };
        break;
    case Filter::Warehouse:
        // Warehouses are listed as ID, ')' and name, read again at each opening; a failed query
        // gives an empty list.
        combo->items = [this] {
            QStringList out;
            if (auto r = Sql::rows(m_dm.ADOCon(), QStringLiteral("SELECT ID, CKName FROM ZlCKInfo ORDER BY ID")))
                for (QSqlQuery q = std::move(r.value()); q.next();)
                    out.append(q.value(0).toString() + u')' + q.value(1).toString().trimmed());
            return out;
        };
        break;
    case Filter::OrderState:
        // Fixed lists are filled once here; with neither a chooser nor an items function, the
        // combo opens normally on them.
        combo->addItems({QStringLiteral("全部到货"), QStringLiteral("部份到货"), QStringLiteral("未到货")});
        break;
    case Filter::Settlement:
        combo->addItems({QStringLiteral("统计全部"), QStringLiteral("统计未结算"), QStringLiteral("统计已结算")});
        break;
    case Filter::Bank:
        combo->items = [this] {
            QStringList out;
            // Bank entries join the ID, name and code with ')'.
            if (auto r = Sql::rows(m_dm.ADOCon(), QStringLiteral("SELECT iID, BankName, BankCode FROM ZlBank ORDER BY iID")))
                for (QSqlQuery q = std::move(r.value()); q.next();)
                    out.append(q.value(0).toString() + u')' + q.value(1).toString().trimmed() + u')'
                               + q.value(2).toString().trimmed());
            return out;
        };
        break;
    case Filter::AuditState:
        combo->addItems({QStringLiteral("未审核"), QStringLiteral("已审核")});
        break;
    case Filter::Fee:
        combo->items = [this] {
            QStringList out;
            if (auto r = Sql::rows(m_dm.ADOCon(), QStringLiteral("SELECT FeeName FROM ZlFeeClass ORDER BY FeeName")))
                for (QSqlQuery q = std::move(r.value()); q.next();)
                    out.append(q.value(0).toString().trimmed());
            return out;
        };
        break;
    }
}

void TfrmBaseQueryLeftManager::setFilter(Query::Filter f, const QString &value)
{
    // Ticking the box also enables the combo through the toggled connection made in addFilter(); a
    // filter the page lacks is skipped.
    if (QCheckBox *c = filterCheck(f))
        c->setChecked(true);
    if (FilterCombo *c = filterCombo(f))
        c->setValue(value);
}

bool TfrmBaseQueryLeftManager::enterPressed(QWidget *focus)
{
    // Only Enter in the search key is handled here; any other widget goes to the base handling.
    if (edtKey && focus == edtKey) {
        RefreshRecord();
        return true;
    }
    return TfrmBaseQueryManager::enterPressed(focus);
}

Query::Params TfrmBaseQueryLeftManager::currentParams() const
{
    Query::Params p = TfrmBaseQueryManager::currentParams();
    // Dates, grouping, audit and search override the base values only when their controls exist.
    if (dDate1 && dDate2) {
        p.begin = dDate1->date();
        p.end = dDate2->date();
    }
    if (cbbType)
        p.shape = qMax(0, cbbType->currentIndex());
    // When shape radios exist, the checked one decides the shape; a page builds either these
    // radios or cbbType, never both.
    for (int i = 0; i < shapeRadios.size(); ++i)
        if (shapeRadios.at(i)->isChecked())
            p.shape = i;
    // Only "unaudited" or "all" change the audit; "audited" adds nothing to the params.
    if (RadioButton2 && RadioButton2->isChecked())
        p.audit = Query::Audit::Unaudited;
    else if (RadioButton3 && RadioButton3->isChecked())
        p.audit = Query::Audit::All;
    if (cbbField && edtKey) {
        p.searchField = cbbField->currentText();
        p.searchKey = edtKey->text().trimmed();
    }
    // Only ticked filters with a non-empty value are passed; a ticked warehouse filter with no
    // warehouse chosen adds nothing.
    for (auto it = m_checks.cbegin(); it != m_checks.cend(); ++it) {
        if (!it.value()->isChecked())
            continue;
        const QString value = m_combos.value(it.key())->value();
        if (!value.isEmpty())
            p.values.insert(Query::Filter(it.key()), value);
    }
    return p;
}
