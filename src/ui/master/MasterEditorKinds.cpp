// The edit dialogs of goods, partners and employees: each kind's fields and
// services as data for TfrmMasterEdit, and the record <-> field map.
#include "ui/master/MasterEditors.h"

#include "core/DiscountRate.h"

#include "core/Settings.h"
#include "data/Tdm.h"
#include "domain/masterdata/EmployeeService.h"
#include "domain/masterdata/GoodsService.h"
#include "domain/masterdata/PartnerService.h"

using namespace MasterData;

namespace {

// A missing key gives an invalid QVariant, so the field reads as an empty string rather than
// failing.
QString text(const QVariantMap &m, const char *key)
{
    return m.value(QLatin1String(key)).toString();
}

// Takes the digits before the first ')': "12)食品" gives p=2, then "12", then 12. Text without ')'
// is parsed whole, so an int 7 read as "7" gives 7. Empty text, ")x" (p=0) or any non-number gives
// -1, which classRefOf treats as no class.
int classIdOf(const QVariant &v)
{
    // "12)食品" -> 12
    const QString s = v.toString();
    const int p = s.indexOf(u')');
    bool ok = false;
    const int id = (p > 0 ? s.left(p) : s).trimmed().toInt(&ok);
    return ok ? id : -1;
}

// Record <-> column map, per kind.
GoodsRecord toGoods(const QVariantMap &m)
{
    // Prices and stock limits stay text here, so the service check decides how to read or complete
    // them.
    GoodsRecord r;
    r.SpCode = text(m, "SpCode"), r.SpSN = text(m, "SpSN"), r.SpName = text(m, "SpName"), r.SpKg = text(m, "SpKg");
    r.SpDw = text(m, "SpDw"), r.SpPrice = text(m, "SpPrice"), r.SpOutPrice = text(m, "SpOutPrice");
    r.SpNote = text(m, "SpNote"), r.SpState = text(m, "SpState"), r.ClassID = classIdOf(m.value("ClassID"));
    r.SpColor = text(m, "SpColor"), r.SpPinPai = text(m, "SpPinPai"), r.SpHi = text(m, "SpHi"), r.SpLow = text(m, "SpLow");
    r.IMCode = text(m, "IMCode");
    return r;
}

// ClassID goes out as the int id; setValues turns it back into "id)name" through classRefOf.
QVariantMap fromGoods(const GoodsRecord &r)
{
    return {{"SpCode", r.SpCode}, {"SpSN", r.SpSN},     {"SpName", r.SpName},         {"SpKg", r.SpKg},
            {"SpDw", r.SpDw},     {"SpPrice", r.SpPrice}, {"SpOutPrice", r.SpOutPrice}, {"SpNote", r.SpNote},
            {"SpState", r.SpState}, {"ClassID", r.ClassID}, {"SpColor", r.SpColor},   {"SpPinPai", r.SpPinPai},
            {"SpHi", r.SpHi},     {"SpLow", r.SpLow},     {"IMCode", r.IMCode}};
}

PartnerRecord toPartner(const QVariantMap &m)
{
    PartnerRecord r;
    r.CusCode = text(m, "CusCode"), r.CusName = text(m, "CusName"), r.CusMan = text(m, "CusMan");
    r.CusPhone = text(m, "CusPhone"), r.CusAddr = text(m, "CusAddr"), r.CusFax = text(m, "CusFax");
    r.CusEmail = text(m, "CusEmail"), r.CusUrl = text(m, "CusUrl"), r.CusBank = text(m, "CusBank");
    r.CusAccNo = text(m, "CusAccNo"), r.CusTaxNo = text(m, "CusTaxNo"), r.CusNote = text(m, "CusNote");
    r.CusState = text(m, "CusState"), r.CusPrice = text(m, "CusPrice"), r.ClassID = classIdOf(m.value("ClassID"));
    r.IMCode = text(m, "IMCode");
    return r;
}

QVariantMap fromPartner(const PartnerRecord &r)
{
    return {{"CusCode", r.CusCode},   {"CusName", r.CusName}, {"CusMan", r.CusMan},     {"CusPhone", r.CusPhone},
            {"CusAddr", r.CusAddr},   {"CusFax", r.CusFax},   {"CusEmail", r.CusEmail}, {"CusUrl", r.CusUrl},
            {"CusBank", r.CusBank},   {"CusAccNo", r.CusAccNo}, {"CusTaxNo", r.CusTaxNo}, {"CusNote", r.CusNote},
            {"CusState", r.CusState}, {"CusPrice", r.CusPrice}, {"ClassID", r.ClassID}, {"IMCode", r.IMCode}};
}

EmployeeRecord toEmployee(const QVariantMap &m)
{
    EmployeeRecord r;
    r.EmpCode = text(m, "EmpCode"), r.EmpName = text(m, "EmpName"), r.EmpSex = text(m, "EmpSex");
    // A missing or unparsable EmpInDate becomes an invalid QDate; setValues then leaves the date
    // edit as it was.
    r.EmpPhone = text(m, "EmpPhone"), r.EmpAddr = text(m, "EmpAddr"), r.EmpInDate = m.value("EmpInDate").toDate();
    r.EmpNote = text(m, "EmpNote"), r.EmpState = text(m, "EmpState"), r.ClassID = classIdOf(m.value("ClassID"));
    r.IMCode = text(m, "IMCode");
    return r;
}

QVariantMap fromEmployee(const EmployeeRecord &r)
{
    // EmpInDate stays a QDate, which is what a QDateEdit reads and writes in values() and
    // setValues().
    return {{"EmpCode", r.EmpCode},   {"EmpName", r.EmpName}, {"EmpSex", r.EmpSex},     {"EmpPhone", r.EmpPhone},
            {"EmpAddr", r.EmpAddr},   {"EmpInDate", r.EmpInDate}, {"EmpNote", r.EmpNote}, {"EmpState", r.EmpState},
            {"ClassID", r.ClassID},   {"IMCode", r.IMCode}};
}

// The check of a kind's record through the map: the service may trim and
// complete the record; the map follows.
template <typename R, typename To, typename From, typename Check>
CheckResult checkVia(Tdm &dm, QVariantMap &m, EditMode mode, To to, From from, Check check)
{
    // The map goes through the record type so the service's check sees typed fields. Because check
    // takes the record by reference, any trimming or completion it makes comes back through
    // from(r).
    R r = to(m);
    CheckResult res = check(dm, r, mode);
    // Read before m is replaced, because the record types have no slot for the check box value.
    const bool def = m.value(QStringLiteral("__default")).toBool();
    // The rebuilt map replaces m wholesale, so keys that are not record fields are dropped unless
    // they are put back below.
    QVariantMap back = from(r);
    // Keep the class reference text as shown.
    back.insert(QStringLiteral("ClassID"), m.value(QStringLiteral("ClassID")));
    // The flag is put back only if it came in, so kinds without the check box get no "__default"
    // key.
    if (m.contains(QStringLiteral("__default")))
        back.insert(QStringLiteral("__default"), def);
    m = back;
    return res;
}

} // namespace

