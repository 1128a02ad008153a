// cash-save, cash-show, advance-*, opening-*: daily income and expense,
// advance receipts and payments and opening balances from the command
// line, on the services the program's pages use. Audit, cancel and delete
// of income and expense documents are doc-audit / doc-cancel / doc-delete.
#include "cli/CliCommand.h"

#include "cli/CliOptions.h"
#include "cli/MoneyCli.h"
#include "domain/documents/DocumentJson.h"
#include "domain/money/AdvanceService.h"
#include "domain/money/CashBillService.h"
#include "domain/money/OpeningBalanceService.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Prints the service's message on the error stream and returns exit code 1, the code each failed
// save, audit, cancel or delete in this file gives.
int fail(CliContext &ctx, const DocResult &r)
{
    ctx.err << r.message << "\n";
    return 1;
}

QString textOf(const QJsonValue &v)
{
    if (v.isDouble())
        return QString::number(v.toDouble(), 'f', 4);
    return v.toString();
}

// Empty text means today. Otherwise only yyyy-MM-dd is read, so text such as "2026/1/5" gives an
// invalid date, which each caller checks and refuses.
QDate dateOf(const QString &text)
{
    return text.isEmpty() ? QDate::currentDate() : QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

// Exit code 2 means the command line was wrong and 1 means reading, parsing or saving failed. The
// document's own fields are checked later by saveCash.
int cashSave(CliContext &ctx, const QStringList &arguments)
{
    CliOptions o(arguments);
    const bool audit = o.flag(QStringLiteral("--audit"));
    if (!o.understood(ctx))
        return 2;
    if (o.positional().size() != 1) {
        ctx.err << "usage: cash-save FILE.json|- [--audit]\n";
        return 2;
    }
    QFile file;
    const QString name = o.positional().first();
    // A lone "-" reads the JSON from standard input. Any other text is opened as a file, and the
    // comma expression sets the name before the open.
    const bool opened = name == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                   : (file.setFileName(name), file.open(QIODevice::ReadOnly));
    if (!opened) {
        ctx.err << "cannot read " << name << "\n";
        return 1;
    }
    const auto json = DocumentJson::parseObject(file.readAll());
    if (!json) {
        ctx.err << json.error() << "\n";
        return 1;
    }
    return MoneyCli::saveCash(ctx, json.value(), audit);
}

// Builds the JSON that cash-show prints. The header fields and lines come from the CashBill, and
// the total and audit state come from the stored Document it was built from. Amounts stay the text
// the bill holds.
QJsonObject cashJson(const CashBill &b, const Document &doc)
{
    QJsonObject o;
    o.insert(QStringLiteral("kind"), b.kind->code);
    o.insert(QStringLiteral("billCode"), b.billCode);
    o.insert(QStringLiteral("date"), b.dDate.toString(QStringLiteral("yyyy-MM-dd")));
    o.insert(QStringLiteral("person"), b.person);
    o.insert(QStringLiteral("note"), b.note);
    o.insert(QStringLiteral("remark"), b.remark);
    o.insert(QStringLiteral("bank"), b.bankId);
    o.insert(QStringLiteral("bankName"), b.bankName);
    o.insert(QStringLiteral("billMoney"), doc.billMoney.toString(-1));
    o.insert(QStringLiteral("audited"), doc.isSH);
    QJsonArray lines;
    for (const CashBill::Line &l : b.lines)
        lines.append(QJsonObject{{QStringLiteral("sh"), l.sh}, {QStringLiteral("fee"), l.feeName},
                                 {QStringLiteral("amount"), l.amount}, {QStringLiteral("note"), l.note}});
    o.insert(QStringLiteral("lines"), lines);
    return o;
}

int cashShow(CliContext &ctx)
{
    if (ctx.args.size() != 1) {
        ctx.err << "usage: cash-show BILLCODE\n";
        return 2;
    }
    // The kind is derived from the number itself and must be SRDJ or ZCDJ. This is checked before
    // the account set is opened, so a wrong number fails with code 2 without touching any data.
    const DocumentKind *kind = DocumentKinds::byBillCode(ctx.args.first());
    if (!kind || !MoneyCli::isCashKind(QJsonObject{{QStringLiteral("kind"), kind->code}})) {
        ctx.err << "not an income or expense number: " << ctx.args.first() << "\n";
        return 2;
    }
    if (!ctx.openAccountSet())
        return 1;
    DocumentService service(ctx.dm);
    auto doc = service.load(*kind, ctx.args.first());
    if (!doc) {
        ctx.err << doc.error() << "\n";
        return 1;
    }
    ctx.out << QJsonDocument(cashJson(CashBill::fromDocument(doc.value()), doc.value())).toJson(QJsonDocument::Indented);
    return 0;
}

// Accepts the word or its position. For received/paid, "received" or "1" give 1 and "paid" or "2"
// give 2. Anything else, empty included, prints the allowed words and returns 0, which callers
// treat as a usage error.
int typeOf(CliContext &ctx, const QString &given, const char *first, const char *second)
{
    if (given == QLatin1String(first) || given == QLatin1String("1"))
        return 1;
    if (given == QLatin1String(second) || given == QLatin1String("2"))
        return 2;
    ctx.err << "--type must be " << first << " or " << second << "\n";
    return 0;
}

// Paid advances are checked against one permission module, and every other type against the other.
QString advanceModule(int type) { return type == AdvanceBill::Paid ? QStringLiteral("mmYf") : QStringLiteral("mmYs"); }

// All options are read before understood() so that it can reject unknown ones. The type, the date
// and the absence of positional arguments are checked afterwards.
int advanceSave(CliContext &ctx)
{
    CliOptions o(ctx.args);
    AdvanceBill b;
    const QString type = o.value(QStringLiteral("--type"));
    b.billCode = o.value(QStringLiteral("--code"));
    b.cusCode = o.value(QStringLiteral("--partner"));
    const QString bank = o.value(QStringLiteral("--bank"));
    b.amount = o.value(QStringLiteral("--amount"));
    b.man = o.value(QStringLiteral("--person"));
    b.note = o.value(QStringLiteral("--note"));
    b.dDate = dateOf(o.value(QStringLiteral("--date")));
    const bool audit = o.flag(QStringLiteral("--audit"));
    if (!o.understood(ctx))
        return 2;
    b.billType = typeOf(ctx, type, "received", "paid");
    if (!b.billType || !b.dDate.isValid() || !o.positional().isEmpty()) {
        ctx.err << "usage: qinghe-cli " << ctx.usage << "\n";
        return 2;
    }
    // No --bank gives -1.
    b.bankId = bank.isEmpty() ? -1 : bank.toInt();
    // Without --code a new advance is created; with it the existing one is modified.
    const bool isNew = b.billCode.isEmpty();
    if (!ctx.openAccountSet())
        return 1;
    // The audit permission is asked together with the save permission. A user who may save but not
    // audit is therefore refused before anything is written.
    QStringList controls = {isNew ? QStringLiteral("btnAdd") : QStringLiteral("btnMod")};
    if (audit)
        controls << QStringLiteral("btnSh");
    if (const int refused = ctx.authorise(advanceModule(b.billType), controls))
        return refused;
    AdvanceService service(ctx.dm);
    const DocResult r = isNew ? service.saveNew(b) : service.saveExisting(b);
    if (!r.ok())
        return fail(ctx, r);
    // The number is printed before the audit runs. If the audit then fails, the command returns 1,
    // and the save is not undone here.
    ctx.out << b.billCode << "\n";
    if (audit)
        if (const DocResult a = service.audit(b.billCode); !a.ok())
            return fail(ctx, a);
    return 0;
}

// Shared by advance-show, -audit, -cancel and -delete. The advance is loaded first because its
// type decides the permission module. show prints the advance as JSON and returns before any
// permission check.
int advanceLifeCycle(CliContext &ctx, const char *verb)
{
    if (ctx.args.size() != 1) {
        ctx.err << "usage: advance-" << verb << " BILLCODE\n";
        return 2;
    }
    if (!ctx.openAccountSet())
        return 1;
    AdvanceService service(ctx.dm);
    auto b = service.load(ctx.args.first());
    if (!b) {
        ctx.err << b.error() << "\n";
        return 1;
    }
    const QString v = QString::fromLatin1(verb);
    if (v == QLatin1String("show")) {
        const AdvanceBill &a = b.value();
        ctx.out << QJsonDocument(QJsonObject{{QStringLiteral("billCode"), a.billCode},
                                             {QStringLiteral("type"), a.billType},
                                             {QStringLiteral("date"), a.dDate.toString(QStringLiteral("yyyy-MM-dd"))},
                                             {QStringLiteral("partner"), a.cusCode},
                                             {QStringLiteral("partnerName"), a.cusName},
                                             {QStringLiteral("bank"), a.bankId},
                                             {QStringLiteral("amount"), a.amount},
                                             {QStringLiteral("person"), a.man},
                                             {QStringLiteral("note"), a.note},
                                             {QStringLiteral("audited"), a.isSH}})
                       .toJson(QJsonDocument::Indented);
        return 0;
    }
    // audit needs btnSh and cancel needs btnNoSh. Any other verb, which here means only delete,
    // needs btnDel.
    const QString control = v == QLatin1String("audit") ? QStringLiteral("btnSh")
                            : v == QLatin1String("cancel") ? QStringLiteral("btnNoSh") : QStringLiteral("btnDel");
    if (const int refused = ctx.authorise(advanceModule(b->billType), {control}))
        return refused;
    const DocResult r = v == QLatin1String("audit")    ? service.audit(b->billCode)
                        : v == QLatin1String("cancel") ? service.cancel(b->billCode)
                                                       : service.remove(b->billCode);
    if (!r.ok())
        return fail(ctx, r);
    // The service's message, when it has one, is printed before the number; an empty message
    // prints "deleted".
    ctx.out << (r.message.isEmpty() ? QStringLiteral("deleted") : r.message) << " " << b->billCode << "\n";
    return 0;
}

// Handles options the same way as advanceSave, but without a bank and without --audit. The type is
// receivable or payable (or 1, 2), and OpeningBalanceService chooses the permission module for
// that type.
int openingSave(CliContext &ctx)
{
    CliOptions o(ctx.args);
    OpeningBalanceRow row;
    const QString type = o.value(QStringLiteral("--type"));
    row.billCode = o.value(QStringLiteral("--code"));
    row.unitCode = o.value(QStringLiteral("--partner"));
    row.amount = o.value(QStringLiteral("--amount"));
    row.inMan = o.value(QStringLiteral("--person"));
    row.note = o.value(QStringLiteral("--note"));
    row.dDate = dateOf(o.value(QStringLiteral("--date")));
    if (!o.understood(ctx))
        return 2;
    row.billType = typeOf(ctx, type, "receivable", "payable");
    if (!row.billType || !row.dDate.isValid() || !o.positional().isEmpty()) {
        ctx.err << "usage: qinghe-cli " << ctx.usage << "\n";
        return 2;
    }
    const bool isNew = row.billCode.isEmpty();
    if (!ctx.openAccountSet())
        return 1;
    if (const int refused = ctx.authorise(OpeningBalanceService::permissionModule(row.billType),
                                          {isNew ? QStringLiteral("btnAdd") : QStringLiteral("btnMod")}))
        return refused;
    OpeningBalanceService service(ctx.dm);
    const DocResult r = isNew ? service.saveNew(row) : service.saveExisting(row);
    if (!r.ok())
        return fail(ctx, r);
    ctx.out << row.billCode << "\n";
    return 0;
}

// The row is loaded before authorisation because its type chooses the permission module. An
// unknown number fails with the service's error and code 1.
int openingDelete(CliContext &ctx)
{
    if (ctx.args.size() != 1) {
        ctx.err << "usage: opening-delete BILLCODE\n";
        return 2;
    }
    if (!ctx.openAccountSet())
        return 1;
    OpeningBalanceService service(ctx.dm);
    auto row = service.load(ctx.args.first());
    if (!row) {
        ctx.err << row.error() << "\n";
        return 1;
    }
    if (const int refused = ctx.authorise(OpeningBalanceService::permissionModule(row->billType), {QStringLiteral("btnDel")}))
        return refused;
    const DocResult r = service.remove(row->billCode);
    if (!r.ok())
        return fail(ctx, r);
    ctx.out << "deleted " << row->billCode << "\n";
    return 0;
}

const CliCommand cashSaveCmd("cash-save", "FILE.json|- [--audit]  * saves (and audits) a daily income (SRDJ) or expense (ZCDJ) document",
                             [](CliContext &ctx) { return cashSave(ctx, ctx.args); });
const CliCommand cashShowCmd("cash-show", "BILLCODE  prints a daily income or expense document as JSON",
                             [](CliContext &ctx) { return cashShow(ctx); });
const CliCommand advanceSaveCmd("advance-save",
                                "--type received|paid --partner CODE --bank ID --amount X --person NAME [--note T] [--date D]"
                                " [--code BILLCODE] [--audit]  * saves (modifies) an advance receipt or payment",
                                [](CliContext &ctx) { return advanceSave(ctx); });
const CliCommand advanceAuditCmd("advance-audit", "BILLCODE  * audits an advance",
                                 [](CliContext &ctx) { return advanceLifeCycle(ctx, "audit"); });
const CliCommand advanceCancelCmd("advance-cancel", "BILLCODE  * cancels the audit of an advance",
                                  [](CliContext &ctx) { return advanceLifeCycle(ctx, "cancel"); });
const CliCommand advanceDeleteCmd("advance-delete", "BILLCODE  * deletes an unaudited advance",
                                  [](CliContext &ctx) { return advanceLifeCycle(ctx, "delete"); });
const CliCommand advanceShowCmd("advance-show", "BILLCODE  prints an advance as JSON",
                                [](CliContext &ctx) { return advanceLifeCycle(ctx, "show"); });
const CliCommand openingSaveCmd("opening-save",
                                "--type receivable|payable --partner CODE --amount X --person NAME [--note T] [--date D]"
                                " [--code BILLCODE]  * saves (modifies) an opening receivable or payable",
                                [](CliContext &ctx) { return openingSave(ctx); });
const CliCommand openingDeleteCmd("opening-delete", "BILLCODE  * deletes an opening balance no receipt names",
                                  [](CliContext &ctx) { return openingDelete(ctx); });

} // namespace

