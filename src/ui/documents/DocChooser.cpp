/*
 * Implements the search-and-pick dialog for goods, partners or employees. The constructor builds
 * the grid from columnsOf's table for the kind and keeps the field names in m_fields in column
 * order. search queries MasterData::Chooser with the key, stores the result rows in m_rows and
 * refills the grid. pick copies the selected rows of m_rows into m_picked and accepts, and picked
 * and code read them back. Grid row numbers index m_rows directly, so both must be refilled
 * together, as search does.
 */
#include "ui/documents/DocChooser.h"

#include "core/Money.h"
#include "data/Tdm.h"
#include "domain/masterdata/ChooserQuery.h"
#include "ui/common/MsgDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// One grid column: the result field it shows, its header caption, and whether the value is money,
// which is shown with two decimals and right-aligned.
struct Column
{
    const char *field;
    const char *caption;
    bool money;
};

// The order of the entries is the column order. The first entry's field is the one that code()
// returns.
QList<Column> columnsOf(DocChooser::Kind kind)
{
    switch (kind) {
    case DocChooser::Goods:
        return {{"SpCode", "商品编码", false}, {"SpName", "商品名称", false}, {"SpKg", "规格型号", false},
                {"SpColor", "颜色", false},   {"SpDw", "单位", false},       {"SpSN", "条码", false},
                {"SpPrice", "进价", true},    {"SpOutPrice", "售价", true},   {"SpNote", "备注", false}};
    case DocChooser::Partner:
        return {{"CusCode", "单位编码", false}, {"CusName", "单位名称", false}, {"CusMan", "联系人", false},
                {"CusPhone", "联系电话", false}, {"CusAddr", "联系地址", false}, {"YsMoney", "预收款", true},
                {"YfMoney", "预付款", true}};
    case DocChooser::Employee:
        return {{"EmpCode", "工号", false}, {"EmpName", "姓名", false}, {"EmpSex", "性别", false},
                {"EmpPhone", "电话", false}, {"EmpAddr", "地址", false}};
    }
    return {};
}

// The key is matched without regard to case, and the first match in the map's key order is
// returned. A missing field gives an invalid QVariant, which search shows as empty text.
QVariant field(const QVariantMap &row, const QString &name)
{
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

} // namespace

