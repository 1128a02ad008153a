// The fourteen document kinds as data. A new kind's behaviour is a row here
// plus, when its audit posts, a posting rule (PostingRules.h).
#include "domain/documents/DocumentKind.h"

#include "data/schema/SchemaDef.h"
#include "domain/documents/KindRows.h"
#include "domain/documents/PostingRules.h"

namespace {

// The kind table's texts are written as UTF-8 in the source, so each one goes through fromUtf8 to
// keep its Chinese characters intact.
QString s(const char *text) { return QString::fromUtf8(text); }

// Turns a braced list into the QList a kind holds, so that a kind's whole header grid reads as one
// literal in the builders below.
QList<KindListColumn> columns(std::initializer_list<KindListColumn> list) { return QList<KindListColumn>(list); }

// Fills the eleven per-kind messages in the order of DocumentMessages' fields. An empty string, as
// the orders pass for noForInvoice, leaves that message empty.
DocumentMessages tradeMessages(const char *noDoc, const char *cannotModify, const char *cannotDelete,
                               const char *deleteQuestion, const char *deletePrefix, const char *noForAudit,
                               const char *noForCancel, const char *alreadyAudited, const char *alreadyNot,
                               const char *settled, const char *noForInvoice)
{
    DocumentMessages m;
    m.noDocument = s(noDoc);
    m.auditedCannotModify = s(cannotModify);
    m.auditedCannotDelete = s(cannotDelete);
    m.deleteQuestion = s(deleteQuestion);
    m.deleteFailurePrefix = s(deletePrefix);
    m.noDocumentForAudit = s(noForAudit);
    m.noDocumentForCancel = s(noForCancel);
    m.alreadyAudited = s(alreadyAudited);
    m.alreadyNotAudited = s(alreadyNot);
    m.settlementExists = s(settled);
    m.noDocumentForInvoice = s(noForInvoice);
    return m;
}

// Fills the fields that every kind derives the same way from its header table code. The builders
// then add partner, warehouses, columns, messages and posting to the returned copy.
DocumentKind base(const char *code, const char *title, const char *listTitle, const char *prefix,
                  const char *person, const char *notes, const char *goodsKind, const char *permission,
                  const char *printKind)
{
    DocumentKind k;
    k.code = s(code);
    // The lines table is always the header table with "_2" appended, so SXCH gives SXCH_2;
    // DocumentLoad and DocumentLists query that name.
    k.linesTable = k.code + QStringLiteral("_2");
    k.title = s(title);
    k.listTitle = s(listTitle);
    k.prefix = s(prefix);
    k.personColumn = s(person);
    // A comma list becomes the note columns, and SkipEmptyParts turns an empty text into an empty
    // list. For "RKNote,RKRemark", remarkColumn() gives RKNote.
    k.noteColumns = s(notes).split(u',', Qt::SkipEmptyParts);
    k.goodsKind = s(goodsKind);
    // The entry form's name is derived rather than passed: SXCH gives frmSXCHBill.
    k.formName = QStringLiteral("frm%1Bill").arg(k.code);
    k.permissionEntry = s(permission);
    k.printKind = s(printKind);
    return k;
}

// The code and person warnings are fixed for all trade kinds. Only the partner, warehouse and
// lines warnings are passed in, in CheckMessages' field order.
CheckMessages tradeCheck(const char *partner, const char *warehouse, const char *lines)
{
    return {s("单据编号不能为空。"), s("请选择经手人。"), s(partner), s(warehouse), s(lines)};
}

// The sales delivery is built apart from buildKinds with its own list and search columns, a stock
// check on save and a posting rule. salesDelivery() finds it again by its code.
DocumentKind salesDeliveryKind()
{
    DocumentKind k = base("SXCH", "销售出货单", "销售出库单管理", "SX.", "SXMan", "SXNote", "SX", "mmSXCH", "btSXCH");
    k.partnerRole = PartnerRole::Customer;
    k.warehouseColumns = {QStringLiteral("CKid")};
    // A line in this settlement lines table that names the document blocks cancelling its audit,
    // with the settlementExists message.
    k.settlementLinesTable = QStringLiteral("SXSK_2");
    // Its audit books delivered quantities against the sales order kind SXCHD and that kind's
    // lines in SXCHD_2.
    k.orderLink = {QStringLiteral("SXCHD")};
    k.stockCheckOnSave = true;
    // DocumentLists::headerColumns drops the captionless entries (IsOver, IsPrint) from the grid
    // and shows CKid as the warehouse name.
    k.listColumns = columns({
        {s("BillCode"), s("单据编号")}, {s("dDate"), s("业务日期")}, {s("SXMan"), s("经手人")},
        {s("UnitCode"), s("客户编码")}, {s("TheUnit"), s("客户名称")}, {s("UnitAddr"), s("联系地址"), true},
        {s("UnitPhone"), s("联系电话"), true}, {s("UnitMan"), s("联系人"), true}, {s("DBillCode"), s("订货单号")},
        {s("BillMoney"), s("单据金额")}, {s("NotGetMoney"), s("优惠金额")}, {s("GetPay"), s("本单应收")},
        {s("GetedMoney"), s("已收金额")}, {s("NoPay"), s("未收金额"), true}, {s("SxNote"), s("摘要说明")},
        {s("IsOver"), QString(), true}, {s("IsSH"), s("审核状态")}, {s("IsPrint"), QString(), true},
        {s("OperMan"), s("操作员")}, {s("InputDate"), s("录入时间")}, {s("LastDate"), s("最后修改时间")},
        {s("FpCode"), s("发票号码")}, {s("IsFp"), s("开票状态")}, {s("SHMan"), s("审核人")},
        {s("MoneyType"), s("结算方式")}, {s("BillQty"), s("单据数量")}, {s("CKid"), s("仓库ID")},
    });
    k.searchColumns = {
        {s("BillCode"), s("单据编号")}, {s("SxMan"), s("经手人")}, {s("TheUnit"), s("客户名称")},
        {s("UnitCode"), s("客户简码")}, {s("UnitMan"), s("联系人")}, {s("UnitPhone"), s("联系电话")},
        {s("UnitAddr"), s("联系地址")}, {s("DBillCode"), s("订单号")}, {s("SXNote"), s("摘要说明")},
        {s("FPCode"), s("发票号码")}, {s("MoneyType"), s("结算方式")}, {s("SHMan"), s("审核人")},
        {s("OperMan"), s("操作员")},
    };
    // Footer sums are matched by caption against the list columns, so each text here must equal a
    // caption above; for example, 单据金额 sums BillMoney.
    k.footerSums = s("单据金额,优惠金额,本单应收,已收金额,未收金额,单据数量").split(u',');
    k.messages = tradeMessages("当前没有销售出货单记录。", "已审核的单据不能修改，请去审后再修改。",
                               "单据已审核不能删除，请去审后再删除。", "是否真的要删除当前选中的销售出货单？",
                               "单据删除失败。错误信息：", "当前没有销售出货单据。", "当前没有销售出货单据。",
                               "单据已经处于审核状态，不需执行此操作。", "单据已经处于未审核状态，不需执行此操作。",
                               "单据去审失败，已有收款记录，不能去审。", "没有销售出货单据。");
    k.check = tradeCheck("请选择销售出库客户。", "请选择出库仓库。", "表格中的商品资料填写不完整。如数量，单价等");
    // Stores the address of the rule that PostingRules returns by reference, so every copy of this
    // kind shares that one rule object.
    k.posting = &PostingRules::salesDelivery();
    return k;
}

DocumentKind purchaseReceiptKind()
{
    // Mirrors the sales delivery with the supplier as partner, JHFK_2 payment lines blocking
    // cancel and CKJHD as the order link. Unlike the sales delivery, it sets no stock check on
    // save.
    DocumentKind k = base("CKJH", "采购进货单", "采购入库单管理", "JH.", "JhMan", "JhNote", "JH", "mmCKJH", "btCKJH");
    k.partnerRole = PartnerRole::Supplier;
    k.warehouseColumns = {QStringLiteral("CKid")};
    k.settlementLinesTable = QStringLiteral("JHFK_2");
    k.orderLink = {QStringLiteral("CKJHD")};
    k.listColumns = columns({
        {s("BillCode"), s("单据编号")}, {s("dDate"), s("业务日期")}, {s("JhMan"), s("经手人")},
        {s("UnitCode"), s("供应商编码")}, {s("TheUnit"), s("供应商名称")}, {s("UnitAddr"), s("联系地址"), true},
        {s("UnitPhone"), s("联系电话"), true}, {s("UnitMan"), s("联系人"), true}, {s("DBillCode"), s("订单号码")},
        {s("BillMoney"), s("单据金额")}, {s("NotGetMoney"), s("优惠金额")}, {s("GetPay"), s("本单应付")},
        {s("GetedMoney"), s("已付金额")}, {s("NoPay"), s("未付金额"), true}, {s("JhNote"), s("摘要说明")},
        {s("IsSH"), s("审核状态")}, {s("IsOver"), QString(), true}, {s("IsPrint"), QString(), true},
        {s("OperMan"), s("操作员")}, {s("InputDate"), s("录入时间")}, {s("LastDate"), s("最后修改时间")},
        {s("IsFp"), s("开票状态")}, {s("FpCode"), s("发票号码")}, {s("SHMan"), s("审核人")},
        {s("MoneyType"), s("结算方式")}, {s("BillQty"), s("单据数量")}, {s("CKid"), s("仓库ID")},
    });
    k.searchColumns = {
        {s("BillCode"), s("单据编号")}, {s("JhMan"), s("经手人")}, {s("UnitCode"), s("供应商简码")},
        {s("TheUnit"), s("供应商名称")}, {s("UnitMan"), s("联系人")}, {s("UnitPhone"), s("联系电话")},
        {s("UnitAddr"), s("联系地址")}, {s("DBillCode"), s("订单号")}, {s("JHNote"), s("摘要说明")},
        {s("FPCode"), s("发票号码")}, {s("MoneyType"), s("结算方式")}, {s("SHMan"), s("审核人")},
        {s("OperMan"), s("操作员")},
    };
    k.footerSums = s("单据金额,优惠金额,本单应付,已付金额,未付金额,单据数量").split(u',');
    k.messages = tradeMessages("当前没有采购入库单记录。", "已审核单据不能修改，请去审后再修改。",
                               "已审核的单据不能删除，请去审后再删除。", "是否真的要删除当前选中的采购入库单？",
                               "删除失败。错误信息：", "当前没有采购入库单据。", "没有采购入库单据。",
                               "单据已经处于审核状态，不需再执行此操作。", "单据已经处于未审核状态，不需再执行此操作。",
                               "单据去审失败，已发生付款记录，此单据不能去审。", "没有采购入库单据。");
    k.check = tradeCheck("请选择供应商。", "请选择收货仓库。", "表格中的商品资料填写不完整。如，数量，单价等");
    k.posting = &PostingRules::purchaseReceipt();
    return k;
}

// Builds the fourteen kinds in schema order. all() returns them in this order, and find() and
// byBillCode() search them first to last.
QList<DocumentKind> buildKinds()
{
    QList<DocumentKind> kinds;

    // For the kinds built inline here, the shared fields and messages are set first, and the
    // KindRows describe call then completes the row.
    DocumentKind jhd = base("CKJHD", "采购订货单", "采购订货单管理", "JD.", "JhMan", "JhNote", "JH", "mmCKDH", "btCKJHD");
    jhd.partnerRole = PartnerRole::Supplier;
    jhd.warehouseColumns = {QStringLiteral("CKid")};
    jhd.messages = tradeMessages("当前没有采购订货单记录。", "已审核单据不能修改，请去审后再修改。",
                                 "已审核的单据不能删除，请去审后再删除。", "是否真的要删除当前选中的采购订货单？",
                                 "删除失败。错误信息：", "当前没有采购订货单据。", "没有采购订货单据。",
                                 "单据已经处于审核状态，不需再执行此操作。", "单据已经处于未审核状态，不需再再执行此操作。",
                                 "该订货单据已经入库生效，不能去审。", "");
    KindRows::describePurchaseOrder(jhd);
    kinds.append(jhd);

    kinds.append(purchaseReceiptKind());

    DocumentKind th = base("CKTH", "采购退货单", "采购退货单管理", "TH.", "ThMan", "ThNote", "TH", "mmCKTH", "btCKTH");
    th.partnerRole = PartnerRole::Supplier;
    th.warehouseColumns = {QStringLiteral("CKid")};
    // A purchase return also checks the payment lines before its audit is cancelled, as the
    // receipt does.
    th.settlementLinesTable = QStringLiteral("JHFK_2");
    th.messages = tradeMessages("当前没有采购退货单记录。", "已审核的单据不能修改，请去审后再修改。",
                                "已审核的单据不能删除，请去审后再删除。", "是否真的要删除当前选中的采购退货单？",
                                "删除失败。错误信息：", "当前没有采购退货单据。", "当前没有采购退货单据。",
                                "单据已经处于审核状态，不能执行此操作。", "单据已经处于未审核状态。不需执行此操作。",
                                "单据去审失败，已有付款记录，不能去审。", "没有采购退货单据。");
    KindRows::describePurchaseReturn(th);
    kinds.append(th);

    DocumentKind sxd = base("SXCHD", "销售订货单", "销售订货单管理", "SD.", "SXMan", "SXNote", "SX", "mmSXDH", "btSXCHD");
    sxd.partnerRole = PartnerRole::Customer;
    sxd.warehouseColumns = {QStringLiteral("CKid")};
    sxd.messages = tradeMessages("当前没有销售订货单记录。", "已审核单据不能修改，请去审后再修改。",
                                 "已审核的单据不能删除，请去审后再删除。", "是否真的要删除当前选中的销售订货单？",
                                 "删除失败。错误信息：", "当前没有销售订货单据。", "没有销售订货单据。",
                                 "单据已经处于审核状态，不需再执行此操作。", "单据已经处于未审核状态，不需再再执行此操作。",
                                 "该订货单据已经入库生效，不能去审。", "");
    KindRows::describeSalesOrder(sxd);
    kinds.append(sxd);

    kinds.append(salesDeliveryKind());

    DocumentKind st = base("SXTH", "销售退货单", "销售退货单管理", "ST.", "SXMan", "SXNote", "ST", "mmSXTH", "btSXTH");
    st.partnerRole = PartnerRole::Customer;
    st.warehouseColumns = {QStringLiteral("CKid")};
    st.settlementLinesTable = QStringLiteral("SXSK_2");
    st.messages = tradeMessages("当前没有销售退货单记录。", "已审核单据不能修改，请去审后再修改。。。",
                                "已审核的单据不能删除，请去审后再删除。", "是否真的要删除当前选中的销售退货单？",
                                "单据删除失败。错误信息：", "当前没有销售退货单据。", "当前没有销售退货单据。",
                                "单据已经处于审核状态。不需要执行此操作", "单据已经处于未审核状态。不需要执行此操作",
                                "单据去审失败，已有收款记录，不能去审。", "没有销售退货单据。");
    KindRows::describeSalesReturn(st);
    kinds.append(st);

    // Warehouse documents set no partner, so hasPartner() is false and the reference checks skip
    // the customer lookup.
    DocumentKind rk = base("SPRK", "其它入库单", "其它入库单据管理", "RK.", "RKMan", "RKNote,RKRemark", "RK", "mmRKDJ", "btSPRK");
    rk.warehouseColumns = {QStringLiteral("CKid")};
    KindRows::describeOtherReceipt(rk);
    kinds.append(rk);
    DocumentKind ck = base("SPCK", "其它出库单", "其它出库单据管理", "CK.", "CKMan", "CKNote,CKRemark", "CK", "mmCKDJ", "btSPCK");
    ck.warehouseColumns = {QStringLiteral("CKid")};
    KindRows::describeOtherIssue(ck);
    kinds.append(ck);
    DocumentKind pd = base("KCPD", "库存盘点单", "仓库盘点单据管理", "PD.", "PDMan", "PDNote,PDRemark", "", "mmKCPD", "btKCPD");
    pd.warehouseColumns = {QStringLiteral("CKid")};
    KindRows::describeStockTake(pd);
    kinds.append(pd);
    DocumentKind db = base("CKDB", "仓库调拨单", "仓库调拨单据管理", "DB.", "DBMan", "DBNote", "DB", "mmCKDB", "btCKDB");
    // A transfer names two warehouses, out first and then in. warehouseColumn() returns only
    // OutCK, while DocumentReferences checks both.
    db.warehouseColumns = {QStringLiteral("OutCK"), QStringLiteral("InCK")};
    KindRows::describeTransfer(db);
    kinds.append(db);
    // Settlement kinds name a partner but set no warehouse, so their warehouseColumns stay empty.
    DocumentKind sk = base("SXSK", "销售收款单", "销售收款单据管理", "SK.", "SKMan", "SKNote", "", "mmSXSK", "btSXSK");
    sk.partnerRole = PartnerRole::Customer;
    KindRows::describeReceipt(sk);
    kinds.append(sk);
    DocumentKind fk = base("JHFK", "采购付款单", "采购付款单据管理", "FK.", "FKMan", "FKNote", "", "mmCKFK", "btCKFK");
    fk.partnerRole = PartnerRole::Supplier;
    KindRows::describePayment(fk);
    kinds.append(fk);
    // Income and expense documents name neither a partner nor a warehouse.
    DocumentKind sr = base("SRDJ", "日常收入单", "日常收入单据管理", "SR.", "SRMan", "SRNote,SRRemark", "", "mmSRDJ", "btSRDJ");
    KindRows::describeIncome(sr);
    kinds.append(sr);
    DocumentKind zc = base("ZCDJ", "日常支出单", "日常支出单据管理", "ZC.", "ZCMan", "ZCNote,ZCRemark", "", "mmZCDJ", "btZCDJ");
    KindRows::describeExpense(zc);
    kinds.append(zc);
    return kinds;
}

} // namespace

