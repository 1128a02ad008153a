/*
 * The home page: a banner above a tab widget with one sheet per entry of a static table of tabs,
 * groups and buttons. Each button shows a generated round icon and, when clicked, passes its menu
 * item name to the callback given to the constructor. setOverview() places a panel below the tabs
 * and caps the tab widget's height to the current sheet, so the panel gets the rest of the space.
 * The page ignores close requests.
 */
#include "ui/home/TfrmUI.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QTabWidget>
#include <QToolButton>
#include <QTabBar>
#include <QVBoxLayout>

// Built once on first use. Captions are UTF-8 and menu item names Latin-1, as the constructor
// decodes them. An empty group caption means no group box, and the last field of each tab switches
// on the hover colours. The same item may appear more than once (mmViewStock in three tabs); each
// appearance is its own button and runs the same item.
const QList<TfrmUI::Tab> &TfrmUI::tabs()
{
    static const QList<Tab> all = {
        {"基础资料",
         {{"商品相关",
           {{"商品资料", "mmSpInfo"}, {"商品分类", "mmSpClass"}, {"商品颜色", "mmColor"}, {"规格型号", "mmkg"},
            {"品牌设置", "mmPinPai"}}},
          {"人员相关",
           {{"客户供应商", "mmCustom"}, {"职员", "mmEmp"}, {"职员分类", "mmEmpClass"},
            {"客户供应商分类", "mmCustomClass"}}},
          {"其它相关",
           {{"仓库设置", "mmCkInfo"}, {"结算帐户", "mmBank"}, {"结算方式", "mmMoneyType"},
            {"费用项目", "mmFeeClass"}}}},
         false},
        {"进货管理",
         {{"",
           {{"采购订单", "mmCKDH"}, {"采购入库单", "mmCKJH"}, {"查看库存", "mmViewStock"}, {"采购退货单", "mmCKTH"},
            {"采购付款单", "mmCKFK"}, {"应付款汇总", "mmYfSum"}}}},
         true},
        {"销售管理",
         {{"",
           {{"销售订单", "mmSXDH"}, {"销售开单", "mmSXCH"}, {"查看库存", "mmViewStock"}, {"销售退货单", "mmSXTH"},
            {"应收款汇总", "mmYsSum"}, {"销售收款单", "mmSXSK"}}}},
         true},
        {"仓库管理",
         {{"",
           {{"其它入库单", "mmRKDJ"}, {"查看库存", "mmViewStock"}, {"其它出库单", "mmCKDJ"}, {"进出存汇总", "N28"},
            {"仓库调拨", "mmCKDB"}, {"库存盘点", "mmKCPD"}}}},
         true},
        {"财务管理",
         {{"应收款相关",
           {{"销售收款单", "mmSXSK"}, {"期初应收", "mmYsMoney"}, {"应收款对账单", "mmYSCount"},
            {"应收款汇总", "mmYsSum"}, {"预收款", "mmYs"}}},
          {"应付款相关",
           {{"采购付款单", "mmCKFK"}, {"期初应付", "mmYfMoney"}, {"应付款对账单", "mmYfCount"},
            {"应付款汇总", "mmYfSum"}, {"预付款", "mmYf"}}},
          {"其它款项相关",
           {{"日常收入单", "mmSRDJ"}, {"日常支出单", "mmZCDJ"}, {"帐户明细", "mmBankDetail"},
            {"收户余额", "mmBankView"}}}},
         false},
        {"明细报表",
         {{"",
           {{"采购订单明细表", "mmCKDHDetail"}, {"采购入库明细表", "mmCKJHDetail"}, {"采购退货明细表", "mmCKTHDetail"},
            {"销售订单明细表", "mmSXDHDetail"}, {"销售出库明细表", "mmSXCHDetail"}, {"销售退货明细表", "mmSXTHDetail"},
            {"其它入库明细表", "mmSPRKDetail"}, {"其它出库明细表", "mmSPCKDetail"}, {"库存盘点明细表", "mmKCPDDetail"},
            {"仓库调拨明细表", "mmCKDBDetail"}, {"销售收款明细表", "mmSKDetail"}, {"采购付款明细表", "mmFKDetail"},
            {"日常收入明细表", "mmSRDJDetail"}, {"日常支出明细表", "mmZCDJDetail"}}}},
         true},
        {"统计报表",
         {{"",
           {{"每日销售状况表", "mmDaySaleReport"}, {"每月销售状况表", "mmMonthSaleReport"},
            {"年终销售状况表", "mmYearSaleReport"}, {"按商品统计利润", "mmSpSaleLR"}, {"按客户统计利润", "mmCusSaleLR"},
            {"按职员统计利润", "mmEmpSaleLR"}, {"采购订单统计表", "mmCKDHCount"}, {"销售订单统计表", "mmSXDHCount"},
            {"采购入库统计表", "mmCKJHCount"}, {"销售出库统计表", "mmSXCHCount"}, {"采购退货统计表", "mmCKTHCount"},
            {"销售退货统计表", "mmSXTHCount"}, {"其它入库统计表", "mmSPRKCount"}, {"其它出库统计表", "mmSPCKCount"},
            {"销售收款统计表", "mmSKDJCount"}, {"采购付款统计表", "mmFKDJCount"}}}},
         true},
        {"系统管理",
         {{"",
           {{"系统设置", "mmSysSet"}, {"操作员管理", "mmOperMan"}, {"修改密码", "mmModPas"}, {"备份数据", "mmBackup"},
            {"恢复旧数据", "mmRest"}, {"优化数据", "mmReBuildData"}, {"系统初始化", "mmClean"}, {"退出系统", "mmOut"}}}},
         true},
    };
    // The reference stays valid for the whole program, since the list is a function-local static.
    return all;
}