namespace MoneyCli {

// Surrounding spaces and case are ignored, so " srdj " counts. Any other value, or a missing
// "kind", gives false.
bool isCashKind(const QJsonObject &o)
{
    const QString kind = o.value(QStringLiteral("kind")).toString().trimmed();
    return kind.compare(QLatin1String("SRDJ"), Qt::CaseInsensitive) == 0
        || kind.compare(QLatin1String("ZCDJ"), Qt::CaseInsensitive) == 0;
}

// Always creates a new document; no path here modifies an existing income or expense.
int saveCash(CliContext &ctx, const QJsonObject &o, bool audit)
{
    CashBill b;
    b.kind = DocumentKinds::find(o.value(QStringLiteral("kind")).toString());
    // Both checks must pass: DocumentKinds must know the untrimmed text, and that text must be
    // SRDJ or ZCDJ.
    if (!b.kind || !isCashKind(o)) {
        ctx.err << "\"kind\" must be SRDJ or ZCDJ\n";
        return 1;
    }
    // A missing "date" gives today, as dateOf does for empty text.
    b.dDate = dateOf(o.value(QStringLiteral("date")).toString());
    if (!b.dDate.isValid()) {
        ctx.err << "\"date\" must be yyyy-MM-dd\n";
        return 1;
    }
    b.person = o.value(QStringLiteral("person")).toString();
    b.note = o.value(QStringLiteral("note")).toString();
    b.remark = o.value(QStringLiteral("remark")).toString();
    // A missing or non-integer "bank" gives -1.
    b.bankId = o.value(QStringLiteral("bank")).toInt(-1);
    const QJsonArray lines = o.value(QStringLiteral("lines")).toArray();
    // Lines are numbered from 1 in array order. An entry that is not an object still makes a line,
    // with empty fee, amount and note.
    for (int i = 0; i < lines.size(); ++i) {
        const QJsonObject l = lines.at(i).toObject();
        b.lines.append({i + 1, l.value(QStringLiteral("fee")).toString(), textOf(l.value(QStringLiteral("amount"))),
                        l.value(QStringLiteral("note")).toString()});
    }
    if (!ctx.openAccountSet())
        return 1;
    // Permission is checked on the kind's own entry with btnAdd and btnSave, plus btnSh when
    // auditing, and all of it happens before the save.
    QStringList controls = {QStringLiteral("btnAdd"), QStringLiteral("btnSave")};
    if (audit)
        controls << QStringLiteral("btnSh");
    if (const int refused = ctx.authorise(b.kind->permissionEntry, controls))
        return refused;
    CashBillService service(ctx.dm);
    if (const DocResult r = service.saveNew(b); !r.ok())
        return fail(ctx, r);
    ctx.out << b.billCode << "\n";
    // The audit goes through the general DocumentService, after the number has already been
    // printed.
    if (audit) {
        DocumentService docs(ctx.dm);
        if (const DocResult r = docs.audit(*b.kind, b.billCode); !r.ok())
            return fail(ctx, r);
    }
    return 0;
}

} // namespace MoneyCli