EditSpec TfrmEditSp::goodsSpec()
{
    EditSpec s;
    s.objectName = QStringLiteral("frmEditSp");
    s.title = QStringLiteral("商品资料编辑");
    s.codeCaption = QStringLiteral("商品编码");
    s.table = QStringLiteral("ZlSpInfo");
    s.codeColumn = QStringLiteral("SpCode");
    s.nameColumn = QStringLiteral("SpName");
    s.classTable = QStringLiteral("ZlSpClass");
    using F = EditField;
    // Fields with an explicit row are placed there; SN sits at row 0, column 1, beside the code.
    // The rest keep row -1 and flow two per row from row 1 in list order. Each Dict entry's number
    // is the dictionary type passed to Dictionary::names and to the "..." dialog.
    s.fields = {
        {"edtSN", "条  形  码", "SpSN", F::Text, {}, 0, 0, 1},
        {"edtName", "商品名称", "SpName", F::Text},
        {"edtKg", "规格型号", "SpKg", F::Dict, {}, 3},
        {"edtDW", "计量单位", "SpDw", F::Dict, {}, 6},
        {"edtPrices", "预设进价", "SpPrice", F::Price},
        {"edtOutPrice", "预设售价", "SpOutPrice", F::Price},
        {"cbbState", "商品状态 ", "SpState", F::Choice, {QStringLiteral("启用"), QStringLiteral("停用")}},
        {"edtClass", "所属类别", "ClassID", F::Class},
        {"cbbColor", "商品颜色", "SpColor", F::Dict, {}, 1},
        {"cbbPinpai", "商品品牌", "SpPinPai", F::Dict, {}, 2},
        {"edtHi", "库存上限", "SpHi", F::Number},
        {"edtLow", "库存下限", "SpLow", F::Number},
        {"edtIMCode", "拼音简码", "IMCode", F::IMCode},
        {"edtRemark", "备注说明", "SpNote", F::Text},
    };
    // Codes are generated only when the setting equals exactly 1; any other value leaves the code
    // typed by hand.
    s.autoCode = [](const Settings &st) { return st.AutoSpCode == 1; };
    s.nextCode = [](Tdm &dm) { return GoodsService::nextCode(dm); };
    // Through checkVia, so the service's completions reach the map that CheckRecord copies back
    // into the fields.
    s.check = [](Tdm &dm, QVariantMap &m, EditMode mode) {
        return checkVia<GoodsRecord>(dm, m, mode, toGoods, fromGoods, GoodsService::check);
    };
    // The service returns the stored code, which InsertRecord keeps as lastSavedCode().
    s.insert = [](Tdm &dm, const QVariantMap &m) { return GoodsService::insert(dm, toGoods(m)); };
    s.update = [](Tdm &dm, const QVariantMap &m) { return GoodsService::update(dm, toGoods(m)); };
    // A failed load passes its error on; a loaded record becomes a map with ClassID as the int id.
    s.load = [](Tdm &dm, const QString &code) -> Result<QVariantMap> {
        const auto r = GoodsService::load(dm, code);
        if (!r.ok())
            return Status::failure(r.error());
        return fromGoods(*r);
    };
    s.changeCode = [](Tdm &dm, const QString &o, const QString &n) { return GoodsService::changeCode(dm, o, n); };
    // Shown after a successful code change, just before the dialog accepts and closes.
    s.changedMessage = QStringLiteral("编码更新成功。将关闭该窗口");
    return s;
}

