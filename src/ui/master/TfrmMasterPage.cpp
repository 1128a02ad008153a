/*
 * Implements the record list page shared by goods, partners and employees on top of the left-tree
 * base page, driven by a PageSpec. The constructor declares the list, class tree and search from
 * the spec's kind. It turns the print button into an import button and adds the pinyin-code
 * button, plus, for kinds with a state caption, the hide-inactive checkbox. Add, edit and delete
 * open the kind's editor or call its service, then call refreshKeeping, which reloads the model
 * and puts the cursor back on a record by code or else by row position. The three concrete pages
 * only build their PageSpec; goods also adds a barcode label button.
 */
#include "ui/master/TfrmMasterPage.h"

#include "data/Tdm.h"
#include "data/models/ListModel.h"
#include "ui/classtree/ClassTreeView.h"
#include "domain/masterdata/EmployeeService.h"
#include "domain/masterdata/GoodsService.h"
#include "domain/masterdata/PartnerService.h"
#include "ui/common/MsgDialog.h"
#include "ui/framework/ListGrid.h"
#include "ui/master/TfrmMasterImport.h"
#include "ui/master/TfrmPrintBarCode.h"
#include "ui/shell/Rights.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QStyle>
#include <QHBoxLayout>
#include <QPushButton>

using namespace MasterData;

TfrmMasterPage::TfrmMasterPage(Tdm &dm, PageSpec spec, QWidget *parent)
    : TfrmBaseBaseInfoLeftManager(dm, parent), m_spec(std::move(spec))
{
    setObjectName(m_spec.objectName);
    setWindowTitle(m_spec.title);
    const QString codeColumn = m_spec.kind->codeColumn;
    declareList(m_spec.columns, {m_spec.kind->table, {}, codeColumn});
    setClassTree(m_spec.kind->classTable, m_spec.kind->table, QStringLiteral("ClassID"));
    setSearchTable(m_spec.kind->table);
    setDefaultSearchField(m_spec.kind->nameColumn);
    addClassCommands();
    tvClass->setToolTip(QStringLiteral("右键可进行类别操作：新增、修改等"));

    btnRefresh->setVisible(true);
    // The print button is reused for import: PrintRecord runs the kind's import dialog instead of
    // printing.
    btnPrint->setText(QStringLiteral("导入"));
    btnPrint->setToolTip(QStringLiteral("导入"));
    // Its own picture (opening a workbook), not the print button's.
    btnPrint->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    btnPrint->setVisible(true);
    btnPrint->setEnabled(true);

    auto *bar = qobject_cast<QHBoxLayout *>(Panel2->layout());
    BitBtn1 = new QPushButton(QStringLiteral("生成拼音简码"), Panel2);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmMasterPage::BitBtn1Click);
    // Without a horizontal layout on Panel2, the button is parented but not placed in the bar.
    const int at = bar ? bar->count() - 1 : 0; // before the stretch
    if (bar)
        bar->insertWidget(at, BitBtn1);
    // Only kinds with a state caption get the checkbox; btnState stays null otherwise, which
    // standingFilter checks for. Its start state comes from the shared SpState setting.
    if (!m_spec.stateBoxCaption.isEmpty()) {
        btnState = new QCheckBox(m_spec.stateBoxCaption, Panel2);
        btnState->setObjectName(QStringLiteral("btnState"));
        btnState->setChecked(dm.settings().SpState == 1);
        connect(btnState, &QCheckBox::clicked, this, &TfrmMasterPage::btnStateClick);
        if (bar)
            bar->insertWidget(bar->count() - 1, btnState);
    }
}

void TfrmMasterPage::applyRights()
{
    ModuleIfTrue(m_dm, m_spec.rightsModule, this);
}

void TfrmMasterPage::firstShow()
{
    TfrmBaseBaseInfoLeftManager::firstShow();
}

// Offers the spec's search fields, in their listed order, as the page's search field choices.
void TfrmMasterPage::FillComboBoxField()
{
    for (const TFieldObj &f : m_spec.searchFields)
        addSearchField(f);
}

