// The operation log page: who changed what, newest first.
#include "reports/query/QueryCatalogue.h"

#include "domain/documents/DocumentKind.h"

namespace Query {

namespace {

ListColumn logColumn(QString field, QString caption, ColumnKind kind, int width)
{
    ListColumn c = col(std::move(field), std::move(caption), kind, width);
    return c;
}

// The object's kind as the program names it ("SXCH" -> "销售出货单"); other
// objects (operators, rights, sign-ins) keep their stored name.
QString kindCaptionExpr()
{
    QString out = QStringLiteral("CASE ObjKind");
    for (const DocumentKind &k : DocumentKinds::all())
        out += QStringLiteral(" WHEN '%1' THEN '%2'").arg(k.code, k.title);
    // The records that are not documents of a kind.
    const QList<std::pair<const char *, QString>> others = {
        {"YSYFMoney", QStringLiteral("预收预付款单")}, {"ZlInitMoney", QStringLiteral("期初应收应付")},
        {"ZlSpInfo", QStringLiteral("商品资料")},      {"ZlCustom", QStringLiteral("往来单位")},
        {"ZlEmployee", QStringLiteral("职员资料")},    {"ZlUserInfo", QStringLiteral("操作员")},
        {"ZlUserModule", QStringLiteral("操作员权限")}, {"OperLog", QStringLiteral("操作日志")},
        {"ZlCKInfo", QStringLiteral("仓库")},          {"ZlBank", QStringLiteral("银行帐户")},
        {"ZlFeeClass", QStringLiteral("费用项目")},    {"ZlSpColor", QStringLiteral("商品颜色")},
        {"ZlSpPinPai", QStringLiteral("商品品牌")},    {"ZlSpKg", QStringLiteral("商品规格")},
        {"ZlInOutType", QStringLiteral("出入库类型")}, {"ZlMoneyType", QStringLiteral("结算方式")},
        {"ZlDW", QStringLiteral("计量单位")},          {"ZlSpClass", QStringLiteral("商品分类")},
        {"ZlCustomClass", QStringLiteral("往来单位分类")}, {"ZlEmployeeClass", QStringLiteral("职员分类")},
    };
    for (const auto &[table, caption] : others)
        out += QStringLiteral(" WHEN '%1' THEN '%2'").arg(QLatin1String(table), caption);
    return out + QStringLiteral(" ELSE ObjKind END");
}

Report operLog()
{
    Report r;
    r.name = QStringLiteral("oper-log");
    r.pageClass = QStringLiteral("TfrmOperLog");
    r.menuItem = QStringLiteral("mmOperLog");
    r.caption = QStringLiteral("操作日志");
    r.auditChoice = false;
    r.searchFields = {{QStringLiteral("操作员"), QStringLiteral("OperName")},
                      {QStringLiteral("动作"), QStringLiteral("Action")},
                      {QStringLiteral("对象类型"), kindCaptionExpr()},
                      {QStringLiteral("对象编号"), QStringLiteral("ObjKey")},
                      {QStringLiteral("工作站"), QStringLiteral("Workstation")}};
    r.note = QStringLiteral("日志只能查看，不能修改或删除。");
    r.noData = QStringLiteral("当前没有操作日志。");
    r.errorPrefix = QStringLiteral("读取操作日志错误,请重试：");
    r.viewField = QStringLiteral("ObjKey");
    r.viewHistory = true;

    Shape s;
    s.columns = {
        logColumn(QStringLiteral("LogTime"), QStringLiteral("时间"), ColumnKind::DateTime, 140),
        logColumn(QStringLiteral("OperCode"), QStringLiteral("操作员编号"), ColumnKind::Text, 70),
        logColumn(QStringLiteral("OperName"), QStringLiteral("操作员"), ColumnKind::Text, 80),
        logColumn(QStringLiteral("Workstation"), QStringLiteral("工作站"), ColumnKind::Text, 100),
        logColumn(QStringLiteral("Action"), QStringLiteral("动作"), ColumnKind::Text, 70),
        logColumn(QStringLiteral("ObjKind"), QStringLiteral("对象类型"), ColumnKind::Text, 100),
        logColumn(QStringLiteral("ObjKey"), QStringLiteral("对象编号"), ColumnKind::Text, 150),
        logColumn(QStringLiteral("Detail"), QStringLiteral("变更内容"), ColumnKind::Text, 400),
    };
    s.columns[5].expr = kindCaptionExpr();
    // The changes are stored as data for the history window ("查看" on a
    // row shows them side by side, with the forms' captions).
    s.columns[7].visible = false;
    // Newest first, along the index on the time (which holds the key too),
    // so the first rows come without sorting the whole range.
    s.sortColumn = 0;
    s.sortOrder = Qt::DescendingOrder;
    s.source = [](const SqlCondition &filter, const Params &p, const Dialect &dialect) {
        ListSource src;
        src.from = QStringLiteral("OperLog");
        src.where = dateRange(QStringLiteral("LogTime"), p, dialect).andWith(filter);
        src.keyExpr = QStringLiteral("ID");
        return src;
    };
    r.shapes = {s};
    return r;
}

} // namespace

QList<Report> operLogReports()
{
    return {operLog()};
}

} // namespace Query
