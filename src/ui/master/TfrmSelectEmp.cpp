/*
 * Sets up the shared master chooser for employees, with a list of searchable fields. It stores the
 * name of the picked employee, and cleared empties it.
 */
#include "ui/master/TfrmSelectEmp.h"

#include "ui/master/MasterEditors.h"

using namespace MasterData;

ChooserSpec TfrmSelectEmp::employeeSpec()
{
    ChooserSpec s;
    s.objectName = QStringLiteral("frmSelectEmp");
    s.title = QStringLiteral("员工选择");
    s.hint = QStringLiteral("双击可选中经手人信息");
    s.classTable = QStringLiteral("ZlEmployeeClass");
    s.keyName = QStringLiteral("edtCustom");
    s.placeholder = QStringLiteral("关键字");
    s.addName = QStringLiteral("btnAddUnit");
    s.addCaption = QStringLiteral("增加员工");
    s.selectCaption = QStringLiteral("选中(&S)");
    s.outName = QStringLiteral("btnClose");
    s.outCaption = QStringLiteral("返回(&C)");
    s.addRightsPage = QStringLiteral("mmEmp");
    s.emptyMessage = QStringLiteral("没有经手人信息。");
    s.loadFailedPrefix = QStringLiteral("连接数据源失败，请重试。");
    s.codeField = QStringLiteral("EmpCode");
    // defaultSearchField must match one of these captions.
    s.searchFields = {QStringLiteral("工号"), QStringLiteral("姓名"), QStringLiteral("性别"),
                      QStringLiteral("电话"), QStringLiteral("地址"), QStringLiteral("拼音简码")};
    s.defaultSearchField = QStringLiteral("拼音简码");
    s.findCaption = QStringLiteral("查询(&F)");
    s.columns = {{"EmpCode", "工号", false, 70},       {"EmpName", "姓名", false, 90},
                 {"EmpSex", "性别", false, 50},        {"EmpPhone", "联系电话", false, 110},
                 {"EmpAddr", "联系地址", false, 170},   {"EmpInDate", "入职日期", false, 90},
                 {"EmpNote", "描述", false, 120}};
    // Unlike the partner chooser, the chosen search field is passed to the query along with the
    // keyword.
    s.list = [](const Dialect &d, const QString &field, const QString &key, const QList<int> &classIds) {
        return Chooser::employees(d, field, key, classIds);
    };
    return s;
}

TfrmSelectEmp::TfrmSelectEmp(Tdm &dm, QWidget *parent) : TfrmMasterChooser(dm, employeeSpec(), parent)
{
    // Sets a larger size after the base constructor has applied the spec.
    resize(860, 460);
    // Captures dm by reference, so the Tdm must outlive the chooser.
    addDialog = [&dm](QWidget *parent) { MasterEditors::runAdd(dm, MasterEditors::Employee, parent); };
}

bool TfrmSelectEmp::picked(const QVariantMap &row)
{
    // Stores EmpName, not EmpCode, although the getter is called GetEmpCode. Every row is
    // accepted.
    FstrEmpCode = row.value(QStringLiteral("EmpName")).toString().trimmed();
    return true;
}

void TfrmSelectEmp::cleared()
{
    FstrEmpCode.clear();
}
