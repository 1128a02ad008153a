/*
 * Sets up the shared master chooser for partners. partnerSpec supplies the texts, columns and list
 * query, the constructor adds the new-partner dialog, and picked and cleared set or reset the
 * values the getters return.
 */
#include "ui/master/TfrmSelectCustom.h"

#include "ui/master/MasterEditors.h"

using namespace MasterData;

ChooserSpec TfrmSelectCustom::partnerSpec()
{
    ChooserSpec s;
    s.objectName = QStringLiteral("frmSelectCustom");
    s.title = QStringLiteral("往来单位选择");
    s.hint = QStringLiteral("双击可选中往来单位信息");
    s.classTable = QStringLiteral("ZlCustomClass");
    s.keyName = QStringLiteral("edtCustom");
    s.placeholder = QStringLiteral("输入编码、名称、联系人、电话等关键字按回车键搜索");
    s.addName = QStringLiteral("btnAddUnit");
    s.addCaption = QStringLiteral("新客户供应商录入(&A)");
    s.outName = QStringLiteral("btnClose");
    s.addRightsPage = QStringLiteral("mmCustom");
    s.emptyMessage = QStringLiteral("没有往来单位信息。");
    s.loadFailedPrefix = QStringLiteral("连接数据源失败，请重试。");
    s.codeField = QStringLiteral("CusCode");
    // Only the two advance balance columns set the third flag.
    s.columns = {{"CusCode", "往来单位简码", false, 90}, {"CusName", "往来单位名称", false, 170},
                 {"CusMan", "联系人", false, 70},         {"CusAddr", "联系地址", false, 170},
                 {"CusPhone", "联系电话", false, 100},     {"CusEmail", "电子邮箱", false, 120},
                 {"CusUrl", "企业网址", false, 120},       {"CusFax", "传真号码", false, 100},
                 {"YsMoney", "预收款", true, 80},          {"YfMoney", "预付款", true, 80}};
    // The search-field argument is ignored because this spec sets no search fields; only the
    // keyword and the chosen classes reach the query.
    s.list = [](const Dialect &d, const QString &, const QString &key, const QList<int> &classIds) {
        return Chooser::partners(d, key, classIds);
    };
    return s;
}

TfrmSelectCustom::TfrmSelectCustom(Tdm &dm, QWidget *parent) : TfrmMasterChooser(dm, partnerSpec(), parent)
{
    // Captures dm by reference, so the Tdm must outlive the chooser.
    addDialog = [&dm](QWidget *parent) { MasterEditors::runAdd(dm, MasterEditors::Partner, parent); };
}

bool TfrmSelectCustom::picked(const QVariantMap &row)
{
    // Code and name are joined with ")": code "C01" and name "东方" give "C01)东方". No row is
    // refused, so this always returns true.
    FstrCusCode = row.value(QStringLiteral("CusCode")).toString().trimmed() + QLatin1Char(')')
                  + row.value(QStringLiteral("CusName")).toString().trimmed();
    FYsMoney = Money::fromVariant(row.value(QStringLiteral("YsMoney")));
    FYfMoney = Money::fromVariant(row.value(QStringLiteral("YfMoney")));
    return true;
}

void TfrmSelectCustom::cleared()
{
    FstrCusCode.clear();
    // Resets the text and both balances so a chooser closed without a pick leaves no stale values
    // behind.
    FYsMoney = FYfMoney = Money();
}
