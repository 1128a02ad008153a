// doc-save of receipts and payments: the document made as the entry form
// makes it (open documents chosen, the open amount proposed), saved and
// optionally audited on the services the program uses.
#include "cli/SettlementCli.h"

#include "cli/CliCommand.h"
#include "domain/documents/DocumentService.h"
#include "domain/documents/EntryLookups.h"
#include "domain/documents/OpenBalance.h"
#include "domain/documents/SettlementRules.h"
#include "domain/documents/SettlementService.h"

#include <QJsonArray>

namespace SettlementCli {

namespace {

// JSON numbers become fixed text with four decimals so Money::parse gets a plain decimal string,
// e.g. 950 gives "950.0000"; anything else is read as a trimmed string.
QString text(const QJsonValue &v)
{
    if (v.isDouble())
        return QString::number(v.toDouble(), 'f', 4);
    return v.toString().trimmed();
}

} // namespace

// False for a missing or unknown kind and for a kind with no settlement side.
bool isSettlement(const QJsonObject &o)
{
    const DocumentKind *kind = DocumentKinds::find(o.value(QStringLiteral("kind")).toString());
    return kind && SettlementSides::of(*kind);
}

// Builds the document the way the entry form does, saves it and audits it when asked; returns 0,
// 1, or the code authorise refused with.
int save(CliContext &ctx, const QJsonObject &o, bool alsoAudit)
{
    // Relies on isSettlement having held for o, since the kind and side are used directly.
    const DocumentKind &kind = *DocumentKinds::find(o.value(QStringLiteral("kind")).toString());
    const SettlementSide &side = *SettlementSides::of(kind);
    if (!ctx.openAccountSet())
        return 1;
    // Saving needs the add and save controls of the kind's entry right; an audit also needs btnSh.
    // A refusal's code is returned unchanged.
    QStringList controls = {QStringLiteral("btnAdd"), QStringLiteral("btnSave")};
    if (alsoAudit)
        controls << QStringLiteral("btnSh");
    if (const int refused = ctx.authorise(kind.permissionEntry, controls))
        return refused;

    Document doc;
    doc.kind = &kind;
    // The date defaults to today; when given it must match yyyy-MM-dd exactly, so "2024-3-1" is
    // refused.
    doc.dDate = QDate::currentDate();
    if (o.contains(QStringLiteral("date"))) {
        doc.dDate = QDate::fromString(o.value(QStringLiteral("date")).toString(), QStringLiteral("yyyy-MM-dd"));
        if (!doc.dDate.isValid()) {
            ctx.err << "date: not a yyyy-MM-dd date\n";
            return 1;
        }
    }
    // The default person comes from the settings only when the key is absent; a present but empty
    // "person" stays empty.
    doc.person = o.contains(QStringLiteral("person")) ? o.value(QStringLiteral("person")).toString()
                                                      : ctx.dm.settings().DefaultEmp.trimmed();
    doc.notes = {o.value(QStringLiteral("note")).toString()};
    doc.unitCode = o.value(QStringLiteral("partner")).toString().trimmed();
    // An empty partner skips the lookup. A failed lookup and an unknown code are told apart: the
    // first carries an error, the second a null value.
    if (!doc.unitCode.isEmpty()) {
        auto partner = EntryLookups::partner(ctx.dm, doc.unitCode);
        if (!partner) {
            ctx.err << partner.error() << "\n";
            return 1;
        }
        if (!partner.value()) {
            ctx.err << "no partner " << doc.unitCode << "\n";
            return 1;
        }
        doc.theUnit = partner.value()->name;
    }
    // Bank is -1 when the key is absent or its value is not an integer.
    Settlement::setBank(doc, o.contains(QStringLiteral("bank")) ? o.value(QStringLiteral("bank")).toInt(-1) : -1);
    Settlement::setUsesAdvance(doc, o.value(QStringLiteral("useAdvance")).toBool());
    doc.operMan = ctx.dm.appState().OperatorName;

    // The partner's open documents, as the chooser lists them.
    auto open = OpenBalance::list(ctx.dm, {side.chooserType, doc.unitCode, {}, {}});
    // The open list is fetched even when every line gives its own amount; if it fails, no line is
    // built.
    if (!open) {
        ctx.err << open.error() << "\n";
        return 1;
    }
    const QJsonArray lines = o.value(QStringLiteral("lines")).toArray();
    for (int i = 0; i < lines.size(); ++i) {
        const QJsonObject l = lines.at(i).toObject();
        const QString code = l.value(QStringLiteral("document")).toString().trimmed();
        // settled is null when the code matches no settled kind; the line's bill type is then left
        // empty.
        const SettledKind *settled = side.byBillCode(code);
        std::optional<Money> amount;
        // An explicit amount wins. Otherwise the open list is searched case-insensitively and the
        // last match's open amount is taken; with no match the amount stays empty.
        if (l.contains(QStringLiteral("amount"))) {
            amount = Money::parse(text(l.value(QStringLiteral("amount"))));
            if (!amount) {
                ctx.err << "line " << i + 1 << ": amount is not a number\n";
                return 1;
            }
        } else {
            for (const OpenBalance::OpenDocument &d : open.value())
                if (d.billCode.compare(code, Qt::CaseInsensitive) == 0)
                    amount = d.noPay;
        }
        // Line numbers follow the array order, starting at 1.
        doc.lines.append(Settlement::line(i + 1, code, settled ? settled->billType : QString(), amount,
                                          l.value(QStringLiteral("note")).toString()));
    }

    SettlementService saving(ctx.dm);
    const DocResult saved = saving.save(doc, true);
    if (!saved.ok()) {
        ctx.err << saved.message << "\n";
        return 1;
    }
    // The bill code goes to stdout so a script can capture it, and it is printed before any audit.
    ctx.out << doc.billCode << "\n";
    if (!alsoAudit)
        return 0;
    // A failed audit exits 1 even though the bill code has already been printed.
    const DocResult audited = DocumentService(ctx.dm).audit(kind, doc.billCode, doc.operMan);
    if (!audited.ok()) {
        ctx.err << audited.message << "\n";
        return 1;
    }
    return 0;
}

// Does nothing for a document without a kind or with a non-settlement kind.
void addToJson(const Document &doc, QJsonObject &o)
{
    if (!doc.kind || !SettlementSides::of(*doc.kind))
        return;
    // Amounts are written with toString(-1), the shortest form, e.g. 12.50 as "12.5".
    o.insert(QStringLiteral("bank"), Settlement::bankId(doc));
    o.insert(QStringLiteral("bankName"), extraValue(doc.extra, QStringLiteral("BankName")).toString().trimmed());
    o.insert(QStringLiteral("useAdvance"), Settlement::usesAdvance(doc));
    o.insert(QStringLiteral("total"), doc.getedMoney.toString(-1));
    QJsonArray lines;
    for (const DocumentLine &l : doc.lines) {
        QJsonObject j;
        j.insert(QStringLiteral("sh"), l.sh);
        j.insert(QStringLiteral("document"), Settlement::busBillCode(l));
        j.insert(QStringLiteral("type"), Settlement::billType(l));
        j.insert(QStringLiteral("amount"), Settlement::thisGet(l).value_or(Money()).toString(-1));
        j.insert(QStringLiteral("note"), Settlement::note(l));
        // These three extra values appear in a line's JSON only when the line carries them.
        for (const char *c : {"BillMoney", "NotGetMoney", "GetedMoney"}) {
            const QVariant v = extraValue(l.extra, QLatin1String(c));
            if (!v.isNull())
                j.insert(QLatin1String(c), Money::fromVariant(v).toString(-1));
        }
        lines.append(j);
    }
    o.insert(QStringLiteral("lines"), lines);
}

} // namespace SettlementCli