TfrmEditSp::TfrmEditSp(Tdm &dm, QWidget *parent) : TfrmMasterEdit(dm, goodsSpec(), parent) {}

EditSpec TfrmEditCustom::partnerSpec()
{
    EditSpec s;
    s.objectName = QStringLiteral("frmEditCustom");
    s.title = QStringLiteral("往来单位资料编辑");
    s.codeCaption = QStringLiteral("编        号");
    s.table = QStringLiteral("ZlCustom");
    s.codeColumn = QStringLiteral("CusCode");
    s.nameColumn = QStringLiteral("CusName");
    s.classTable = QStringLiteral("ZlCustomClass");
    using F = EditField;
    // The class field takes the explicit cell beside the code. The discount field passes row -1
    // explicitly only so its grey hint can be given; it still flows with the others.
    s.fields = {
        {"edtClass", "所属类别", "ClassID", F::Class, {}, 0, 0, 1},
        {"edtName", "名         称", "CusName", F::Text},
        {"edtIMCode", "拼音简码", "IMCode", F::IMCode},
        {"edtMan", "联  系  人", "CusMan", F::Text},
        {"edtPhone", "联系电话", "CusPhone", F::Text},
        {"edtFax", "传真号码", "CusFax", F::Text},
        {"edtEmail", "电子邮箱", "CusEmail", F::Text},
        {"edtUrl", "网站地址", "CusUrl", F::Text},
        {"edtBank", "开  户  行", "CusBank", F::Text},
        {"edtAcc", "开户帐号", "CusAccNo", F::Text},
        {"edtTax", "企业税号", "CusTaxNo", F::Text},
        {"edtJK", "商品折扣", "CusPrice", F::Number, {}, 0, -1, 0, DiscountRate::hint()},
        {"cbbState", "使用状态 ", "CusState", F::Choice, {QStringLiteral("启用"), QStringLiteral("停用")}},
        {"edtAddr", "联系地址", "CusAddr", F::Text},
        {"edtRemark", "备注说明", "CusNote", F::Text},
    };
    s.autoCode = [](const Settings &st) { return st.AutoCusCode == 1; };
    s.nextCode = [](Tdm &dm) { return PartnerService::nextCode(dm); };
    s.check = [](Tdm &dm, QVariantMap &m, EditMode mode) {
        return checkVia<PartnerRecord>(dm, m, mode, toPartner, fromPartner, PartnerService::check);
    };
    s.insert = [](Tdm &dm, const QVariantMap &m) { return PartnerService::insert(dm, toPartner(m)); };
    s.update = [](Tdm &dm, const QVariantMap &m) { return PartnerService::update(dm, toPartner(m)); };
    s.load = [](Tdm &dm, const QString &code) -> Result<QVariantMap> {
        const auto r = PartnerService::load(dm, code);
        if (!r.ok())
            return Status::failure(r.error());
        return fromPartner(*r);
    };
    s.changeCode = [](Tdm &dm, const QString &o, const QString &n) { return PartnerService::changeCode(dm, o, n); };
    s.changedMessage = QStringLiteral("编码更新成功，将关闭该窗口。");
    return s;
}

