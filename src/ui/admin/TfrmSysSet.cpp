/*
 * A three-tab settings dialog for the company details, the number of decimals and the general
 * options, all read and written through SystemSettings. Two static tables, CompanyFields and
 * OptionBoxes, pair each widget's object name with a caption and a pointer to the member it maps
 * to. Those tables drive building the tabs, loading and saving alike, and the widgets are found
 * again by name through m_edits and m_checks. Each tab is reloaded from the database whenever it
 * becomes current, through loadTab on currentChanged. btnSaveClick saves only the current tab and
 * closes on success.
 */
#include "ui/admin/TfrmSysSet.h"

#include "data/Tdm.h"
#include "domain/admin/SystemSettings.h"
#include "ui/common/MsgDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The company tab: edit name, caption, and the field of SystemSettings::Company.
struct CompanyField
{
    const char *name;
    const char *caption;
    // This is a pointer to member, applied with .* in loadTab and saveCompany.
    QString SystemSettings::Company::*field;
};
// Adding a row adds an edit with its caption, its load and its save; the name is also the key in
// m_edits.
const CompanyField CompanyFields[] = {
    {"edtName", "企业名称", &SystemSettings::Company::name},  {"edtAddr", "联系地址", &SystemSettings::Company::addr},
    {"edtMan", "联系人", &SystemSettings::Company::man},      {"edtPhone", "联系电话", &SystemSettings::Company::phone},
    {"edtFax", "传真", &SystemSettings::Company::fax},        {"edtEmail", "电子邮箱", &SystemSettings::Company::email},
    {"edtYB", "邮政编码", &SystemSettings::Company::postCode}, {"edtURL", "企业网址", &SystemSettings::Company::url},
    {"edtNote", "企业描述", &SystemSettings::Company::note},
};

// The options tab's check boxes: name, caption, and the settings field.
struct OptionBox
{
    const char *name;
    const char *caption;
    // The option values are ints: loadTab treats nonzero as checked, and saveOptions writes 1 or
    // 0.
    int Settings::*field;
};
const OptionBox OptionBoxes[] = {
    {"btnOutTip", "退出系统时不显示提示信息框", &Settings::OutIfTip},
    {"btnZero", "不允许负库存", &Settings::IfZeroStock},
    {"btnIfOut", "当出库数量大于库存数量时给出信息提示", &Settings::NoOutStock},
    {"btnWarning", "启动商品库存警报", &Settings::StartWarning},
    {"btnUpUser", "记住上次登陆的用户名", &Settings::IfLogin},
    {"btnShowZero", "不显示库存数量为0的记录", &Settings::ShowZero},
    {"btnHiColor", "当库存数量大于库存上限时以蓝色字体显示", &Settings::ShowBlue},
    {"btnLowColor", "当库存数量小于库存下限时以绿色字体显示", &Settings::ShowGreen},
    {"btnCosPrice", "入库价使用成本均价作为参考价格", &Settings::IfCosPrice},
    {"btnOutCosPrice", "仓库出库使用成本均价作为参考价", &Settings::OutCosPrice},
    {"btnSpAutoCode", "商品资料自动编码", &Settings::AutoSpCode},
    {"btnCusAutoCode", "客户供应商自动编码", &Settings::AutoCusCode},
    {"btnEmpAutoCode", "职员档案自动编码", &Settings::AutoEmpCode},
    {"btnSavedPopPrint", "单据保存成功后弹出打印窗口", &Settings::SavedPopPrint},
    {"btnSaveAndSh", "单据保存成功后自动执行审核过程", &Settings::SaveAndSh},
    {"btnSame", "单据表格中允许选择相同商品", &Settings::SameRec},
};

QComboBox *decimalsBox(const char *name)
{
    auto *box = new QComboBox;
    box->setObjectName(QLatin1String(name));
    // The item index equals the number of decimals, 0 to 4, which is why loadTab sets indexes and
    // saveDecimals reads them directly.
    for (int i = 0; i <= 4; ++i)
        box->addItem(QString::number(i), i);
    return box; // not editable: typing is ignored
}

} // namespace

TfrmSysSet::TfrmSysSet(Tdm &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmSysSet"));
    setWindowTitle(QStringLiteral("系统设置"));
    MainPage = new QTabWidget(this);
    MainPage->setObjectName(QStringLiteral("MainPage"));
    MainPage->addTab(companyTab(), QStringLiteral("企业信息设置"));
    MainPage->addTab(decimalsTab(), QStringLiteral("小数点设置"));
    MainPage->addTab(optionsTab(), QStringLiteral("系统参数"));

    btnSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnSave->setDefault(true);
    connect(btnSave, &QPushButton::clicked, this, &TfrmSysSet::btnSaveClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(MainPage);
    layout->addLayout(buttons);

    // Connected before setting the index, but index 0 is already current after the first addTab,
    // so currentChanged doesn't fire and the first tab is loaded explicitly.
    connect(MainPage, &QTabWidget::currentChanged, this, &TfrmSysSet::loadTab);
    MainPage->setCurrentIndex(0);
    loadTab(0);
}

QWidget *TfrmSysSet::companyTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tbCompany"));
    auto *form = new QFormLayout(page);
    for (const CompanyField &f : CompanyFields) {
        auto *edit = new QLineEdit;
        edit->setObjectName(QLatin1String(f.name));
        form->addRow(QString::fromUtf8(f.caption), edit);
        m_edits.insert(QLatin1String(f.name), edit);
    }
    return page;
}

