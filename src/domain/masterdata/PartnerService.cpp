/*
 * Validates, saves, loads and deletes trading partners in the ZlCustom table for their edit
 * dialog. check trims the record in place, recomputes IMCode from the name and stops at the first
 * failing rule, naming the widget to focus. insert and update then write the values built by
 * columns inside one transaction and log the save; update also reads the stored row first so the
 * log can show what changed. When the AutoCusCode setting is 1, insert takes its code from
 * Store::nextAutoCode instead of the typed one. remove and changeCode hand the work to shared
 * Store helpers, and remove adds its own advance-balance test.
 */
#include "domain/masterdata/PartnerService.h"

#include "core/DiscountRate.h"
#include "data/Dialect.h"
#include "core/pinyin/IMCode.h"
#include "data/Tdm.h"
#include "data/Transaction.h"
#include "data/sql/Statements.h"
#include "domain/masterdata/MasterText.h"

#include <QDateTime>
#include <QSqlQuery>

namespace MasterData::PartnerService {

namespace {

// Pairs each column that tooLong measures with "widget|caption", the field to focus and the label
// used in its message. Columns missing here, such as CusState or OperMan, get no pair from this
// list.
const QList<QPair<QString, QString>> &captions()
{
    static const QList<QPair<QString, QString>> c = {
        {"CusCode", "edtCode|编号"}, {"CusName", "edtName|名称"}, {"CusMan", "edtMan|联系人"},
        {"CusPhone", "edtPhone|联系电话"}, {"CusAddr", "edtAddr|联系地址"}, {"CusFax", "edtFax|传真号码"},
        {"CusEmail", "edtEmail|电子邮箱"}, {"CusUrl", "edtUrl|网站地址"}, {"CusBank", "edtBank|开户行"},
        {"CusAccNo", "edtAcc|开户帐号"}, {"CusTaxNo", "edtTax|企业税号"}, {"CusNote", "edtRemark|备注说明"},
        {"IMCode", "edtIMCode|拼音简码"}};
    return c;
}

// The columns that both insert and update write. CusCode, the two advance balances and InputDate
// are added by insert only, so update never changes them. An empty CusPrice is stored as 1.
// LastModDate and OperMan take the current time and operator on every save.
Values columns(Tdm &dm, const PartnerRecord &r)
{
    return {{"ClassID", r.ClassID},
            {"CusName", r.CusName},
            {"CusMan", r.CusMan},
            {"CusPhone", r.CusPhone},
            {"CusAddr", r.CusAddr},
            {"CusFax", r.CusFax},
            {"CusEmail", r.CusEmail},
            {"CusUrl", r.CusUrl},
            {"CusBank", r.CusBank},
            {"CusAccNo", r.CusAccNo},
            {"CusTaxNo", r.CusTaxNo},
            {"CusNote", r.CusNote},
            {"CusState", r.CusState},
            {"CusPrice", Money::fromString(r.CusPrice.isEmpty() ? QStringLiteral("1") : r.CusPrice).toVariant()},
            {"IMCode", IMCode(r.CusName.trimmed())},
            {"LastModDate", dm.dialect().dateTimeValue(QDateTime::currentDateTime())},
            {"OperMan", dm.appState().OperatorName}};
}

} // namespace

Result<QString> nextCode(Tdm &dm)
{
    const MasterKind &k = partnerKind();
    return Store::nextAutoCode(dm, k.table, k.codeColumn, k.codePrefix);
}

CheckResult check(Tdm &dm, PartnerRecord &r, EditMode mode)
{
    // Trimming in place means the caller's record afterwards holds exactly what will be saved.
    for (QString *t : {&r.CusCode, &r.CusName, &r.CusMan, &r.CusPhone, &r.CusAddr, &r.CusFax, &r.CusEmail, &r.CusUrl,
                       &r.CusBank, &r.CusAccNo, &r.CusTaxNo, &r.CusNote, &r.CusState, &r.CusPrice, &r.IMCode})
        *t = t->trimmed();
    // Whatever IMCode the dialog held is replaced by the value derived from the trimmed name.
    r.IMCode = IMCode(r.CusName);
    // Only when adding with automatic codes may the code stay empty, because insert assigns one
    // then.
    const bool autoCode = mode == EditMode::Add && dm.settings().AutoCusCode == 1;
    if (r.CusCode.isEmpty() && !autoCode)
        return CheckResult::fail(QStringLiteral("edtCode"), QStringLiteral("往来单位编码不能为空。"));
    if (r.CusName.isEmpty())
        return CheckResult::fail(QStringLiteral("edtName"), QStringLiteral("往来单位名称不能为空。"));
    if (r.CusState.isEmpty())
        return CheckResult::fail(QStringLiteral("cbbState"), QStringLiteral("使用状态不能为空。"));
    // -1 is the unset class: the default in PartnerRecord, and what load gives for a NULL ClassID.
    if (r.ClassID < 0)
        return CheckResult::fail(QStringLiteral("edtClass"), QStringLiteral("所属分类不能为空。"));
    // The same default of 1 that columns applies, so the checks below test the value that will be
    // stored.
    if (r.CusPrice.isEmpty())
        r.CusPrice = QStringLiteral("1");
    // Two steps: first the text must be a finite number ("abc" fails here), then the Money value
    // must pass DiscountRate's range test.
    if (!Text::isNumber(r.CusPrice))
        return CheckResult::fail(QStringLiteral("edtJK"), QStringLiteral("商品折扣不是有效的数字。"));
    if (!DiscountRate::isValid(Money::fromString(r.CusPrice)))
        return CheckResult::fail(QStringLiteral("edtJK"), DiscountRate::rangeMessage(QStringLiteral("商品折扣")));
    // Lengths are measured on the exact values columns will write, with the code put in front, so
    // IMCode and CusPrice are checked as they will be saved.
    PartnerRecord probe = r;
    Values all = columns(dm, probe);
    all.prepend({QStringLiteral("CusCode"), probe.CusCode});
    if (auto p = Store::tooLong(QStringLiteral("ZlCustom"), all, captions()))
        return CheckResult::fail(p->field, p->message);
    // The uniqueness read runs only when adding with a typed code. A failed read is reported on
    // the code field with the read's own error.
    if (mode == EditMode::Add && !autoCode) {
        const Result<bool> taken = Store::exists(dm, QStringLiteral("ZlCustom"), QStringLiteral("CusCode"), r.CusCode);
        if (!taken)
            return CheckResult::fail(QStringLiteral("edtCode"), taken.error());
        if (*taken)
            return CheckResult::fail(QStringLiteral("edtCode"), QStringLiteral("系统已存在相同的往来单位名称，重新录入。"));
    }
    // A check that passes may still carry questions: choosing 停用 asks the user to confirm before
    // saving.
    CheckResult result;
    if (r.CusState == QStringLiteral("停用"))
        result.questions.append({QStringLiteral("cbbState"),
                                 QStringLiteral("是否要停用该往来单位信息？停用后在业务单据中将不能使用本信息，继续吗？")});
    return result;
}

Result<QString> insert(Tdm &dm, const PartnerRecord &record)
{
    // Code allocation, the insert and the log all run in this transaction, and each early return
    // leaves it uncommitted.
    Transaction tx(dm.ADOCon(), dm.dialect());
    if (!tx.isActive())
        return Status::failure(tx.error());
    QString code = record.CusCode.trimmed();
    // With automatic codes the typed code is ignored and the next code is read inside the same
    // transaction.
    if (dm.settings().AutoCusCode == 1) {
        const Result<QString> next = nextCode(dm);
        if (!next)
            return next;
        code = *next;
    }
    if (code.isEmpty())
        return Result<QString>::failure(QStringLiteral("往来单位编码不能为空。"));
    Values v = columns(dm, record);
    v.prepend({QStringLiteral("CusCode"), code});
    // Both advance balances start at a zero Money value.
    v.append({QStringLiteral("YsMoney"), Money().toVariant()});
    v.append({QStringLiteral("YfMoney"), Money().toVariant()});
    v.append({QStringLiteral("InputDate"), dm.dialect().dateTimeValue(QDateTime::currentDateTime())});
    if (Status s = Store::insertRow(dm, QStringLiteral("ZlCustom"), v); !s)
        return s;
    // Logged as a new row, with an empty before-row.
    if (Status s = Store::logSaved(dm, QStringLiteral("ZlCustom"), QStringLiteral("CusCode"), code, {}, true); !s)
        return s;
    if (Status s = tx.commit(); !s)
        return s;
    // Returns the code actually saved, which differs from record.CusCode when it was assigned
    // automatically.
    return code;
}

Status update(Tdm &dm, const PartnerRecord &record)
{
    Transaction tx(dm.ADOCon(), dm.dialect());
    if (!tx.isActive())
        return Status::failure(tx.error());
    const QString code = record.CusCode.trimmed();
    // The before-row is read inside the transaction so logSaved can diff it against the written
    // row. A failed read ends the update before anything is written.
    const auto before = Store::storedRow(dm, QStringLiteral("ZlCustom"), QStringLiteral("CusCode"), code);
    if (!before)
        return before.status();
    // The code is the key and is not among the written columns; renaming a code goes through
    // changeCode.
    if (Status s = Store::updateRow(dm, QStringLiteral("ZlCustom"), columns(dm, record), QStringLiteral("CusCode"), code);
        !s)
        return s;
    if (Status s = Store::logSaved(dm, QStringLiteral("ZlCustom"), QStringLiteral("CusCode"), code, before.value(), false); !s)
        return s;
    return tx.commit();
}

Result<PartnerRecord> load(Tdm &dm, const QString &code)
{
    QSqlQuery q = dm.query();
    // The code is matched after trimming, and only the first row returned is read.
    if (Status s = Sql::run(q, QStringLiteral("SELECT * FROM ZlCustom WHERE CusCode=?"), {code.trimmed()}); !s)
        return s;
    if (!q.next())
        return Result<PartnerRecord>::failure(partnerKind().notFoundMessage);
    PartnerRecord r;
    // Every text column is trimmed as it is read, matching the trimming that check applies before
    // a save.
    auto t = [&q](const char *c) { return q.value(QString::fromLatin1(c)).toString().trimmed(); };
    r.CusCode = t("CusCode");
    r.CusName = t("CusName");
    r.CusMan = t("CusMan");
    r.CusPhone = t("CusPhone");
    r.CusAddr = t("CusAddr");
    r.CusFax = t("CusFax");
    r.CusEmail = t("CusEmail");
    r.CusUrl = t("CusUrl");
    r.CusBank = t("CusBank");
    r.CusAccNo = t("CusAccNo");
    r.CusTaxNo = t("CusTaxNo");
    r.CusNote = t("CusNote");
    r.CusState = t("CusState");
    r.CusPrice = Money::fromVariant(q.value(QStringLiteral("CusPrice"))).toString(-1);
    // A NULL class becomes -1, which check refuses until a class is chosen.
    r.ClassID = q.value(QStringLiteral("ClassID")).isNull() ? -1 : q.value(QStringLiteral("ClassID")).toInt();
    r.IMCode = t("IMCode");
    return r;
}

Status remove(Tdm &dm, const QString &code)
{
    // The extra test runs inside deleteRecord alongside its own use checks. It refuses while
    // YsMoney or YfMoney is non-zero, and passes when no row has the code.
    return Store::deleteRecord(dm, partnerKind(), code, [code](Tdm &db) {
        QSqlQuery q = db.query();
        if (Status s = Sql::run(q, QStringLiteral("SELECT YsMoney, YfMoney FROM ZlCustom WHERE CusCode=?"),
                                   {code.trimmed()});
            !s)
            return s;
        if (q.next() && (!Money::fromVariant(q.value(0)).isZero() || !Money::fromVariant(q.value(1)).isZero()))
            return Status::failure(QStringLiteral("该往来单位还有预收款或预付款余额，不能删除。"));
        return Status::success();
    });
}

Status changeCode(Tdm &dm, const QString &oldCode, const QString &newCode)
{
    return Store::changeCode(dm, partnerKind(), oldCode, newCode);
}

} // namespace MasterData::PartnerService