// With the checkbox ticked, only records whose state column equals the kind's active state are
// listed, the value bound as a parameter (goods: SpState=? with activeState). Otherwise the empty
// condition adds no filter.
SqlCondition TfrmMasterPage::standingFilter() const
{
    if (btnState && btnState->isChecked())
        return SqlCondition::text(m_spec.kind->stateColumn + QStringLiteral("=?"), {m_spec.kind->activeState});
    return {};
}

void TfrmMasterPage::btnStateClick()
{
    const bool on = btnState->isChecked();
    // A failed save is reported, but the in-memory setting and the list still follow the checkbox
    // for this session.
    if (Status s = Store::writeSysSet(m_dm, m_spec.stateSetting, on ? QStringLiteral("1") : QStringLiteral("0")); !s)
        ShowError(s.error());
    m_dm.settings().SpState = on ? 1 : 0;
    RefreshRecord({});
}

// Reloads the list and puts the cursor back: first on the record with `code`, else on the same row
// number clamped to the new size. For example, row 7 in a list that shrank to 5 rows becomes row
// 4; an empty list gets no current row.
void TfrmMasterPage::refreshKeeping(const QString &code)
{
    const int row = currentRow();
    model()->reload();
    if (!code.isEmpty() && selectCode(code))
        return;
    if (model()->rowCount() > 0)
        setCurrentRow(qBound(0, row, model()->rowCount() - 1));
}

bool TfrmMasterPage::selectCode(const QString &code)
{
    // Only the first 2000 rows are scanned, so a record further down is not found and
    // refreshKeeping falls back to the row number. Cells are trimmed before comparing; `code` is
    // not.
    const int n = qMin(model()->rowCount(), 2000);
    const int col = model()->columnOf(m_spec.kind->codeColumn);
    // False when the model has no code column.
    if (col < 0)
        return false;
    for (int r = 0; r < n; ++r)
        if (model()->index(r, col).data().toString().trimmed() == code) {
            setCurrentRow(r);
            return true;
        }
    return false;
}

void TfrmMasterPage::AddRecord()
{
    // The editor dialog is deleted when this method returns.
    std::unique_ptr<TfrmMasterEdit> d(MasterEditors::create(m_dm, m_spec.editor, this));
    // The class chosen in the tree; with the root chosen, the only class
    // when there is just one (a new account set's).
    int classId = tvClass->selection().kind == ClassSelection::Kind::Node ? tvClass->selection().MainID : -1;
    // When neither the tree nor the single-class rule gives a class, -1 is passed to presetClass.
    if (classId < 0 && tvClass->rootItem() && tvClass->rootItem()->childCount() == 1
        && tvClass->rootItem()->child(0)->childCount() == 0)
        if (const auto only = ClassTreeView::note(tvClass->rootItem()->child(0)))
            classId = only->MainID;
    d->presetClass(classId);
    d->showAdd();
    // lastSavedCode is empty when nothing was saved, so the cursor then keeps its row position.
    refreshKeeping(d->lastSavedCode());
}

void TfrmMasterPage::EditRecord()
{
    QString code;
    // currentCode is handed the kind's not-found message and gives false when there is no current
    // code; nothing happens then.
    if (!currentCode(m_spec.kind->codeColumn, m_spec.kind->notFoundMessage, &code))
        return;
    std::unique_ptr<TfrmMasterEdit> d(MasterEditors::create(m_dm, m_spec.editor, this));
    d->showEdit(code);
    // The saved code can differ from the one edited; when nothing was saved, the old code is
    // looked up again.
    refreshKeeping(d->lastSavedCode().isEmpty() ? code : d->lastSavedCode());
}

void TfrmMasterPage::ViewRecord()
{
    QString code;
    if (!currentCode(m_spec.kind->codeColumn, m_spec.kind->notFoundMessage, &code))
        return;
    std::unique_ptr<TfrmMasterEdit> d(MasterEditors::create(m_dm, m_spec.editor, this));
    // No refresh follows, since viewing saves nothing.
    d->showView(code);
}

