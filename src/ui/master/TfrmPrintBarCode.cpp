/*
 * Builds the label list for barcode printing. addGoods fills the grid and the parallel list m_rows
 * with the raw goods rows, so grid row r always matches m_rows row r; only the quantity column can
 * be edited. btnPrintClick passes both to printList, which reads the edited label counts from the
 * grid and every other value from m_rows, then hands the result to showReport. "清空" empties both
 * lists together, which keeps the pairing intact.
 */
#include "ui/master/TfrmPrintBarCode.h"

#include "core/Money.h"
#include "data/Tdm.h"
#include "ui/common/MsgDialog.h"
#include "ui/master/TfrmSelectSp.h"
#include "ui/printing/TfrmReport.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Index of "SpPrintQty" in fields(), its eleventh entry; the grid columns follow fields() one to
// one.
constexpr int kQtyColumn = 10;
}

// One field list drives the grid column count, the cell values and the columns of the printed data
// source, so its order must stay in step with the header labels and kQtyColumn.
const QStringList &TfrmPrintBarCode::fields()
{
    static const QStringList f{QStringLiteral("SpCode"),  QStringLiteral("SpName"),     QStringLiteral("SpKg"),
                               QStringLiteral("SpDw"),    QStringLiteral("SpSN"),       QStringLiteral("IMCode"),
                               QStringLiteral("SpColor"), QStringLiteral("SpPinPai"),   QStringLiteral("SpOutPrice"),
                               QStringLiteral("SpNote"),  QStringLiteral("SpPrintQty")};
    return f;
}

TfrmPrintBarCode::TfrmPrintBarCode(Tdm &dm, QWidget *parent) : TfrmBase(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmPrintBarCode"));
    setWindowTitle(QStringLiteral("打印条码标签"));
    setModal(true);
    resize(900, 480);

    auto *note = new QLabel(QStringLiteral("说明：先添加商品，然后再点击打印按钮"), this);
    DBGrid = new QTableWidget(0, int(fields().size()), this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setHorizontalHeaderLabels({QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("型号"),
                                       QStringLiteral("单位"), QStringLiteral("条形码"), QStringLiteral("拼音编码"),
                                       QStringLiteral("颜色"), QStringLiteral("品牌"), QStringLiteral("预设售价"),
                                       QStringLiteral("备注"), QStringLiteral("打印份数")});
    DBGrid->verticalHeader()->setDefaultSectionSize(20);
    DBGrid->setToolTip(QStringLiteral("暂无商品信息，请点击\"添加商品\"按钮选择"));
    // Any trigger starts editing, but addGoods makes every cell except the label count read-only.
    DBGrid->setEditTriggers(QAbstractItemView::AllEditTriggers);

    btnAdd = new QPushButton(QStringLiteral("添加商品(&A)"), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnClear = new QPushButton(QStringLiteral("清空(&C)"), this);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    btnPrint = new QPushButton(QStringLiteral("打印(&P)"), this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnClose = new QPushButton(QStringLiteral("关闭(&E)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(note);
    buttons->addStretch();
    for (QPushButton *b : {btnAdd, btnClear, btnPrint, btnClose}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto *v = new QVBoxLayout(this);
    v->addLayout(buttons);
    v->addWidget(DBGrid, 1);

    connect(btnAdd, &QPushButton::clicked, this, &TfrmPrintBarCode::btnAddClick);
    // Both the grid and m_rows are emptied, so their row indices stay paired for printList.
    connect(btnClear, &QPushButton::clicked, this, [this] {
        m_rows.clear();
        DBGrid->setRowCount(0);
    });
    connect(btnPrint, &QPushButton::clicked, this, &TfrmPrintBarCode::btnPrintClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmPrintBarCode::addGoods(const QList<QVariantMap> &rows)
{
    for (const QVariantMap &row : rows) {
        // A row whose SpSN is blank or only spaces is left out of both lists.
        if (row.value(QStringLiteral("SpSN")).toString().trimmed().isEmpty())
            continue; // no barcode, no label
        const int r = DBGrid->rowCount();
        DBGrid->insertRow(r);
        for (int c = 0; c < fields().size(); ++c) {
            const QString f = fields().at(c);
            QString text;
            // Each new row starts at one label. The price is shown in the configured price format,
            // and other values are shown as trimmed text.
            if (f == QLatin1String("SpPrintQty"))
                text = QStringLiteral("1");
            else if (f == QLatin1String("SpOutPrice"))
                text = m_dm.settings().priceFormat().format(Money::fromVariant(row.value(f)));
            else
                text = row.value(f).toString().trimmed();
            auto *item = new QTableWidgetItem(text);
            // Only the label count stays editable, and it is tinted to mark it.
            if (c != kQtyColumn)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            else
                item->setBackground(QColor(255, 255, 204));
            DBGrid->setItem(r, c, item);
        }
        // The untouched row is kept so that printing uses the stored price rather than its
        // formatted text.
        m_rows.append(row);
    }
}

int TfrmPrintBarCode::labelRows() const
{
    return DBGrid->rowCount();
}

std::shared_ptr<rpt::MemoryDataSource> TfrmPrintBarCode::printList() const
{
    auto list = std::make_shared<rpt::MemoryDataSource>(QStringLiteral("从表"), fields());
    for (int r = 0; r < m_rows.size(); ++r) {
        // The label count is read as a number and truncated: "2.7" gives 2, and empty,
        // non-numeric, zero or negative text gives no printed rows for that goods item.
        const int copies = int(DBGrid->item(r, kQtyColumn)->text().trimmed().toDouble());
        QVariantList values;
        for (const QString &f : fields())
            values.append(f == QLatin1String("SpPrintQty") ? QVariant(copies)
                          : f == QLatin1String("SpOutPrice") ? QVariant(Money::fromVariant(m_rows.at(r).value(f)).toDouble())
                                                             : QVariant(m_rows.at(r).value(f).toString().trimmed()));
        // A row with a count of 3 is appended three times, one data row per label.
        for (int i = 0; i < copies; ++i)
            list->appendRow(values);
    }
    return list;
}

void TfrmPrintBarCode::btnAddClick()
{
    TfrmSelectSp chooser(m_dm, this);
    chooser.BillType = QStringLiteral("SX");
    chooser.exec();
    // The dialog's exec result is ignored; a non-empty goods code counts as a pick, and the
    // chooser's selected rows are then added.
    if (!chooser.GetSpCode().isEmpty())
        addGoods(chooser.selected());
}

void TfrmPrintBarCode::btnPrintClick()
{
    // An empty list only shows a warning and never opens the report window.
    if (m_rows.isEmpty()) {
        ShowWarning(QStringLiteral("没有数据可打印，请点击上面的【添加商品】按钮加入需要打印的商品。"));
        return;
    }
    showReport(printList());
}

void TfrmPrintBarCode::showReport(const rpt::DataSourcePtr &rows)
{
    // Opens the report window with the barcode template, an empty string and 0.
    TfrmReport::ShowReport(m_dm, btbarcodebysn, QString(), rows, 0, this);
}