// Asks the schema whether the header table has the column. moneyTypeColumn uses it to pick a
// kind's settlement-type column.
bool DocumentKind::hasColumn(const QString &column) const
{
    return Schema::isColumn(code, column);
}

// Probes the three candidates in order and returns the first one present, so a table holding
// MoneyType never reports FKWay. Returns empty when none exists.
QString DocumentKind::moneyTypeColumn() const
{
    for (const char *c : {"MoneyType", "FKWay", "GetWay"})
        if (hasColumn(QString::fromLatin1(c)))
            return QString::fromLatin1(c);
    return QString();
}

// The same check against the lines table, which DocumentLists uses to add or drop line columns per
// kind.
bool DocumentKind::hasLineColumn(const QString &column) const
{
    return Schema::isColumn(linesTable, column);
}

namespace DocumentKinds {

const QList<DocumentKind> &all()
{
    // Built once on the first call as a function-local static and never changed afterwards. The
    // pointers from find() and the references from the named accessors therefore stay valid for
    // the program's life.
    static const QList<DocumentKind> kinds = buildKinds();
    return kinds;
}

// A linear search over the fourteen kinds. The argument is trimmed and compared
// case-insensitively, so " sxch" finds SXCH; the result is nullptr when nothing matches.
const DocumentKind *find(const QString &code)
{
    for (const DocumentKind &k : all())
        if (k.code.compare(code.trimmed(), Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

const DocumentKind *byBillCode(const QString &billCode)
{
    // Every prefix is three characters, so the first three characters of the trimmed number are
    // compared exactly. "SD.2016..." gives SXCHD, while "sx.2016" matches nothing.
    const QString prefix = billCode.trimmed().left(3);
    for (const DocumentKind &k : all())
        if (k.prefix == prefix)
            return &k;
    return nullptr;
}

// Dereferenced without a check, because buildKinds always includes SXCH and CKJH, so find()
// returns non-null for both.
const DocumentKind &salesDelivery() { return *find(QStringLiteral("SXCH")); }
const DocumentKind &purchaseReceipt() { return *find(QStringLiteral("CKJH")); }

} // namespace DocumentKinds