QWidget *TfrmSysSet::decimalsTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tbFloat"));
    auto *form = new QFormLayout(page);
    cbbPrice = decimalsBox("cbbPrice");
    cbbCnt = decimalsBox("cbbCnt");
    cbbMoney = decimalsBox("cbbMoney");
    form->addRow(QStringLiteral("单价小数位数 "), cbbPrice);
    form->addRow(QStringLiteral("数量小数位数 "), cbbCnt);
    form->addRow(QStringLiteral("金额小数位数 "), cbbMoney);
    auto *note = new QLabel(QStringLiteral("提示：建议在系统正式开帐前设置好小数位数，使用过程中设置小数点\n"
                                           "位数会影响已录入单据的小数点位数。"));
    note->setObjectName(QStringLiteral("Label4"));
    form->addRow(note);
    return page;
}

QCheckBox *TfrmSysSet::addCheck(const QString &name, const QString &caption)
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(name);
    m_checks.insert(name, box);
    return box;
}

QWidget *TfrmSysSet::optionsTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tbSysSet"));
    auto *grid = new QGridLayout(page);
    int row = 0;
    for (const OptionBox &o : OptionBoxes) {
        // Boxes fill two columns left to right: slot n goes to grid row n/2, column n%2. The 16
        // options take rows 0 to 7, and btnTip takes slot 16, which is row 8, column 0.
        grid->addWidget(addCheck(QLatin1String(o.name), QString::fromUtf8(o.caption)), row / 2, row % 2);
        ++row;
    }
    grid->addWidget(addCheck(QStringLiteral("btnTip"), QStringLiteral("显示系统提醒信息")), row / 2, row % 2);
    // Rounds up to the first even slot after btnTip, which is the start of the next grid row: 16
    // becomes 18, grid row 9.
    row = (row + 2) / 2 * 2;

    // The backup folder of "备份退出".
    QCheckBox *autoBackup = addCheck(QStringLiteral("btnAutoBackup"), QStringLiteral("设置备份目录"));
    edtAutoDir = new QLineEdit;
    edtAutoDir->setObjectName(QStringLiteral("edtAutoDir"));
    auto *browse = new QToolButton;
    browse->setObjectName(QStringLiteral("btnAutoDir"));
    browse->setText(QStringLiteral("..."));
    auto *dirRow = new QHBoxLayout;
    dirRow->addWidget(new QLabel(QStringLiteral("自动备份目录：")));
    dirRow->addWidget(edtAutoDir, 1);
    dirRow->addWidget(browse);
    grid->addWidget(autoBackup, row / 2, 0);
    grid->addLayout(dirRow, row / 2 + 1, 0, 1, 2);
    // Skips two grid rows, one for the check box and one for the folder row, so 18 becomes 22 and
    // the font and input-method rows share grid row 11.
    row += 4;
    // Enables the folder edit and the browse button together with the check box. Turning it on
    // with an empty folder proposes the backup subfolder of the application path.
    auto enableDir = [this, autoBackup, browse] {
        const bool on = autoBackup->isChecked();
        edtAutoDir->setEnabled(on);
        browse->setEnabled(on);
        if (on && edtAutoDir->text().trimmed().isEmpty())
            edtAutoDir->setText(m_dm.appState().AppPath + QStringLiteral("backup"));
    };
    connect(autoBackup, &QCheckBox::toggled, this, enableDir);
    connect(browse, &QToolButton::clicked, this, [this] {
        QFileDialog dlg(this, QStringLiteral("自动备份目录选择"), edtAutoDir->text());
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setOption(QFileDialog::ShowDirsOnly);
        if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
            edtAutoDir->setText(dlg.selectedFiles().constFirst());
    });

    cbbFontSize = new QComboBox;
    cbbFontSize->setObjectName(QStringLiteral("cbbFontSize"));
    // Sizes 8 to 22 are listed with the size as item data, which loadTab looks up.
    for (int size = 8; size <= 22; ++size)
        cbbFontSize->addItem(QString::number(size), size);
    auto *fontRow = new QHBoxLayout;
    fontRow->addWidget(new QLabel(QStringLiteral("设置表格中的字体为")));
    fontRow->addWidget(cbbFontSize);
    fontRow->addWidget(new QLabel(QStringLiteral("号")));
    fontRow->addStretch();
    grid->addLayout(fontRow, row / 2, 0);

    // The input method is the desktop's business here; the key is kept for
    // the account sets that carry one.
    cbbIME = new QComboBox;
    cbbIME->setObjectName(QStringLiteral("cbbIME"));
    cbbIME->setEditable(true);
    auto *imeRow = new QHBoxLayout;
    imeRow->addWidget(new QLabel(QStringLiteral("设置输入法")));
    imeRow->addWidget(cbbIME, 1);
    grid->addLayout(imeRow, row / 2, 1);
    return page;
}