TfrmEditCustom::TfrmEditCustom(Tdm &dm, QWidget *parent) : TfrmMasterEdit(dm, partnerSpec(), parent) {}

EditSpec TfrmEditEmployee::employeeSpec()
{
    EditSpec s;
    s.objectName = QStringLiteral("frmEditEmployee");
    s.title = QStringLiteral("职员资料编辑");
    s.codeCaption = QStringLiteral("职员工号");
    s.table = QStringLiteral("ZlEmployee");
    s.codeColumn = QStringLiteral("EmpCode");
    s.nameColumn = QStringLiteral("EmpName");
    s.classTable = QStringLiteral("ZlEmployeeClass");
    using F = EditField;
    // Here the class field takes the cell beside the code. The memo comes last but lands in column
    // 1, so it does not get the wide span.
    s.fields = {
        {"edtClass", "所属类别", "ClassID", F::Class, {}, 0, 0, 1},
        {"edtName", "职员姓名", "EmpName", F::Text},
        {"edtIMCode", "拼音简码", "IMCode", F::IMCode},
        {"cbbSex", "职员性别 ", "EmpSex", F::Choice, {QStringLiteral("男性"), QStringLiteral("女性"), QStringLiteral("未知")}},
        {"cbbState", "职员状态", "EmpState", F::Choice, {QStringLiteral("在职"), QStringLiteral("离职")}},
        {"edtPhone", "联系电话", "EmpPhone", F::Text},
        {"dDate", "入职日期", "EmpInDate", F::Date},
        {"edtAddr", "联系地址", "EmpAddr", F::Text},
        {"mmNote", "其它备注 ", "EmpNote", F::Memo},
    };
    // A non-empty caption makes the dialog add the btnDefault check box, whose value travels as
    // "__default".
    s.defaultCaption = QStringLiteral("设为默认经手人");
    s.autoCode = [](const Settings &st) { return st.AutoEmpCode == 1; };
    s.nextCode = [](Tdm &dm) { return EmployeeService::nextCode(dm); };
    s.check = [](Tdm &dm, QVariantMap &m, EditMode mode) {
        return checkVia<EmployeeRecord>(dm, m, mode, toEmployee, fromEmployee, EmployeeService::check);
    };
    // The check box value is not part of EmployeeRecord, so it is read from the map and passed as
    // its own argument.
    s.insert = [](Tdm &dm, const QVariantMap &m) {
        return EmployeeService::insert(dm, toEmployee(m), m.value(QStringLiteral("__default")).toBool());
    };
    s.update = [](Tdm &dm, const QVariantMap &m) {
        return EmployeeService::update(dm, toEmployee(m), m.value(QStringLiteral("__default")).toBool());
    };
    s.load = [](Tdm &dm, const QString &code) -> Result<QVariantMap> {
        const auto r = EmployeeService::load(dm, code);
        if (!r.ok())
            return Status::failure(r.error());
        return fromEmployee(*r);
    };
    s.changeCode = [](Tdm &dm, const QString &o, const QString &n) { return EmployeeService::changeCode(dm, o, n); };
    // Compares by trimmed name: a default of " 张三 " matches an EmpName of "张三". An empty or blank
    // default never matches, so the box starts unchecked.
    s.isDefault = [](const Settings &st, const QVariantMap &m) {
        return !st.DefaultEmp.trimmed().isEmpty() && st.DefaultEmp.trimmed() == m.value(QStringLiteral("EmpName")).toString().trimmed();
    };
    s.changedMessage = QStringLiteral("更新成功。将关闭该窗口。");
    return s;
}

TfrmEditEmployee::TfrmEditEmployee(Tdm &dm, QWidget *parent) : TfrmMasterEdit(dm, employeeSpec(), parent) {}

namespace MasterEditors {

// The caller owns the returned dialog. A value outside the three kinds falls out of the switch and
// gives nullptr.
TfrmMasterEdit *create(Tdm &dm, Kind kind, QWidget *parent)
{
    switch (kind) {
    case Goods:
        return new TfrmEditSp(dm, parent);
    case Partner:
        return new TfrmEditCustom(dm, parent);
    case Employee:
        return new TfrmEditEmployee(dm, parent);
    }
    return nullptr;
}

int runAdd(Tdm &dm, Kind kind, QWidget *parent)
{
    // The dialog is deleted when runAdd returns, after showAdd's modal result has been taken.
    std::unique_ptr<TfrmMasterEdit> d(create(dm, kind, parent));
    return d->showAdd();
}

} // namespace MasterEditors
