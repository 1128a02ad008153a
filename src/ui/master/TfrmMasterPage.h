#pragma once

#include "domain/masterdata/MasterKind.h"
#include "ui/framework/TfrmBaseBaseInfoLeftManager.h"
#include "ui/master/MasterEditors.h"

#include <functional>

class QCheckBox;
class QPushButton;

// The list page every master kind shares (class tree, search bar, tool bar
// with "导入", "生成拼音简码"); the kinds differ by the data in PageSpec.
struct PageSpec
{
    QString objectName, title, rightsModule;
    const MasterData::MasterKind *kind = nullptr;
    MasterEditors::Kind editor = MasterEditors::Goods;
    ListColumns columns;
    QList<TFieldObj> searchFields;
    QString deleteQuestion;  // "是否真的要删除当前选中的商品资料。"
    // The state check box "不显示已停用商品" ([SysSet] key SpState); empty: none.
    QString stateBoxCaption, stateSetting;
    std::function<Status(Tdm &, const QString &code)> remove;
    std::function<void(Tdm &, QWidget *parent)> runImport;
};

class TfrmMasterPage : public TfrmBaseBaseInfoLeftManager
{
    Q_OBJECT
public:
    TfrmMasterPage(Tdm &dm, PageSpec spec, QWidget *parent = nullptr);

    QPushButton *BitBtn1 = nullptr; // 生成拼音简码
    QCheckBox *btnState = nullptr;  // goods only

    void AddRecord() override;
    void EditRecord() override;
    void ViewRecord() override;
    void DelRecord() override;
    void PrintRecord() override; // "导入"
    void FillComboBoxField() override;
    void BitBtn1Click();
    void btnStateClick();

    const PageSpec &spec() const { return m_spec; }
    // Selects the row of `code` when it is listed.
    bool selectCode(const QString &code);

protected:
    SqlCondition standingFilter() const override;
    void applyRights() override;
    void firstShow() override;

private:
    void refreshKeeping(const QString &code);

    PageSpec m_spec;
};

// The goods page: also "打印条码标签" and the state check box.
class TfrmZlSp : public TfrmMasterPage
{
    Q_OBJECT
public:
    explicit TfrmZlSp(Tdm &dm, QWidget *parent = nullptr);
    static PageSpec goodsSpec();
    QPushButton *BitBtn2 = nullptr; // 打印条码标签
};

class TfrmZlCustom : public TfrmMasterPage
{
    Q_OBJECT
public:
    explicit TfrmZlCustom(Tdm &dm, QWidget *parent = nullptr);
    static PageSpec partnerSpec();
};

class TfrmZlEmployee : public TfrmMasterPage
{
    Q_OBJECT
public:
    explicit TfrmZlEmployee(Tdm &dm, QWidget *parent = nullptr);
    static PageSpec employeeSpec();
};