// Overwrites the tab's widgets with stored values, so changes left unsaved on a tab are lost when
// the user switches away and back.
void TfrmSysSet::loadTab(int index)
{
    switch (index) {
    case 0: {
        const Result<SystemSettings::Company> company = SystemSettings::loadCompany(m_dm);
        // On a load failure the edits keep their previous text.
        if (!company) {
            ShowError(company.status().error());
            return;
        }
        for (const CompanyField &f : CompanyFields)
            m_edits.value(QLatin1String(f.name))->setText((*company).*f.field);
        break;
    }
    case 1: {
        const SystemSettings::Decimals d = SystemSettings::loadDecimals(m_dm);
        cbbPrice->setCurrentIndex(d.price);
        cbbCnt->setCurrentIndex(d.count);
        cbbMoney->setCurrentIndex(d.money);
        break;
    }
    default: {
        const SystemSettings::Options o = SystemSettings::loadOptions(m_dm);
        for (const OptionBox &b : OptionBoxes)
            m_checks.value(QLatin1String(b.name))->setChecked(o.values.*b.field != 0);
        m_checks.value(QStringLiteral("btnTip"))->setChecked(o.showReminders);
        // The folder is set before the check box because setChecked(true) fires enableDir, which
        // then sees the stored folder and fills in the default only when it is empty.
        edtAutoDir->setText(o.values.AutoDir);
        QCheckBox *autoBackup = m_checks.value(QStringLiteral("btnAutoBackup"));
        autoBackup->setChecked(o.values.AutoBackup != 0);
        // Set directly because toggled isn't emitted when the stored state equals the current one,
        // such as unchecked at the first load.
        edtAutoDir->setEnabled(autoBackup->isChecked());
        findChild<QToolButton *>(QStringLiteral("btnAutoDir"))->setEnabled(autoBackup->isChecked());
        const int font = cbbFontSize->findData(o.values.FontSize);
        // A stored size outside 8 to 22 is not found (-1) and falls back to the first item, size
        // 8.
        cbbFontSize->setCurrentIndex(font < 0 ? 0 : font);
        cbbIME->setEditText(o.values.IME);
        break;
    }
    }
}

bool TfrmSysSet::saveCompany()
{
    SystemSettings::Company company;
    for (const CompanyField &f : CompanyFields)
        company.*f.field = m_edits.value(QLatin1String(f.name))->text();
    // Every company field is taken from its edit as typed; any checking is left to
    // SystemSettings::saveCompany.
    const Status s = SystemSettings::saveCompany(m_dm, company);
    if (s)
        return true;
    // A missing company name is shown as a warning with focus on the name edit; any other failure
    // is shown as an error.
    if (s.error() == SystemSettings::CompanyNameMissing) {
        ShowWarning(s.error());
        m_edits.value(QStringLiteral("edtName"))->setFocus();
    } else {
        ShowError(s.error());
    }
    return false;
}

bool TfrmSysSet::saveDecimals()
{
    // The current indexes are the decimal counts, passed in price, count, money order.
    const Status s = SystemSettings::saveDecimals(
        m_dm, {cbbPrice->currentIndex(), cbbCnt->currentIndex(), cbbMoney->currentIndex()});
    if (!s)
        ShowError(s.error());
    return s.ok();
}

bool TfrmSysSet::saveOptions()
{
    // Starts from the stored options so that values this tab has no widget for keep their stored
    // values.
    SystemSettings::Options o = SystemSettings::loadOptions(m_dm);
    for (const OptionBox &b : OptionBoxes)
        o.values.*b.field = m_checks.value(QLatin1String(b.name))->isChecked() ? 1 : 0;
    o.values.AutoBackup = m_checks.value(QStringLiteral("btnAutoBackup"))->isChecked() ? 1 : 0;
    o.values.AutoDir = edtAutoDir->text();
    o.values.FontSize = cbbFontSize->currentData().toInt();
    o.values.IME = cbbIME->currentText().trimmed();
    o.showReminders = m_checks.value(QStringLiteral("btnTip"))->isChecked();
    const Status s = SystemSettings::saveOptions(m_dm, o);
    if (!s)
        ShowError(s.error());
    return s.ok();
}

void TfrmSysSet::btnSaveClick()
{
    bool saved = false;
    // Only the current tab is saved; changes made on other tabs are not written.
    switch (MainPage->currentIndex()) {
    case 0: saved = saveCompany(); break;
    case 1: saved = saveDecimals(); break;
    default: saved = saveOptions(); break;
    }
    if (!saved)
        return; // the dialog stays open at the field to mend
    ShowInfo(SystemSettings::Saved);
    accept();
}