void TfrmMasterPage::DelRecord()
{
    QString code;
    if (!currentCode(m_spec.kind->codeColumn, m_spec.kind->notFoundMessage, &code))
        return;
    // Records in use are refused before the question; the service checks
    // again, with every holding table, inside the delete's transaction.
    const QVariant key = m_spec.kind->usageByName ? currentValue(m_spec.kind->nameColumn).toString().trimmed()
                                                  : QVariant(code);
    const auto use = Store::findUse(m_dm, m_spec.kind->usage, key);
    // A lookup that fails is not treated as in use: the question follows, and the service's own
    // check decides.
    if (use.ok() && use->has_value()) {
        ShowWarning(m_spec.kind->inUseMessage);
        return;
    }
    if (!AskYesNo(m_spec.deleteQuestion))
        return;
    if (Status s = m_spec.remove(m_dm, code); !s) {
        // An error text equal to the kind's in-use message is shown as a warning; any other error
        // is shown as a delete failure.
        if (s.error() == m_spec.kind->inUseMessage)
            ShowWarning(s.error());
        else
            ShowError(QStringLiteral("删除失败。错误信息：") + s.error());
        return;
    }
    refreshKeeping({});
}

void TfrmMasterPage::PrintRecord()
{
    // runImport is the kind's modal import dialog; the list is refreshed whether or not anything
    // was imported.
    if (m_spec.runImport)
        m_spec.runImport(m_dm, this);
    RefreshRecord({});
}

void TfrmMasterPage::BitBtn1Click()
{
    if (model()->rowCount() == 0) {
        ShowWarning(m_spec.kind->notFoundMessage);
        return;
    }
    // Every record the list's condition selects, not only the rows loaded.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Result<int> done = Store::regenerateIMCodes(m_dm, *m_spec.kind, model()->effectiveWhere());
    // The wait cursor is restored before any message box, so it does not stay over it; on success
    // the count in done is not shown.
    QApplication::restoreOverrideCursor();
    if (!done) {
        ShowInfo(QStringLiteral("错误:") + done.error());
        return;
    }
    refreshKeeping({});
    if (model()->rowCount() > 0)
        setCurrentRow(0);
    ShowInfo(QStringLiteral("生成拼音简码成功。"));
}

// ---- the three kinds ------------------------------------------------------

namespace {

// "所属类别" shows the class's name: the number it is stored by means
// nothing to a user.
ListColumn classNameColumn(const MasterKind *kind)
{
    // The column's value comes from the kind's class-name expression rather than a table field,
    // and it is marked not sortable.
    ListColumn c = col(QStringLiteral("ClassName"), QStringLiteral("所属类别"), ColumnKind::Text, 90);
    c.expr = kind->classNameExpression();
    c.sortable = false;
    return c;
}

} // namespace

