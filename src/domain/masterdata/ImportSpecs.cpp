// The three imports as data: columns, choices and messages.
#include "domain/masterdata/MasterImport.h"

#include "core/Money.h"

namespace MasterData {

namespace {

using K = ImportColumn::Kind;
// Shorthand for the range that the goods price and stock-limit columns use.
constexpr auto NotNegative = ImportColumn::Range::NotNegative;

// Builds one ImportColumn. Column and control names are read as Latin-1, and the caption and
// required message as UTF-8. unmapped is the value written when no sheet column is chosen. A null
// required pointer leaves the message empty, which checkChoice treats as an optional column.
ImportColumn col(const char *column, const char *control, const char *caption, K kind = K::Text,
                 QVariant unmapped = QString(), const char *required = nullptr)
{
    return {QString::fromLatin1(column), QString::fromLatin1(control), QString::fromUtf8(caption), kind,
            std::move(unmapped), required ? QString::fromUtf8(required) : QString()};
}

// Returns a copy with the range set, so a col(...) call can be wrapped inline inside the column
// lists.
ImportColumn ranged(ImportColumn c, ImportColumn::Range range)
{
    c.range = range;
    return c;
}

// Joins the three given lines around a fixed second line about the template, with CRLF between
// them.
QString help(const char *first, const char *third, const char *fourth)
{
    return QString::fromUtf8(first) + QStringLiteral("\r\n格式必须按照模版中的格式设置，请选择“打开导入模板”按钮\r\n")
           + QString::fromUtf8(third) + QStringLiteral("\r\n") + QString::fromUtf8(fourth);
}

} // namespace

// Finds a column by its database name, ignoring case, and returns a pointer into columns or
// nullptr when none matches. The pointer stays valid as long as the spec does, and the specs below
// are statics.
const ImportColumn *ImportSpec::find(const QString &column) const
{
    for (const ImportColumn &c : columns)
        if (c.column.compare(column, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

const ImportSpec &goodsImport()
{
    // A function-local static built once by the lambda on the first call. The returned reference
    // stays valid for the life of the program.
    static const ImportSpec spec = [] {
        ImportSpec s;
        s.kind = &goodsKind();
        s.title = QStringLiteral("商品资料导入");
        const QVariant zero = Money().toVariant();
        // Order matters to run: the first two columns must be code and name. run reads those cells
        // by position and overwrites values[0] and values[1] with them. Unmapped money columns
        // default to zero and quantities to 0.0.
        s.columns = {col("SpCode", "cbbSpCode", "商品编码", K::Text, QString(), "请选择商品编码对应的EXCEL列。"),
                     col("SpName", "cbbSpName", "商品名称", K::Text, QString(), "请选择商品名称对应的EXCEL列。"),
                     col("SpSN", "cbbSpSn", "商品条码"),
                     col("SpKg", "cbbSpKg", "规格型号"),
                     col("SpPinPai", "cbbSpPinPai", "商品品牌"),
                     col("SpColor", "cbbSpColor", "商品颜色"),
                     col("SpDw", "cbbSpDw", "计量单位"),
                     ranged(col("SpPrice", "cbbSpInPrice", "预设进价", K::Money, zero), NotNegative),
                     ranged(col("SpOutPrice", "cbbSpOutPrice", "预设售价", K::Money, zero), NotNegative),
                     col("SpNote", "cbbSpNote", "备注"),
                     ranged(col("SpHi", "cbbSpHi", "库存上限", K::Quantity, 0.0), NotNegative),
                     ranged(col("SpLow", "cbbSpLow", "库存下限", K::Quantity, 0.0), NotNegative)};
        s.classControl = QStringLiteral("cbbSpClass");
        s.classMessage = QStringLiteral("请选择商品类别，如果没有商品类别请在商品资料中新增。");
        s.stateControl = QStringLiteral("cbbSpState");
        s.stateMessage = QStringLiteral("请选择商品的使用状态。");
        // The only state texts accepted. checkChoice refuses any other choice.
        s.states = {QStringLiteral("启用"), QStringLiteral("停用")};
        s.emptyNameMessage = QStringLiteral("EXCEL文件中的商品名称字段为空，不能导入。请填好EXCEL列。");
        s.duplicateMessage = QStringLiteral("编码有重复，请检查EXCLE中编码列是否有重复或EXCEL中编码列与\n\r"
                                            "软件中已存在的商品资料表编码列有重复。");
        s.successMessage = QStringLiteral("导入商品资料成功。");
        s.failurePrefix = QStringLiteral("导入商品资料失败：");
        s.templateFile = QStringLiteral("商品资料模板.xlsx");
        s.helpText = help("点打开要导入的EXCEL文件按钮选择要导入的商品文件，",
                          "查看模版，其中商品编码，商品名称，所属类别，使用状态为必填项。",
                          "请检查待导入的商品资料文件是否规范，商品编码具有唯一性，不能重复。");
        // Columns absent from the sheet, written with the same value on every row, so each
        // imported goods starts with zero stock.
        s.fixedValues = {{QStringLiteral("SpCount"), zero}};
        return s;
    }();
    return spec;
}

const ImportSpec &partnerImport()
{
    static const ImportSpec spec = [] {
        ImportSpec s;
        s.kind = &partnerKind();
        s.title = QStringLiteral("往来单位EXCEL文件导入");
        const QVariant zero = Money().toVariant();
        // An unmapped discount column writes 1. A mapped one is checked by the DiscountRate range
        // in run.
        s.columns = {col("CusCode", "cbbCode", "单位编码", K::Text, QString(), "请选择单位编码对应的EXCEL列。"),
                     col("CusName", "cbbName", "单位名称", K::Text, QString(), "请选择单位名称对应的EXCEL列。"),
                     col("CusMan", "cbbMan", "联系人"),
                     ranged(col("CusPrice", "cbbJK", "商品折扣", K::Money, Money::fromInt(1).toVariant()),
                            ImportColumn::Range::DiscountRate),
                     col("CusPhone", "cbbPhone", "联系电话"),
                     col("CusAddr", "cbbAddr", "联系地址"),
                     col("CusEmail", "cbbEmail", "电子邮箱"),
                     col("CusFax", "cbbFax", "传真"),
                     col("CusUrl", "cbbURL", "网址"),
                     col("CusBank", "cbbBank", "开户行"),
                     col("CusTaxNo", "cbbTax", "税号"),
                     col("CusAccNo", "cbbBankNo", "帐号"),
                     col("CusNote", "cbbNote", "备注")};
        s.classControl = QStringLiteral("cbbClass");
        s.classMessage = QStringLiteral("请选择往来单位类别，如果没有单位类别请在基础资料中新增。");
        s.stateControl = QStringLiteral("cbbState");
        s.stateMessage = QStringLiteral("请选择往来单位的使用状态。");
        s.states = {QStringLiteral("启用"), QStringLiteral("停用")};
        s.emptyNameMessage = QStringLiteral("EXCEL文件中的单位名称字段为空，不能导入。请填好EXCEL列。");
        s.duplicateMessage = QStringLiteral("编码有重复，请检查EXCEL文件中的编码列\n\r"
                                            "是否有重复值或EXCEL中的编码列与软件中已存在的客户，供应商编码列有重复。");
        s.successMessage = QStringLiteral("导入往来单位资料成功。");
        s.failurePrefix = QStringLiteral("导入往来单位资料失败：");
        s.templateFile = QStringLiteral("往来单位模板.xlsx");
        s.helpText = help("点打开要导入的EXCEL文件按钮选择要导入的往来单位信息文件，",
                          "查看模版，其中单位编码，单位名称，所属类别，使用状态为必选项。",
                          "请检查待导入的资料文件是否规范，单位编码具有唯一性，不能重复。");
        // Every imported partner starts with both of these amounts at zero.
        s.fixedValues = {{QStringLiteral("YsMoney"), zero}, {QStringLiteral("YfMoney"), zero}};
        return s;
    }();
    return spec;
}

const ImportSpec &employeeImport()
{
    static const ImportSpec spec = [] {
        ImportSpec s;
        s.kind = &employeeKind();
        s.title = QStringLiteral("职员信息EXCEL文件导入");
        // The date column has a null unmapped value. run writes today's date for a Date column
        // that is unmapped or blank.
        s.columns = {col("EmpCode", "cbbCode", "工号", K::Text, QString(), "请选择工号对应的EXCEL列。"),
                     col("EmpName", "cbbName", "姓名", K::Text, QString(), "请选择姓名对应的EXCEL列。"),
                     col("EmpPhone", "cbbPhone", "联系电话"),
                     col("EmpAddr", "cbbAddr", "联系地址"),
                     col("EmpInDate", "cbbDate", "入职日期", K::Date, QVariant()),
                     col("EmpNote", "cbbNote", "备注")};
        // Only this spec sets sexControl. That makes checkChoice require a sex from sexes and
        // makes run add an EmpSex column.
        s.sexControl = QStringLiteral("cbbSex");
        s.sexMessage = QStringLiteral("请选择性别对应的EXCEL列。");
        s.sexes = {QStringLiteral("男性"), QStringLiteral("女性"), QStringLiteral("未知")};
        s.classControl = QStringLiteral("cbbClass");
        s.classMessage = QStringLiteral("请选择职员类别，如果没有职员类别请在类别资料中新增。");
        s.stateControl = QStringLiteral("cbbState");
        s.stateMessage = QStringLiteral("请选择职员的在职状态。");
        // The state texts for employees differ from the 启用/停用 pair of the other two specs.
        s.states = {QStringLiteral("在职"), QStringLiteral("离职")};
        s.emptyNameMessage = QStringLiteral("EXCEL文件中的姓名字段为空，不能导入。请填好EXCEL列。");
        s.duplicateMessage = QStringLiteral("工号有重复，请检查EXCEL文件中的工号列是否有重复值或与软件中已存在的工号重复。");
        s.successMessage = QStringLiteral("导入职员信息成功。");
        s.failurePrefix = QStringLiteral("导入职员信息失败：");
        s.templateFile = QStringLiteral("职员模板.xlsx");
        s.helpText = help("点打开要导入的EXCEL文件按钮选择要导入的商品文件，",
                          "查看模版，其中工号，姓名，性别，所属类别，使用状态为必填项。",
                          "请检查待导入的资料文件是否规范，工号具有唯一性，不能重复。");
        return s;
    }();
    return spec;
}

} // namespace MasterData
