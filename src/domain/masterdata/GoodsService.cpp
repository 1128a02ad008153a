/*
 * Checks, stores, loads, deletes and re-codes goods rows in ZlSpInfo for the edit dialog. The
 * dialog calls check first. It trims the record in place, turns empty number texts into "0" and
 * recomputes IMCode, so insert and update get texts that Money::fromString and Text::number can
 * read. columns builds the one column list used by insert, update and the length check, and stamps
 * LastModDate and OperMan on each call. insert and update each write their operation log row
 * inside their own Transaction, before commit.
 */
#include "domain/masterdata/GoodsService.h"

#include "data/Dialect.h"
#include "core/pinyin/IMCode.h"
#include "data/Tdm.h"
#include "data/Transaction.h"
#include "data/sql/Statements.h"
#include "domain/masterdata/MasterText.h"

#include <QDateTime>
#include <QSqlQuery>

namespace MasterData::GoodsService {

namespace {

// Maps each column to a "control|caption" pair that check passes to Store::tooLong. The
// function-local static builds the list once, on the first call.
const QList<QPair<QString, QString>> &captions()
{
    static const QList<QPair<QString, QString>> c = {
        {"SpCode", "edtCode|商品编码"}, {"SpSN", "edtSN|条形码"}, {"SpName", "edtName|商品名称"},
        {"SpKg", "edtKg|规格型号"}, {"SpDw", "edtDW|计量单位"}, {"SpNote", "edtRemark|备注说明"},
        {"SpColor", "cbbColor|商品颜色"}, {"SpPinPai", "cbbPinpai|商品品牌"}, {"IMCode", "edtIMCode|拼音简码"}};
    return c;
}

// Both insert and update write these values. SpCode is left out so update never rewrites the key;
// callers that need it prepend it. Prices go through Money::fromString and limits through
// Text::number, so the texts should already have passed check. IMCode is taken from the trimmed
// name here, not from the record.
Values columns(Tdm &dm, const GoodsRecord &r)
{
    // One timestamp per call, turned by the dialect into the value its database takes.
    const QVariant now = dm.dialect().dateTimeValue(QDateTime::currentDateTime());
    return {{"SpSN", r.SpSN},
            {"SpName", r.SpName},
            {"SpKg", r.SpKg},
            {"SpDw", r.SpDw},
            {"SpPrice", Money::fromString(r.SpPrice).toVariant()},
            {"SpOutPrice", Money::fromString(r.SpOutPrice).toVariant()},
            {"SpNote", r.SpNote},
            {"SpState", r.SpState},
            {"ClassID", r.ClassID},
            {"SpColor", r.SpColor},
            {"SpPinPai", r.SpPinPai},
            {"SpHi", Text::number(r.SpHi)},
            {"SpLow", Text::number(r.SpLow)},
            {"IMCode", IMCode(r.SpName.trimmed())},
            {"LastModDate", now},
            {"OperMan", dm.appState().OperatorName}};
}

} // namespace

Result<QString> nextCode(Tdm &dm)
{
    const MasterKind &k = goodsKind();
    return Store::nextAutoCode(dm, k.table, k.codeColumn, k.codePrefix);
}

// Each check returns on the first failure, in the dialog's field order. Questions are gathered
// only after every hard check has passed.
CheckResult check(Tdm &dm, GoodsRecord &r, EditMode mode)
{
    for (QString *t : {&r.SpCode, &r.SpSN, &r.SpName, &r.SpKg, &r.SpDw, &r.SpPrice, &r.SpOutPrice, &r.SpNote,
                       &r.SpState, &r.SpColor, &r.SpPinPai, &r.SpHi, &r.SpLow, &r.IMCode})
        *t = t->trimmed();
    r.IMCode = IMCode(r.SpName);
    // With automatic codes on, an added record may leave the code empty because insert draws one.
    // On edit the code is always required.
    const bool autoCode = mode == EditMode::Add && dm.settings().AutoSpCode == 1;
    if (r.SpCode.isEmpty() && !autoCode)
        return CheckResult::fail(QStringLiteral("edtCode"), QStringLiteral("商品编码不能为空。"));
    if (r.SpName.isEmpty())
        return CheckResult::fail(QStringLiteral("edtName"), QStringLiteral("商品名称不能为空。"));
    if (r.ClassID < 0)
        return CheckResult::fail(QStringLiteral("edtClass"),
                                 QStringLiteral("该商品所属分类不能为空，请检查是否添加了商品分类信息。"));
    if (r.SpState.isEmpty())
        return CheckResult::fail(QStringLiteral("cbbState"), QStringLiteral("使用状态不能为空。"));
    // Each number text is paired with "control|caption". section(u'|', 0, 0) gives the control and
    // section(u'|', 1) the caption, e.g. "edtHi|库存上限" gives "edtHi" and "库存上限".
    const std::pair<QString *, const char *> numbers[] = {
        {&r.SpPrice, "edtPrices|预设进价"}, {&r.SpOutPrice, "edtOutPrice|预设售价"},
        {&r.SpHi, "edtHi|库存上限"}, {&r.SpLow, "edtLow|库存下限"}};
    // An empty field becomes "0" in the record itself, so the caller keeps the filled-in value.
    for (const auto &[text, field] : numbers) {
        if (text->isEmpty())
            *text = QStringLiteral("0");
        const QString f = QString::fromUtf8(field);
        if (!Text::isNumber(*text))
            return CheckResult::fail(f.section(u'|', 0, 0), f.section(u'|', 1) + QStringLiteral("不是有效的数字。"));
        // A negative price or stock limit is always a typing slip.
        if (Money::fromString(*text).isNegative())
            return CheckResult::fail(f.section(u'|', 0, 0), f.section(u'|', 1) + QStringLiteral("不能为负数。"));
    }
    // The length check works on a copy, so r keeps its empty code for insert to fill.
    GoodsRecord probe = r;
    if (probe.SpCode.isEmpty())
        probe.SpCode = QStringLiteral("S00000");
    Values all = columns(dm, probe);
    all.prepend({QStringLiteral("SpCode"), probe.SpCode});
    if (auto p = Store::tooLong(QStringLiteral("ZlSpInfo"), all, captions()))
        return CheckResult::fail(p->field, p->message);
    // Uniqueness is checked only when a code is typed on add. An automatic code is drawn at insert
    // time, and edits do not change the code here; changeCode does that.
    if (mode == EditMode::Add && !autoCode) {
        const Result<bool> taken = Store::exists(dm, QStringLiteral("ZlSpInfo"), QStringLiteral("SpCode"), r.SpCode);
        if (!taken)
            return CheckResult::fail(QStringLiteral("edtCode"), taken.error());
        if (*taken)
            return CheckResult::fail(QStringLiteral("edtCode"),
                                     QStringLiteral("注：商品编码具有唯一性，不能重复。系统已存在了相同的商品资料编码，重新录入。"));
    }
    // A duplicate barcode or the 停用 state does not fail the check. Each adds a question, and the
    // caller decides whether to go on.
    CheckResult result;
    if (mode == EditMode::Add && !r.SpSN.isEmpty()) {
        const Result<bool> dup = Store::exists(dm, QStringLiteral("ZlSpInfo"), QStringLiteral("SpSN"), r.SpSN);
        if (!dup)
            return CheckResult::fail(QStringLiteral("edtSN"), dup.error());
        if (*dup)
            result.questions.append({QStringLiteral("edtSN"), QStringLiteral("条形码已经有重复，是否继续录入？")});
    }
    if (r.SpState == QStringLiteral("停用"))
        result.questions.append({QStringLiteral("cbbState"),
                                 QStringLiteral("是否真的要停用该商品资料？停用后将不能在业务单据中使用本商品资料，继续吗？")});
    return result;
}

Result<QString> insert(Tdm &dm, const GoodsRecord &record)
{
    // The transaction is open before nextCode runs and before the row is written.
    Transaction tx(dm.ADOCon(), dm.dialect());
    if (!tx.isActive())
        return Status::failure(tx.error());
    QString code = record.SpCode.trimmed();
    // With AutoSpCode 1 the typed code is ignored and replaced by the next automatic code.
    if (dm.settings().AutoSpCode == 1) {
        const Result<QString> next = nextCode(dm);
        if (!next)
            return next;
        code = *next;
    }
    if (code.isEmpty())
        return Result<QString>::failure(QStringLiteral("商品编码不能为空。"));
    Values v = columns(dm, record);
    v.prepend({QStringLiteral("SpCode"), code});
    // A new row starts with a zero stock count and an InputDate. update writes neither, so both
    // outlast later edits.
    v.append({QStringLiteral("SpCount"), Money().toVariant()});
    v.append({QStringLiteral("InputDate"), dm.dialect().dateTimeValue(QDateTime::currentDateTime())});
    if (Status s = Store::insertRow(dm, QStringLiteral("ZlSpInfo"), v); !s)
        return s;
    // Logged with an empty previous row, whereas update passes the row it read before writing.
    if (Status s = Store::logSaved(dm, QStringLiteral("ZlSpInfo"), QStringLiteral("SpCode"), code, {}, true); !s)
        return s;
    if (Status s = tx.commit(); !s)
        return s;
    return code;
}

Status update(Tdm &dm, const GoodsRecord &record)
{
    Transaction tx(dm.ADOCon(), dm.dialect());
    if (!tx.isActive())
        return Status::failure(tx.error());
    const QString code = record.SpCode.trimmed();
    // The stored row is read before the update so the log can hold the old values. If the read
    // fails, nothing is written.
    const auto before = Store::storedRow(dm, QStringLiteral("ZlSpInfo"), QStringLiteral("SpCode"), code);
    if (!before)
        return before.status();
    if (Status s = Store::updateRow(dm, QStringLiteral("ZlSpInfo"), columns(dm, record), QStringLiteral("SpCode"), code);
        !s)
        return s;
    if (Status s = Store::logSaved(dm, QStringLiteral("ZlSpInfo"), QStringLiteral("SpCode"), code, before.value(), false); !s)
        return s;
    return tx.commit();
}

// Reads through dm.query() outside any transaction. Texts are trimmed, money columns go back to
// text with Money::toString(-1), and a NULL ClassID becomes -1, the record's "no class" value.
Result<GoodsRecord> load(Tdm &dm, const QString &code)
{
    QSqlQuery q = dm.query();
    if (Status s = Sql::run(q, QStringLiteral("SELECT * FROM ZlSpInfo WHERE SpCode=?"), {code.trimmed()}); !s)
        return s;
    if (!q.next())
        return Result<GoodsRecord>::failure(goodsKind().notFoundMessage);
    GoodsRecord r;
    auto t = [&q](const char *c) { return q.value(QString::fromLatin1(c)).toString().trimmed(); };
    r.SpCode = t("SpCode");
    r.SpSN = t("SpSN");
    r.SpName = t("SpName");
    r.SpKg = t("SpKg");
    r.SpDw = t("SpDw");
    r.SpPrice = Money::fromVariant(q.value(QStringLiteral("SpPrice"))).toString(-1);
    r.SpOutPrice = Money::fromVariant(q.value(QStringLiteral("SpOutPrice"))).toString(-1);
    r.SpNote = t("SpNote");
    r.SpState = t("SpState");
    r.ClassID = q.value(QStringLiteral("ClassID")).isNull() ? -1 : q.value(QStringLiteral("ClassID")).toInt();
    r.SpColor = t("SpColor");
    r.SpPinPai = t("SpPinPai");
    // Limits come back as doubles printed by QString::number, e.g. 10.0 gives "10".
    r.SpHi = QString::number(q.value(QStringLiteral("SpHi")).toDouble());
    r.SpLow = QString::number(q.value(QStringLiteral("SpLow")).toDouble());
    r.IMCode = t("IMCode");
    return r;
}

// Delegates to Store with goodsKind(), which supplies the table and code column, as changeCode
// below does too.
Status remove(Tdm &dm, const QString &code)
{
    return Store::deleteRecord(dm, goodsKind(), code);
}

Status changeCode(Tdm &dm, const QString &oldCode, const QString &newCode)
{
    return Store::changeCode(dm, goodsKind(), oldCode, newCode);
}

} // namespace MasterData::GoodsService