PageSpec TfrmZlSp::goodsSpec()
{
    PageSpec s;
    s.objectName = QStringLiteral("frmZlSp");
    s.title = QStringLiteral("商品资料管理");
    s.rightsModule = QStringLiteral("mmSpInfo");
    s.kind = &goodsKind();
    s.editor = MasterEditors::Goods;
    // hidden takes a copy and clears visible, so the column is still declared in the list but not
    // shown.
    auto hidden = [](ListColumn c) { c.visible = false; return c; };
    s.columns = {col("SpCode", "商品编码", ColumnKind::Text, 90),
                 col("SpName", "商品名称", ColumnKind::Text, 150),
                 col("SpKg", "规格型号", ColumnKind::Text, 90),
                 hidden(classNameColumn(s.kind)),
                 col("SpDw", "计量单位", ColumnKind::Text, 60),
                 col("SpPrice", "预设进价", ColumnKind::Price, 80),
                 col("SpOutPrice", "预设售价", ColumnKind::Price, 80),
                 col("SpNote", "备注说明", ColumnKind::Text, 120),
                 hidden(col("SpCount", QString(), ColumnKind::Quantity)),
                 col("InputDate", "录入时间", ColumnKind::DateTime, 140),
                 col("LastModDate", "最后修改时间", ColumnKind::DateTime, 140),
                 col("OperMan", "操作员", ColumnKind::Text, 70),
                 col("SpState", "商品状态", ColumnKind::Text, 60),
                 hidden(col("SpCosPrice", QString(), ColumnKind::Price)),
                 col("SpLow", "库存下限", ColumnKind::Quantity, 70),
                 col("SpHi", "库存上限", ColumnKind::Quantity, 70),
                 col("SpColor", "商品颜色", ColumnKind::Text, 60),
                 col("SpPinPai", "商品品牌", ColumnKind::Text, 70),
                 col("SpSN", "条形码", ColumnKind::Text, 110),
                 col("IMCode", "拼音简码", ColumnKind::Text, 80)};
    // Each pair is a field and the caption offered for it among the search fields; SpCount can be
    // searched although its column is hidden.
    s.searchFields = {{"SpCode", "编码"},      {"SpName", "商品名称"},   {"SpKg", "规格型号"},
                      {"SpDw", "计量单位"},    {"SpPrice", "预设进价"},  {"SpOutPrice", "预设售价"},
                      {"SpCount", "库存数量"}, {"SpState", "状态"},      {"IMCode", "拼音简码"}};
    s.deleteQuestion = QStringLiteral("是否真的要删除当前选中的商品资料。");
    s.stateBoxCaption = QStringLiteral("不显示已停用商品");
    // The system setting btnStateClick writes; the SpState value in settings also sets the
    // checkbox's start state.
    s.stateSetting = QStringLiteral("SpState");
    s.remove = [](Tdm &dm, const QString &code) { return GoodsService::remove(dm, code); };
    s.runImport = [](Tdm &dm, QWidget *parent) {
        TfrmExcelToSp d(dm, parent);
        d.exec();
    };
    return s;
}

TfrmZlSp::TfrmZlSp(Tdm &dm, QWidget *parent) : TfrmMasterPage(dm, goodsSpec(), parent)
{
    BitBtn2 = new QPushButton(QStringLiteral("打印条码标签"), Panel2);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    // BitBtn2 goes right after BitBtn1; if BitBtn1 is not in the bar, indexOf gives -1 and BitBtn2
    // goes first.
    if (auto *bar = qobject_cast<QHBoxLayout *>(Panel2->layout()))
        bar->insertWidget(bar->indexOf(BitBtn1) + 1, BitBtn2);
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        TfrmPrintBarCode d(m_dm, this);
        d.exec();
    });
}

// Partners set no stateBoxCaption, so their page has no hide-inactive checkbox and standingFilter
// never filters it.
PageSpec TfrmZlCustom::partnerSpec()
{
    PageSpec s;
    s.objectName = QStringLiteral("frmZlCustom");
    s.title = QStringLiteral("客户,供应商资料管理");
    s.rightsModule = QStringLiteral("mmCustom");
    s.kind = &partnerKind();
    s.editor = MasterEditors::Partner;
    auto hidden = [](ListColumn c) { c.visible = false; return c; };
    s.columns = {col("CusCode", "编号", ColumnKind::Text, 80),
                 col("CusName", "名称", ColumnKind::Text, 170),
                 col("CusMan", "联系人", ColumnKind::Text, 70),
                 col("CusAddr", "联系地址", ColumnKind::Text, 170),
                 col("CusPhone", "联系电话", ColumnKind::Text, 100),
                 col("CusEmail", "电子邮箱", ColumnKind::Text, 120),
                 col("CusUrl", "网站地址", ColumnKind::Text, 120),
                 col("CusFax", "传真号码", ColumnKind::Text, 100),
                 col("CusNote", "备注", ColumnKind::Text, 120),
                 col("CusBank", "开户行", ColumnKind::Text, 120),
                 col("CusAccNo", "开户帐号", ColumnKind::Text, 130),
                 col("CusTaxNo", "企业税号", ColumnKind::Text, 130),
                 hidden(col("CusType", "单位类型", ColumnKind::Text, 70)),
                 col("CusState", "使用状态", ColumnKind::Text, 60),
                 col("InputDate", "录入时间", ColumnKind::DateTime, 140),
                 col("LastModDate", "最后修改时间", ColumnKind::DateTime, 140),
                 col("OperMan", "操作员", ColumnKind::Text, 70),
                 hidden(col("YsMoney", "预收款余额", ColumnKind::Money)),
                 hidden(col("YfMoney", "预付款余额", ColumnKind::Money)),
                 col("CusPrice", "商品折扣", ColumnKind::Text, 60),
                 hidden(classNameColumn(s.kind)),
                 col("IMCode", "拼音简码", ColumnKind::Text, 80)};
    s.searchFields = {{"CusCode", "编码"},     {"CusName", "单位名称"}, {"CusMan", "负责人"},
                      {"CusAddr", "联系地址"}, {"CusPhone", "联系电话"}, {"CusEmail", "电子邮箱"},
                      {"CusUrl", "单位网址"},  {"CusFax", "传真号码"},  {"CusBank", "开户行"},
                      {"CusAccNo", "帐号"},    {"CusTaxNo", "税号"},    {"CusState", "状态"},
                      {"IMCode", "拼音简码"}};
    s.deleteQuestion = QStringLiteral("是否真的要删除当前选中的往来单位信息。");
    s.remove = [](Tdm &dm, const QString &code) { return PartnerService::remove(dm, code); };
    s.runImport = [](Tdm &dm, QWidget *parent) {
        TfrmExcelToCustom d(dm, parent);
        d.exec();
    };
    return s;
}