namespace {

// A button's picture: a coloured disc with the first character of its
// caption, the colour by the kind of function the menu item opens.
QIcon iconFor(const QString &caption, const QString &item)
{
    // Any item that matches no test below keeps this colour.
    QColor colour(0x2f, 0x6f, 0xb5); // documents
    // The tests run in this order, so an item that fits several takes the first: "mmBankDetail"
    // contains "Detail" and is coloured as a report, not a balance; "mmDaySaleReport" and
    // "mmSpSaleLR" are reports through "Sale".
    if (item.contains(QLatin1String("Detail")) || item.contains(QLatin1String("Count"))
        || item.contains(QLatin1String("Sale")) || item.contains(QLatin1String("Sum")) || item == QLatin1String("N28"))
        colour = QColor(0x8e, 0x44, 0xad); // reports
    else if (item == QLatin1String("mmViewStock") || item.startsWith(QLatin1String("mmBank")))
        colour = QColor(0x16, 0xa0, 0x85); // balances
    else if (item.startsWith(QLatin1String("mmSys")) || item == QLatin1String("mmOperMan") || item == QLatin1String("mmModPas")
             || item == QLatin1String("mmBackup") || item == QLatin1String("mmRest") || item == QLatin1String("mmReBuildData")
             || item == QLatin1String("mmClean") || item == QLatin1String("mmOut"))
        colour = QColor(0xd3, 0x54, 0x00); // administration
    // Drawn at 64 pixels and shown at 32 (see setIconSize below), which keeps the disc and the
    // character smooth.
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(2, 2, 60, 60);
    QFont f = p.font();
    f.setPixelSize(30);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    // The first character that tells the buttons of a tab apart.
    static const QString common = QStringLiteral("销售采购其它按日常每月年");
    // The first character is the fallback when every character is a common one, and it is empty
    // for an empty caption.
    QString mark = caption.left(1);
    // Example: for "采购入库单" the loop skips "采" and "购" and picks "入"; for "销售订单" it picks "订".
    for (const QChar c : caption)
        if (!common.contains(c)) {
            mark = c;
            break;
        }
    p.drawText(pixmap.rect(), Qt::AlignCenter, mark);
    return QIcon(pixmap);
}

} // namespace

