// doc-save, doc-audit, doc-cancel, doc-delete, doc-show, stock (and "doc VERB"):
// the document life cycle from the command line, on the same service the
// program uses, so postings can be scripted.
#include "cli/CliCommand.h"

#include "cli/CliOptions.h"
#include "cli/SettlementCli.h"
#include "cli/MoneyCli.h"
#include "data/sql/Statements.h"
#include "domain/documents/DocumentJson.h"
#include "domain/documents/DocumentService.h"
#include "domain/documents/EntryDraft.h"
#include "domain/documents/StockEntry.h"
#include "domain/documents/StockRules.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

namespace {

// An explicit --kind is looked up by name; without it, the kind is derived from the bill code
// itself. On no match this writes the error and returns null, and the caller then adds its usage
// line.
const DocumentKind *kindOf(CliContext &ctx, const QString &given, const QString &billCode)
{
    const DocumentKind *kind = given.isEmpty() ? DocumentKinds::byBillCode(billCode) : DocumentKinds::find(given);
    if (!kind)
        ctx.err << "unknown document kind: " << (given.isEmpty() ? billCode : given) << "\n";
    return kind;
}

// Reports a service result's message and gives exit code 1, for the audit, cancel, delete and save
// paths.
int fail(CliContext &ctx, const DocResult &r)
{
    ctx.err << r.message << "\n";
    return 1;
}

// The document the JSON describes, made as the entry form makes it: the
// new document's defaults, the partner chosen (its discount rate becomes the
// lines' default discount), each line's goods chosen into its row with the
// values given typed over the defaults. The form's checks follow in save().
Result<Document> documentFromJson(CliContext &ctx, const QJsonObject &o, EntryDraft &draft)
{
    // The JSON is read over the defaults of a newly started draft. A parse failure is passed back
    // as its status.
    auto input = DocumentJson::fromJson(o, draft.startNew());
    if (!input)
        return input.status();
    // The header is a working copy. Partner name and stock fields are filled into it, and it is
    // handed to draft.document() at the end.
    Document header = input->doc;
    if (!header.unitCode.isEmpty()) {
        // choosePartner distinguishes two cases. A failed Result is a query error, while a false
        // value means the code does not exist, which gets its own message.
        const Result<bool> found = draft.choosePartner(header.unitCode);
        if (!found)
            return found.status();
        if (!found.value())
            return Result<Document>::failure(QStringLiteral("no partner %1").arg(header.unitCode));
        // The partner's stored name replaces whatever name the JSON carried.
        header.theUnit = draft.partner().name;
    }
    for (int i = 0; i < input->lines.size(); ++i) {
        const DocumentJson::LineInput &line = input->lines.at(i);
        // Line messages use i + 1 so that lines are numbered from 1, as a user counts them.
        const auto goods = EntryLookups::goods(ctx.dm, line.goods);
        if (!goods)
            return goods.status();
        if (!goods.value())
            return Result<Document>::failure(QStringLiteral("line %1: no goods %2").arg(i + 1).arg(line.goods));
        // Each line's goods go in with the issue warehouse StockRules derives from the header. Any
        // refusal is prefixed with the line number.
        if (const Status s = draft.enterGoods(i, *goods.value(), line.typed, StockRules::issueWarehouse(header)); !s)
            return Result<Document>::failure(QStringLiteral("line %1: %2").arg(i + 1).arg(s.error()));
        // Amount, order line and count are applied after enterGoods, so they override what
        // choosing the goods filled in. The order line is stored as the DLineID extra column,
        // which documentToJson reads back as "orderLine".
        if (line.amount)
            draft.lines().row(i).amount = line.amount;
        if (line.orderLine)
            draft.lines().row(i).extra.insert(QStringLiteral("DLineID"), *line.orderLine);
        // A counted quantity is entered through StockEntry against the header's warehouse.
        if (line.count)
            if (const Status s = StockEntry::enterCount(ctx.dm, draft.lines().row(i), header.ckId, *line.count); !s)
                return Result<Document>::failure(QStringLiteral("line %1: %2").arg(i + 1).arg(s.error()));
    }
    // The header is completed only after every line is in place, and a failure here is returned
    // unchanged.
    if (const Status s = StockEntry::completeHeader(ctx.dm, header); !s)
        return s;
    return draft.document(header);
}

// The output carries the keys that documentFromJson reads, such as partner, warehouse and lines
// with goods, amount and orderLine, plus read-only fields like totals, audit state and names.
QJsonObject documentToJson(const Document &doc)
{
    // An absent optional value becomes JSON null rather than the key being left out.
    auto money = [](const std::optional<Money> &m) { return m ? QJsonValue(m->toString(-1)) : QJsonValue(); };
    QJsonObject o;
    o.insert(QStringLiteral("kind"), doc.kind->code);
    o.insert(QStringLiteral("billCode"), doc.billCode);
    o.insert(QStringLiteral("date"), doc.dDate.toString(QStringLiteral("yyyy-MM-dd")));
    o.insert(QStringLiteral("person"), doc.person);
    o.insert(QStringLiteral("note"), doc.remark());
    o.insert(QStringLiteral("partner"), doc.unitCode);
    o.insert(QStringLiteral("partnerName"), doc.theUnit);
    o.insert(QStringLiteral("warehouse"), doc.ckId);
    o.insert(QStringLiteral("order"), doc.dBillCode);
    o.insert(QStringLiteral("billQty"), doc.billQty.toString(-1));
    o.insert(QStringLiteral("billMoney"), doc.billMoney.toString(-1));
    o.insert(QStringLiteral("discount"), doc.notGetMoney.toString(-1));
    o.insert(QStringLiteral("settled"), doc.getedMoney.toString(-1));
    o.insert(QStringLiteral("audited"), doc.isSH);
    o.insert(QStringLiteral("auditor"), doc.shMan);
    // Delivery progress is written only when the document carries a DHState extra value.
    if (const QVariant state = extraValue(doc.extra, QStringLiteral("DHState")); !state.isNull()) {
        o.insert(QStringLiteral("delivered"), Money::fromVariant(extraValue(doc.extra, QStringLiteral("BillDHQty"))).toString(-1));
        o.insert(QStringLiteral("deliveryState"), state.toString().trimmed());
    }
    // Warehouse documents: the in/out type, a transfer's two warehouses.
    for (const auto &[column, key] : {std::pair{"InOutType", "type"}, std::pair{"OutCK", "outWarehouse"},
                                      std::pair{"InCK", "inWarehouse"}})
        if (const QVariant v = extraValue(doc.extra, QLatin1String(column)); !v.isNull())
            o.insert(QLatin1String(key), QLatin1String(column) == QLatin1String("InOutType")
                                             ? QJsonValue(v.toString().trimmed()) : QJsonValue(v.toInt()));
    // For the extra line columns, the first letter chooses the type. The Sp-columns are quantities
    // written as money strings, and DLineID is an integer id. A column that is null on a line
    // leaves its key out.
    QJsonArray lines;
    for (const DocumentLine &l : doc.lines) {
        QJsonObject j;
        j.insert(QStringLiteral("sh"), l.sh);
        j.insert(QStringLiteral("goods"), l.spCode);
        j.insert(QStringLiteral("name"), l.spName);
        j.insert(QStringLiteral("qty"), money(l.spQty));
        j.insert(QStringLiteral("price"), money(l.spPrice));
        j.insert(QStringLiteral("jk"), money(l.jk));
        j.insert(QStringLiteral("jkPrice"), money(l.jkPrice));
        j.insert(QStringLiteral("amount"), money(l.spMoney));
        j.insert(QStringLiteral("note"), l.spNote);
        // Order progress: what an order line delivered, the order line a
        // receipt or delivery line books against.
        for (const auto &[column, key] : {std::pair{"SpDHQty", "delivered"}, std::pair{"DLineID", "orderLine"},
                                           std::pair{"SpPDQty", "count"}, std::pair{"SpSysQty", "bookQty"}}) {
            const QVariant v = extraValue(l.extra, QLatin1String(column));
            if (!v.isNull())
                j.insert(QLatin1String(key), column[0] == 'S' ? QJsonValue(Money::fromVariant(v).toString(-1))
                                                               : QJsonValue(v.toInt()));
        }
        lines.append(j);
    }
    o.insert(QStringLiteral("lines"), lines);
    // Settlement fields are added to the same object, after the goods lines.
    SettlementCli::addToJson(doc, o);
    return o;
}

// The flags are read before positional arguments, so they may appear anywhere on the command line.
// --yes only matters when there is a stock shortage.
int save(CliContext &ctx, const QStringList &arguments)
{
    CliOptions o(arguments);
    const bool alsoAudit = o.flag(QStringLiteral("--audit"));
    const bool shortStockAllowed = o.flag(QStringLiteral("--yes"));
    if (!o.understood(ctx))
        return 2;
    const QStringList &args = o.positional();
    if (args.size() != 1) {
        ctx.err << "usage: doc-save FILE.json|- [--audit] [--yes]\n";
        return 2;
    }
    QFile file;
    // The argument "-" reads the JSON from standard input. Otherwise the comma expression sets the
    // file name and then opens it.
    const bool opened = args.first() == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                           : (file.setFileName(args.first()), file.open(QIODevice::ReadOnly));
    if (!opened) {
        ctx.err << "cannot read " << args.first() << "\n";
        return 1;
    }
    const auto json = DocumentJson::parseObject(file.readAll());
    if (!json) {
        ctx.err << json.error() << "\n";
        return 1;
    }
    // Settlement and cash documents are dispatched before the goods path, settlement first. Each
    // has its own saver, and the kind checks below never run for them.
    if (SettlementCli::isSettlement(json.value()))
        return SettlementCli::save(ctx, json.value(), alsoAudit);
    if (MoneyCli::isCashKind(json.value())) // fee lines, not goods
        return MoneyCli::saveCash(ctx, json.value(), alsoAudit);
    // The kind (and every field's form) before the set is opened.
    const auto read = DocumentJson::fromJson(json.value());
    if (!read) {
        ctx.err << read.error() << "\n";
        return 1;
    }
    // The account set is opened only after the JSON has been parsed and its kind is known. A
    // malformed file therefore fails without any connection.
    if (!ctx.openAccountSet())
        return 1;
    // The draft is built for the kind from the first read. documentFromJson then reads the JSON
    // again, over this draft's defaults.
    EntryDraft draft(ctx.dm, *read->doc.kind);
    auto built = documentFromJson(ctx, json.value(), draft);
    if (!built) {
        ctx.err << built.error() << "\n";
        return 1;
    }
    Document doc = built.value();
    // Saving needs the add and save rights on the kind's entry page, and --audit also needs the
    // audit right. A nonzero value from authorise is used directly as the exit code.
    QStringList controls = {QStringLiteral("btnAdd"), QStringLiteral("btnSave")};
    if (alsoAudit)
        controls << QStringLiteral("btnSh");
    if (const int refused = ctx.authorise(doc.kind->permissionEntry, controls))
        return refused;
    const QString op = ctx.dm.appState().OperatorName;
    // The operator is always the logged-in one, whatever the JSON said.
    doc.operMan = op;
    // The form's checks; a row is named with the neutral "单价" for the
    // price column, whose title differs by form.
    if (const auto problem = draft.check(doc, true, EntryLines::tradeColumns(QStringLiteral("单价")))) {
        ctx.err << problem->message << "\n";
        return 1;
    }
    // Where the form asks whether to save with too little stock, the tool
    // saves only when told so beforehand (--yes).
    const auto shortages = draft.stockQuestions(doc);
    // A failed result is a query error, not a shortage, and it stops the save whether or not --yes
    // was given.
    if (!shortages) {
        ctx.err << shortages.error() << "\n";
        return 1;
    }
    if (!shortages.value().isEmpty()) {
        // With --yes, every shortage is still printed, but as a warning, and the save goes on.
        for (const StockShortage &s : shortages.value())
            ctx.err << (shortStockAllowed ? "warning: " : "") << s.question << "\n";
        if (!shortStockAllowed) {
            ctx.err << "not saved: the stock is short (--yes saves anyway)\n";
            return 1;
        }
    }
    DocumentService service(ctx.dm);
    if (alsoAudit) {
        // If the save fails, nothing is printed. If the save succeeds but the audit fails, the
        // bill code is still printed before exit 1, so a script learns the number either way.
        const SaveAuditResult r = service.saveNewAndAudit(doc, op);
        if (!r.save.ok())
            return fail(ctx, r.save);
        ctx.out << doc.billCode << "\n";
        return r.audit.ok() ? 0 : fail(ctx, r.audit);
    }
    // Without --audit, the document is saved and its number printed.
    const DocResult r = service.saveNew(doc);
    if (!r.ok())
        return fail(ctx, r);
    ctx.out << doc.billCode << "\n";
    return 0;
}

// A shared handler for audit, cancel, delete and show. The verb string chooses both the right
// required and the service call.
int lifeCycle(CliContext &ctx, const QStringList &arguments, const char *verb)
{
    CliOptions o(arguments);
    const QString kindName = o.value(QStringLiteral("--kind"));
    if (!o.understood(ctx))
        return 2;
    const QStringList &args = o.positional();
    // A missing code, a blank code or more than one positional argument all leave code empty.
    // kindOf is then skipped, and only the usage line is printed.
    const QString code = args.size() == 1 ? args.first().trimmed() : QString();
    const DocumentKind *kind = code.isEmpty() ? nullptr : kindOf(ctx, kindName, code);
    if (!kind) {
        ctx.err << "usage: doc-" << verb << " BILLCODE [--kind KIND]\n";
        return 2;
    }
    if (!ctx.openAccountSet())
        return 1;
    const QString v = QString::fromLatin1(verb);
    // Showing reads; the rest change the set and need the program's right.
    const QString control = v == QLatin1String("audit")    ? QStringLiteral("btnSh")
                            : v == QLatin1String("cancel") ? QStringLiteral("btnNoSh")
                            : v == QLatin1String("delete") ? QStringLiteral("btnDel")
                                                           : QString();
    if (!control.isEmpty())
        if (const int refused = ctx.authorise(kind->permissionEntry, {control}))
            return refused;
    const QString op = ctx.dm.appState().OperatorName;
    DocumentService service(ctx.dm);
    // The document is loaded by kind and code and printed as indented JSON in the documentToJson
    // form.
    if (v == QLatin1String("show")) {
        auto doc = service.load(*kind, code);
        if (!doc) {
            ctx.err << doc.error() << "\n";
            return 1;
        }
        ctx.out << QJsonDocument(documentToJson(doc.value())).toJson(QJsonDocument::Indented);
        return 0;
    }
    DocResult r;
    // Any verb other than audit and cancel falls to remove. Only "delete" reaches this point,
    // because show returned earlier.
    if (v == QLatin1String("audit"))
        r = service.audit(*kind, code, op);
    else if (v == QLatin1String("cancel"))
        r = service.cancel(*kind, code, op);
    else
        r = service.remove(*kind, code);
    if (!r.ok())
        return fail(ctx, r);
    // Audit and cancel reuse the program's own success messages, while deletion prints "deleted",
    // each followed by the code.
    ctx.out << (v == QLatin1String("audit")    ? DocumentMessages::auditSuccess()
                : v == QLatin1String("cancel") ? DocumentMessages::cancelSuccess()
                                               : QStringLiteral("deleted"))
            << " " << code << "\n";
    return 0;
}

// Lists stock rows, optionally filtered. WHERE 1 = 1 lets each filter simply append " AND ...",
// and the values are bound to placeholders rather than spliced into the SQL.
int stock(CliContext &ctx, const QStringList &arguments)
{
    CliOptions o(arguments);
    const QString warehouse = o.value(QStringLiteral("--warehouse"));
    const QString goods = o.value(QStringLiteral("--goods"));
    if (!o.understood(ctx))
        return 2;
    if (!o.positional().isEmpty()) {
        ctx.err << "unknown argument " << o.positional().first() << "\nusage: qinghe-cli " << ctx.usage << "\n";
        return 2;
    }
    if (!ctx.openAccountSet())
        return 1;
    QString sql = QStringLiteral("SELECT StockID, SpCode, SpName, SpCount, SpMoney FROM StockInfo WHERE 1 = 1");
    QVariantList values;
    if (!warehouse.isEmpty()) {
        sql += QStringLiteral(" AND StockID = ?");
        // A non-numeric --warehouse becomes 0 through toInt.
        values.append(warehouse.toInt());
    }
    if (!goods.isEmpty()) {
        sql += QStringLiteral(" AND SpCode = ?");
        values.append(goods);
    }
    sql += QStringLiteral(" ORDER BY StockID, SpCode");
    Result<QSqlQuery> rows = Sql::rows(ctx.dm.ADOCon(), sql, values);
    if (!rows) {
        ctx.err << rows.status().error() << "\n";
        return 1;
    }
    QSqlQuery &q = rows.value();
    ctx.out << "StockID\tSpCode\tSpName\tSpCount\tSpMoney\n";
    // The output is tab-separated with a heading row. Names are trimmed, and quantities and money
    // are printed through Money.
    while (q.next())
        ctx.out << q.value(0).toInt() << "\t" << q.value(1).toString() << "\t" << q.value(2).toString().trimmed() << "\t"
                << Money::fromVariant(q.value(3)).toString(-1) << "\t" << Money::fromVariant(q.value(4)).toString(-1)
                << "\n";
    return 0;
}

const CliCommand docSave("doc-save", "FILE.json|- [--audit] [--yes]  * saves (and audits) a document as the entry form makes it; prints its number",
                         [](CliContext &ctx) { return save(ctx, ctx.args); });
const CliCommand docAudit("doc-audit", "BILLCODE [--kind K]  * audits (posts) a document",
                          [](CliContext &ctx) { return lifeCycle(ctx, ctx.args, "audit"); });
const CliCommand docCancel("doc-cancel", "BILLCODE [--kind K]  * cancels the audit",
                           [](CliContext &ctx) { return lifeCycle(ctx, ctx.args, "cancel"); });
const CliCommand docDelete("doc-delete", "BILLCODE [--kind K]  * deletes an unaudited document with its lines",
                           [](CliContext &ctx) { return lifeCycle(ctx, ctx.args, "delete"); });
const CliCommand docShow("doc-show", "BILLCODE [--kind K]  prints a document as JSON",
                         [](CliContext &ctx) { return lifeCycle(ctx, ctx.args, "show"); });
const CliCommand stockList("stock", "[--warehouse ID] [--goods CODE]  lists StockInfo",
                           [](CliContext &ctx) { return stock(ctx, ctx.args); });
// The first argument is the verb and the rest are passed on, so "doc audit X" behaves like
// "doc-audit X". No argument at all, or an unknown verb, prints usage and exits with 2.
const CliCommand doc("doc", "save|audit|cancel|delete|show ...  the doc-* commands as one (* but show)",
                     [](CliContext &ctx) {
                         QStringList args = ctx.args;
                         const QString verb = args.isEmpty() ? QString() : args.takeFirst();
                         if (verb == QLatin1String("save"))
                             return save(ctx, args);
                         for (const char *v : {"audit", "cancel", "delete", "show"})
                             if (verb == QLatin1String(v))
                                 return lifeCycle(ctx, args, v);
                         ctx.err << "usage: doc save|audit|cancel|delete|show ...\n";
                         return 2;
                     });

} // namespace