TfrmZlCustom::TfrmZlCustom(Tdm &dm, QWidget *parent) : TfrmMasterPage(dm, partnerSpec(), parent) {}

// Employees list IfDefault as a Bit column and can be searched by entry date; like partners, they
// have no state checkbox.
PageSpec TfrmZlEmployee::employeeSpec()
{
    PageSpec s;
    s.objectName = QStringLiteral("frmZlEmployee");
    s.title = QStringLiteral("公司职员信息管理");
    s.rightsModule = QStringLiteral("mmEmp");
    s.kind = &employeeKind();
    s.editor = MasterEditors::Employee;
    auto hidden = [](ListColumn c) { c.visible = false; return c; };
    s.columns = {col("EmpCode", "职员工号", ColumnKind::Text, 80),
                 col("EmpName", "职员姓名", ColumnKind::Text, 90),
                 col("EmpSex", "职员性别", ColumnKind::Text, 60),
                 col("EmpPhone", "联系电话", ColumnKind::Text, 110),
                 col("EmpAddr", "联系地址", ColumnKind::Text, 170),
                 col("EmpInDate", "入职日期", ColumnKind::Date, 90),
                 col("EmpNote", "其它备注", ColumnKind::Text, 120),
                 col("EmpState", "职员状态", ColumnKind::Text, 60),
                 col("OperMan", "操作员", ColumnKind::Text, 70),
                 col("InputDate", "录入时间", ColumnKind::DateTime, 140),
                 col("LastModDate", "最后修改时间", ColumnKind::DateTime, 140),
                 hidden(classNameColumn(s.kind)),
                 col("IfDefault", "是否默认", ColumnKind::Bit, 60),
                 col("IMCode", "拼音简码", ColumnKind::Text, 80)};
    s.searchFields = {{"EmpCode", "工号"},     {"EmpName", "姓名"},     {"EmpSex", "性别"},
                      {"EmpPhone", "联系电话"}, {"EmpAddr", "联系地址"}, {"EmpInDate", "入职日期"},
                      {"EmpState", "职员状态"}, {"IMCode", "拼音简码"}};
    s.deleteQuestion = QStringLiteral("是否真的要删除该人事资料。");
    s.remove = [](Tdm &dm, const QString &code) { return EmployeeService::remove(dm, code); };
    s.runImport = [](Tdm &dm, QWidget *parent) {
        TfrmExceltoEmp d(dm, parent);
        d.exec();
    };
    return s;
}

TfrmZlEmployee::TfrmZlEmployee(Tdm &dm, QWidget *parent) : TfrmMasterPage(dm, employeeSpec(), parent) {}