DocChooser::DocChooser(Tdm &dm, Kind kind, QWidget *parent) : TfrmBase(parent), m_dm(dm), m_kind(kind)
{
    // These arrays are indexed by Kind, so their order must follow Goods, Partner, Employee.
    static const char *const names[] = {"frmSelectSp", "frmSelectCustom", "frmSelectEmp"};
    static const char *const titles[] = {"商品信息选择", "往来单位选择", "经手人选择"};
    setObjectName(QLatin1String(names[kind]));
    setWindowTitle(QString::fromUtf8(titles[kind]));
    setModal(true);
    resize(kind == Goods ? 760 : 620, 420);

    auto *bar = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("查询内容"), this);
    edtKey = new QLineEdit(this);
    edtKey->setObjectName(QStringLiteral("edtKey"));
    edtKey->setPlaceholderText(kind == Goods ? QStringLiteral("编码、名称、条码、规格、拼音")
                                             : QStringLiteral("编码、名称、拼音"));
    label->setBuddy(edtKey);
    btnSearch = new QPushButton(QStringLiteral("查询(&F)"), this);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    bar->addWidget(label);
    bar->addWidget(edtKey, 1);
    bar->addWidget(btnSearch);

    DBGrid = new QTableWidget(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Only the goods chooser lets several rows be selected and picked at once.
    DBGrid->setSelectionMode(kind == Goods ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid->verticalHeader()->setDefaultSectionSize(24);
    DBGrid->verticalHeader()->hide();
    DBGrid->setAlternatingRowColors(true);
    const QList<Column> columns = columnsOf(kind);
    DBGrid->setColumnCount(int(columns.size()));
    QStringList titles2;
    for (const Column &c : columns) {
        titles2.append(QString::fromUtf8(c.caption));
        m_fields.append(QLatin1String(c.field));
    }
    DBGrid->setHorizontalHeaderLabels(titles2);
    DBGrid->horizontalHeader()->setStretchLastSection(true);

    lbCount = new QLabel(this);
    lbCount->setObjectName(QStringLiteral("lbCount"));
    btnOK = new QPushButton(QStringLiteral("确定(&S)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("关闭(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // With autoDefault off, Enter is not turned into a click of the focused button, so
    // enterPressed decides what Enter does.
    for (QPushButton *b : {btnSearch, btnOK, btnCancel})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lbCount, 1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(DBGrid, 1);
    layout->addLayout(buttons);

    connect(btnSearch, &QPushButton::clicked, this, [this] { search(edtKey->text()); });
    connect(btnOK, &QPushButton::clicked, this, &DocChooser::pick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid, &QTableWidget::cellDoubleClicked, this, [this] { pick(); });
}

void DocChooser::search(const QString &key)
{
    edtKey->setText(key.trimmed());
    MasterData::ChooserSearch s;
    s.key = key.trimmed();
    // At most 500 rows are asked for.
    s.limit = 500;
    MasterData::BoundQuery q;
    switch (m_kind) {
    case Goods: q = MasterData::Chooser::goods(s); break;
    case Partner: q = MasterData::Chooser::partners(s); break;
    case Employee: q = MasterData::Chooser::employees(QStringLiteral("拼音简码"), s); break;
    }
    // rows is a result that tests false on failure and carries error().
    auto rows = MasterData::Chooser::run(m_dm, q);
    // An employee typed by name or code: the pinyin search found nothing.
    if (rows && rows->isEmpty() && m_kind == Employee && !s.key.isEmpty())
        rows = MasterData::Chooser::run(m_dm, MasterData::Chooser::employees(QStringLiteral("姓名"), s));
    // On failure, m_rows and the grid keep the previous search's rows.
    if (!rows) {
        ShowError(QStringLiteral("查询失败：") + rows.error());
        return;
    }
    m_rows = rows.value();
    const QList<Column> columns = columnsOf(m_kind);
    // clearContents removes the old items. setRowCount then sizes the grid to the new row list,
    // which can be zero rows.
    DBGrid->clearContents();
    DBGrid->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        for (int c = 0; c < columns.size(); ++c) {
            const QVariant v = field(m_rows.at(r), m_fields.at(c));
            // Money values are parsed through Money and printed with 2 decimals. Other values are
            // shown as trimmed text.
            auto *item = new QTableWidgetItem(columns.at(c).money ? Money::fromVariant(v).toString(2)
                                                                   : v.toString().trimmed());
            if (columns.at(c).money)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid->setItem(r, c, item);
        }
    }
    DBGrid->resizeColumnsToContents();
    lbCount->setText(QStringLiteral("共 %1 条").arg(m_rows.size()));
    // The first row is selected and made current, so an Enter or "确定" right after the search picks
    // it.
    if (!m_rows.isEmpty()) {
        DBGrid->setCurrentCell(0, 0);
        DBGrid->selectRow(0);
    }
}

int DocChooser::rowCount() const
{
    return int(m_rows.size());
}

QString DocChooser::code() const
{
    if (m_picked.isEmpty())
        return {};
    // The value of the first column's field (SpCode, CusCode or EmpCode) in the first picked row.
    // It is empty when nothing has been picked.
    return field(m_picked.constFirst(), m_fields.value(0)).toString().trimmed();
}

void DocChooser::pick()
{
    QList<int> rows;
    // selectedRows can come back in the order the rows were selected. Sorting puts them in grid
    // order: selecting row 5, then row 2, picks [2, 5].
    for (const QModelIndex &i : DBGrid->selectionModel()->selectedRows())
        rows.append(i.row());
    std::sort(rows.begin(), rows.end());
    // With no row selected, the current row is used instead.
    if (rows.isEmpty() && DBGrid->currentRow() >= 0)
        rows.append(DBGrid->currentRow());
    if (rows.isEmpty())
        return;
    // m_picked is cleared only once there is a row to pick, so an empty pick leaves the earlier
    // result untouched.
    m_picked.clear();
    for (int r : rows)
        if (r >= 0 && r < m_rows.size())
            m_picked.append(m_rows.at(r));
    accept();
}

bool DocChooser::enterPressed(QWidget *focus)
{
    // Enter in the search line searches and, when rows were found, moves the focus to the grid, so
    // a second Enter picks the first row.
    if (focus == edtKey) {
        search(edtKey->text());
        if (!m_rows.isEmpty())
            DBGrid->setFocus();
        return true;
    }
    // isAncestorOf also catches focus on the grid's viewport and its child widgets.
    if (focus == DBGrid || DBGrid->isAncestorOf(focus)) {
        pick();
        return true;
    }
    // Enter anywhere else gets TfrmBase's handling.
    return TfrmBase::enterPressed(focus);
}
