/*
 * Shows a dialog of stock rows whose quantity lies outside the goods' non-zero lower or upper
 * limit, with the quantity column in red. The constructor fixes the columns and the SQL source.
 * load() reads the rows and the saved column layout, and showAtStart() runs the dialog modally
 * only when load() finds at least one row. The layout is saved again on close under the same
 * object name.
 */
#include "ui/query/TfrmStockWarning.h"

#include "data/Tdm.h"
#include "data/models/ListModel.h"
#include "reports/query/QueryCatalogue.h"
#include "ui/framework/GridLayoutAdapter.h"
#include "ui/framework/ListGrid.h"
#include "ui/query/QueryRowStyle.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

ListColumn warnColumn(QString field, QString caption, ColumnKind kind, QString expr, int width)
{
    // Builds the column through col(), then adds the SQL expression that the model selects for it.
    ListColumn c = col(std::move(field), std::move(caption), kind, width);
    c.expr = std::move(expr);
    return c;
}

} // namespace

TfrmStockWarning::TfrmStockWarning(Tdm &dm, QWidget *parent) : TfrmBaseManager(dm, parent)
{
    setObjectName(QStringLiteral("frmShowStockWarning"));
    setWindowTitle(QStringLiteral("库存警报"));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    resize(900, 460);

    DBGridEh1 = new ListGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    m_model = new ListModel(dm, this);
    DBGridEh1->setListModel(m_model);
    DBGridEh1->setFontSize(dm.settings().FontSize);
    // Each column names a joined table's expression: b is StockInfo, a is ZlSpInfo and c is
    // ZlCKInfo.
    m_model->setColumns({
        warnColumn(QStringLiteral("StockID"), QStringLiteral("仓库ID"), ColumnKind::Integer, QStringLiteral("b.StockID"), 60),
        warnColumn(QStringLiteral("CKName"), QStringLiteral("仓库名称"), ColumnKind::Text, QStringLiteral("c.CKName"), 90),
        warnColumn(QStringLiteral("SpCode"), QStringLiteral("商品编码"), ColumnKind::Text, QStringLiteral("b.SpCode"), 80),
        warnColumn(QStringLiteral("SpName"), QStringLiteral("商品名称"), ColumnKind::Text, QStringLiteral("a.SpName"), 140),
        warnColumn(QStringLiteral("SpKg"), QStringLiteral("规格型号"), ColumnKind::Text, QStringLiteral("a.SpKg"), 80),
        warnColumn(QStringLiteral("SpDW"), QStringLiteral("计量单位"), ColumnKind::Text, QStringLiteral("a.SpDW"), 60),
        warnColumn(QStringLiteral("SpColor"), QStringLiteral("颜色"), ColumnKind::Text, QStringLiteral("a.SpColor"), 50),
        warnColumn(QStringLiteral("SpPinPai"), QStringLiteral("品牌"), ColumnKind::Text, QStringLiteral("a.SpPinPai"), 60),
        warnColumn(QStringLiteral("SpLow"), QStringLiteral("库存下限"), ColumnKind::Quantity, QStringLiteral("a.SpLow"), 70),
        warnColumn(QStringLiteral("SpHi"), QStringLiteral("库存上限"), ColumnKind::Quantity, QStringLiteral("a.SpHi"), 70),
        warnColumn(QStringLiteral("SpCount"), QStringLiteral("库存数量"), ColumnKind::Quantity, QStringLiteral("b.SpCount"), 80),
    });
    ListSource src;
    // The left join keeps stock rows whose warehouse has no ZlCKInfo entry; their CKName is then
    // null.
    src.from = QStringLiteral("StockInfo b INNER JOIN ZlSpInfo a ON a.SpCode=b.SpCode"
                              " LEFT JOIN ZlCKInfo c ON c.ID=b.StockID");
    // The data module's rule: below a non-zero lower or above a non-zero upper limit.
    src.where = SqlCondition::text(QStringLiteral("(b.SpCount < a.SpLow AND a.SpLow <> 0) OR (b.SpCount > a.SpHi AND a.SpHi <> 0)"));
    src.keyExpr = Query::stockRowKey(QStringLiteral("b."));
    m_model->setSource(src);
    DBGridEh1->applyColumnDefaults();
    DBGridEh1->setFooterVisible(false);
    // The quantity in red.
    auto *style = new QueryRowStyle(DBGridEh1);
    // The index is read once; this page's columns never change, so the rule can keep it.
    const int countColumn = m_model->columnOf(QStringLiteral("SpCount"));
    style->setRule([countColumn](const QModelIndex &index) -> std::optional<QColor> {
        if (index.column() == countColumn)
            return QColor(220, 0, 0);
        return std::nullopt;
    });
    DBGridEh1->setItemDelegate(style);

    Label1 = new QLabel(QStringLiteral("提示：在【系统管理】-【系统参数设置】中可以取消该窗口的显示 "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    BitBtn1 = new QPushButton(QStringLiteral("导出Excel"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    btnYes = new QPushButton(QStringLiteral("知道了"), this);
    btnYes->setObjectName(QStringLiteral("btnYes"));
    btnYes->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { ToExcel(DBGridEh1, m_model, QStringLiteral("StockWarning")); });
    connect(btnYes, &QPushButton::clicked, this, &QWidget::close);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Label1, 1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(btnYes);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGridEh1, 1);
    layout->addLayout(buttons);
}

bool TfrmStockWarning::load()
{
    // A failed reload means nothing to show, and the layout is restored only after a successful
    // load.
    if (!m_model->reload())
        return false;
    GridLayoutAdapter::GetDBGridCol(m_dm, objectName(), DBGridEh1);
    // No rows also returns false, so showAtStart() skips the dialog.
    return m_model->rowCount() > 0;
}

void TfrmStockWarning::closeEvent(QCloseEvent *event)
{
    GridLayoutAdapter::SaveDBGridCol(m_dm, objectName(), DBGridEh1);
    TfrmBaseManager::closeEvent(event);
}

void TfrmStockWarning::showAtStart(Tdm &dm, QWidget *parent)
{
    TfrmStockWarning window(dm, parent);
    // The window lives on the stack, so it must not delete itself when closed.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    if (!window.load())
        return;
    // exec() blocks until 知道了 or the close button ends the dialog.
    window.exec();
}