TfrmUI::TfrmUI(std::function<void(const QString &)> run, QWidget *parent) : QWidget(parent), m_run(std::move(run))
{
    setObjectName(QStringLiteral("frmUI"));
    setWindowTitle(QStringLiteral("软件首页"));
    m_page = new QTabWidget(this);
    m_page->setObjectName(QStringLiteral("UIPage"));
    // Tahoma is used only when it is installed; otherwise the tabs keep the inherited font.
    if (QFontDatabase::families().contains(QStringLiteral("Tahoma"))) {
        QFont f = m_page->font();
        f.setFamily(QStringLiteral("Tahoma"));
        m_page->setFont(f);
    }
    const QString tile = QStringLiteral(
        "QToolButton { min-width: 118px; min-height: 78px; font-size: 14px; border: 1px solid #c9d6e8;"
        " border-radius: 6px; background: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 #ffffff, stop:1 #e6eef9); }"
        "QToolButton:pressed { background: #d3e1f5; }");
    const QString hover = QStringLiteral("QToolButton { color: rgb(1,66,154); } QToolButton:hover { color: red; }");

    int buttonNumber = 0;
    for (const Tab &tab : tabs()) {
        auto *sheet = new QWidget;
        // Every sheet gets the tile look, and only tabs flagged true also get the blue text that
        // turns red on hover.
        sheet->setStyleSheet(tile + (tab.hoverColours ? hover : QString()));
        auto *sheetLayout = new QVBoxLayout(sheet);
        sheetLayout->setContentsMargins(28, 22, 28, 22);
        sheetLayout->setSpacing(14);
        for (const Group &group : tab.groups) {
            QWidget *holder = sheet;
            QGridLayout *grid = new QGridLayout;
            grid->setHorizontalSpacing(18);
            grid->setVerticalSpacing(16);
            // The caption is tested by its first byte, so an empty string puts the grid straight
            // on the sheet, while any other caption wraps it in a titled group box.
            if (*group.caption) {
                auto *box = new QGroupBox(QString::fromUtf8(group.caption), sheet);
                box->setLayout(grid);
                holder = box;
                sheetLayout->addWidget(box);
            } else {
                sheetLayout->addLayout(grid);
            }
            // The counter i restarts in each group, and a button lands at row i / 6, column i % 6:
            // in "明细报表" the 14th button (i = 13) sits at row 2, column 1.
            const int perRow = 6;
            int i = 0;
            for (const Button &b : group.buttons) {
                auto *button = new QToolButton(holder);
                // The number runs on across all tabs and groups in table order, so each button's
                // object name is unique on the page.
                button->setObjectName(QStringLiteral("btnUI%1").arg(++buttonNumber));
                button->setText(QString::fromUtf8(b.caption));
                button->setIcon(iconFor(button->text(), QString::fromLatin1(b.menuItem)));
                button->setIconSize(QSize(32, 32));
                button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
                // The item name is also stored on the button as the "menuItem" property, where
                // code holding only the widget can read it.
                button->setProperty("menuItem", QString::fromLatin1(b.menuItem));
                button->setCursor(Qt::PointingHandCursor);
                const QString item = QString::fromLatin1(b.menuItem);
                // The item is captured by value, so each click passes its own button's name to the
                // callback.
                connect(button, &QToolButton::clicked, this, [this, item] { m_run(item); });
                grid->addWidget(button, i / perRow, i % perRow);
                ++i;
            }
            // The empty seventh column takes the spare width, which keeps short rows packed to the
            // left.
            grid->setColumnStretch(perRow, 1);
        }
        // The stretch pushes the groups to the top of the sheet.
        sheetLayout->addStretch(1);
        m_page->addTab(sheet, QString::fromUtf8(tab.caption));
    }
    // Index 2 is the third entry of tabs(), so reordering the table changes which tab opens first.
    m_page->setCurrentIndex(2); // "销售管理"

    auto *banner = new QLabel(QStringLiteral("青禾进销存标准版　<span style=\"font-size:13px; font-weight:normal;\">"
                                             "常用功能一点即达，更多功能请使用上方菜单</span>"),
                              this);
    banner->setObjectName(QStringLiteral("lbBanner"));
    banner->setStyleSheet(QStringLiteral(
        "#lbBanner { color: white; font-size: 20px; font-weight: bold; padding: 14px 20px;"
        " background: qlineargradient(x1:0,y1:0,x2:1,y2:0, stop:0 #2f5f9a, stop:1 #5b8fd0); }"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    layout->addWidget(banner);
    layout->addWidget(m_page, 1);
}

void TfrmUI::setOverview(QWidget *panel)
{
    // Reparenting makes the page own and delete the panel.
    panel->setParent(this);
    // The tabs keep what the current one needs; the panel takes the rest.
    auto *box = static_cast<QVBoxLayout *>(layout());
    // With the tabs at Maximum height and stretch 0, and the panel Expanding with stretch 1, spare
    // height goes to the panel.
    m_page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    box->setStretchFactor(m_page, 0);
    box->addWidget(panel, 1);
    // The limit is the tab bar's height plus the sheet's preferred height plus 8, recomputed on
    // each tab switch, so a sheet with more rows of buttons makes the tabs taller.
    const auto fit = [this](int current) {
        if (QWidget *sheet = m_page->widget(current))
            m_page->setMaximumHeight(m_page->tabBar()->sizeHint().height() + sheet->sizeHint().height() + 8);
    };
    connect(m_page, &QTabWidget::currentChanged, this, fit);
    // currentChanged fires only on a later switch, so the current tab is fitted here at once.
    fit(m_page->currentIndex());
}

void TfrmUI::closeEvent(QCloseEvent *event)
{
    event->ignore(); // closes only with the main window
}
