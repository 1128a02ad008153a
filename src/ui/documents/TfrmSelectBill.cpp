/*
 * Lets the user pick one or more documents listed by OpenBalance for a type and a partner,
 * optionally limited to a date range. FType and FCode are read at search time, so they can be set
 * after construction and before the first show. The first show restores the saved column layout
 * and runs the search, which builds an OpenBalance source and reloads the list model. 确认选择 or a
 * double click turns the chosen rows into OpenDocument values in m_selected and accepts. Every
 * close saves the column layout.
 */
#include "ui/documents/TfrmSelectBill.h"

#include "data/Tdm.h"
#include "data/models/ListModel.h"
#include "ui/common/MsgDialog.h"
#include "ui/framework/GridLayoutAdapter.h"
#include "ui/framework/ListGrid.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSelectBill::TfrmSelectBill(Tdm &dm, QWidget *parent) : TfrmBase(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmSelectBill"));
    setWindowTitle(QStringLiteral("单据选择"));
    setSizeGripEnabled(true);
    resize(1060, 460);

    const QDate today = QDate::currentDate();
    Label1 = new QLabel(QStringLiteral("开始日期"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // The range starts as the current month, from its first day to its last.
    dDate1 = new QDateEdit(QDate(today.year(), today.month(), 1), this);
    dDate1->setObjectName(QStringLiteral("dDate1"));
    Label2 = new QLabel(QStringLiteral("结束日期"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    dDate2 = new QDateEdit(QDate(today.year(), today.month(), today.daysInMonth()), this);
    dDate2->setObjectName(QStringLiteral("dDate2"));
    for (QDateEdit *d : {dDate1, dDate2}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
        d->setEnabled(false); // until "过滤" is ticked
        // Each date edit is wide enough for a sample date's text plus 40 pixels.
        d->setMinimumWidth(d->fontMetrics().horizontalAdvance(QStringLiteral("2026-12-31")) + 40);
    }
    Label1->setBuddy(dDate1);
    Label2->setBuddy(dDate2);
    btnCheck = new QCheckBox(QStringLiteral("过滤"), this);
    btnCheck->setObjectName(QStringLiteral("btnCheck"));
    btnSearch = new QPushButton(QStringLiteral("搜索(&F)"), this);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    btnSelect = new QPushButton(QStringLiteral("确认选择"), this);
    btnSelect->setObjectName(QStringLiteral("btnSelect"));
    for (QPushButton *b : {btnSearch, btnSelect}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
    }

    DBGrid = new ListGrid(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    // Extended selection lets several documents be taken at once.
    DBGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid->setFontSize(dm.settings().FontSize);
    DBGrid->setFooterVisible(false);
    m_model = new ListModel(dm, this);
    // The model's columns come from OpenBalance::columns(), and document() reads them back in that
    // order.
    m_model->setColumns(OpenBalance::columns());
    DBGrid->setListModel(m_model);

    auto *bar = new QHBoxLayout;
    bar->addWidget(Label1);
    bar->addWidget(dDate1);
    bar->addSpacing(8);
    bar->addWidget(Label2);
    bar->addWidget(dDate2);
    bar->addSpacing(8);
    bar->addWidget(btnCheck);
    bar->addWidget(btnSearch);
    bar->addStretch(1);
    bar->addWidget(btnSelect);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(bar);
    layout->addWidget(DBGrid, 1);

    // The dates take effect only at the next search, and only while the box is ticked.
    connect(btnCheck, &QCheckBox::toggled, this, [this](bool on) {
        dDate1->setEnabled(on);
        dDate2->setEnabled(on);
    });
    // Listed again (searched, sorted): the first row is current.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        if (m_model->rowCount() > 0)
            DBGrid->setCurrentIndex(m_model->index(0, 0));
    });
    connect(btnSearch, &QPushButton::clicked, this, &TfrmSelectBill::btnSearchClick);
    connect(btnSelect, &QPushButton::clicked, this, &TfrmSelectBill::btnSelectClick);
    // A double click selects in the same way as 确认选择.
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, [this] { btnSelectClick(); });
}

void TfrmSelectBill::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    // Only the first show loads; later shows keep the list and the layout as they are.
    if (m_shown)
        return;
    m_shown = true;
    // The saved layout is restored before the first search.
    GridLayoutAdapter::GetDBGridCol(m_dm, objectName(), DBGrid);
    btnSearchClick();
    DBGrid->setFocus();
}

void TfrmSelectBill::done(int result)
{
    // The layout is saved on every close, accepted or rejected, under the dialog's object name.
    GridLayoutAdapter::SaveDBGridCol(m_dm, objectName(), DBGrid);
    TfrmBase::done(result);
}

void TfrmSelectBill::btnSearchClick()
{
    OpenBalance::Request request;
    request.type = FType;
    request.partnerCode = FCode;
    // When the box is unticked, from and to keep their defaults.
    if (btnCheck->isChecked()) {
        request.from = dDate1->date();
        request.to = dDate2->date();
    }
    m_model->setSource(OpenBalance::source(request, m_dm.dialect()));
    // A failed reload only shows its error.
    if (Status s = m_model->reload(); !s)
        ShowError(s.error());
}

int TfrmSelectBill::rowCount() const
{
    return m_model->rowCount();
}

OpenBalance::OpenDocument TfrmSelectBill::document(int row) const
{
    // Reads every column of the row in model order and lets OpenBalance::fromValues map the values
    // into a document.
    QList<QVariant> values;
    for (int c = 0; c < m_model->columnCount(); ++c)
        values.append(m_model->value(row, c));
    return OpenBalance::fromValues(values);
}

void TfrmSelectBill::btnSelectClick()
{
    // An empty list only shows a message, and the dialog stays open.
    if (m_model->rowCount() == 0) {
        ShowInfo(QStringLiteral("当前没有业务单据信息。"));
        return;
    }
    // Earlier picks are dropped, so m_selected holds only this choice.
    m_selected.clear();
    QList<int> rows;
    // Rows follow the selection model's order, which need not be the list order.
    for (const QModelIndex &i : DBGrid->selectionModel()->selectedRows())
        rows.append(i.row());
    // With nothing selected, the current row is taken; if there is none either, m_selected stays
    // empty and the dialog still accepts.
    if (rows.isEmpty() && DBGrid->currentIndex().isValid())
        rows.append(DBGrid->currentIndex().row());
    for (int r : rows)
        m_selected.append(document(r));
    accept();
}
