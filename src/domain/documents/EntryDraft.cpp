/*
 * Holds the entry form's working state for one document kind: the chosen partner, the edited lines
 * and a DocumentService bound to the same data module. startNew resets partner and lines and
 * returns a fresh header. Goods reach the lines through EntryFill, which gets the partner
 * discount, the settings and a per-warehouse cost lookup. document() then merges a header with the
 * partner texts, the operator, the lines and their totals, and check and stockQuestions work on
 * that result.
 */
#include "domain/documents/EntryDraft.h"

#include "data/Tdm.h"
#include "domain/documents/StockChecks.h"
#include "domain/documents/StockEntry.h"

EntryDraft::EntryDraft(Tdm &dm, const DocumentKind &kind) : m_dm(dm), m_kind(kind), m_service(dm) {}

Document EntryDraft::startNew()
{
    forgetPartner();
    m_lines.clear();
    Document header;
    header.kind = &m_kind;
    header.dDate = QDate::currentDate();
    header.person = m_dm.settings().DefaultEmp.trimmed();
    // The default warehouse as the header's list shows it, "ID)name".
    const Result<QString> ck = m_dm.GetDefaultCK();
    // If the default warehouse lookup fails or is empty, ckId keeps the header's default; an ID
    // part that is not a number gives -1, meaning no warehouse.
    if (ck && !ck.value().isEmpty()) {
        bool ok = false;
        const int id = EntryLookups::splitIdName(ck.value()).id.toInt(&ok);
        header.ckId = ok ? id : -1;
    }
    return header;
}

Result<bool> EntryDraft::choosePartner(const QString &code)
{
    auto found = EntryLookups::partner(m_dm, code);
    if (!found)
        return found.status();
    // A successful lookup that finds no partner returns false and keeps the partner chosen before.
    if (!found.value())
        return false;
    m_partner = *found.value();
    return true;
}

void EntryDraft::forgetPartner()
{
    m_partner = EntryLookups::PartnerInfo();
}

EntryFill::CostLookup EntryDraft::costIn(int warehouse) const
{
    Tdm &dm = m_dm;
    // The lambda holds the data module by reference, so it must not outlive it. A negative
    // warehouse or a failed price query both give an empty Money, and filling goes on without a
    // cost.
    return [&dm, warehouse](const QString &code) {
        if (warehouse < 0)
            return Money();
        const Result<Money> cost = dm.GetCosPrice(code, warehouse);
        return cost ? cost.value() : Money();
    };
}

EntryFill::Outcome EntryDraft::fillFromChooser(const QList<GoodsPick> &picked, int currentRow,
                                               const QString &goodsKind, int warehouse)
{
    return EntryFill::fillFromChooser(m_lines, picked, currentRow, goodsKind, partnerDiscount(), m_dm.settings(),
                                      costIn(warehouse));
}

EntryFill::Outcome EntryDraft::fillFromScan(const GoodsPick &goods, const QString &goodsKind, int warehouse)
{
    return EntryFill::fillFromScan(m_lines, goods, goodsKind, partnerDiscount(), m_dm.settings(), costIn(warehouse));
}

Status EntryDraft::enterGoods(int row, const GoodsPick &goods, const Typed &typed, int warehouse)
{
    if (row < 0)
        return Status::failure(QStringLiteral("no row %1").arg(row));
    // Missing rows up to the target are appended first; entering goods on row 3 of a one-row grid
    // adds three rows.
    while (row >= m_lines.rowCount())
        m_lines.addRow();
    // A warning from the fill stops here, before any typed value is written into the row.
    const EntryFill::Outcome out = fillFromChooser({goods}, row, m_kind.goodsKind, warehouse);
    if (!out.warning.isEmpty())
        return Status::failure(out.warning);
    EntryRow &r = m_lines.row(row);
    if (out.rowsFilled.isEmpty()) {
        // A kind without goods operations: the goods' texts, the rest typed.
        r.clearContents();
        r.spCode = goods.spCode.trimmed();
        r.spName = goods.spName.trimmed();
        r.spColor = goods.spColor.trimmed();
        r.spKg = goods.spKg.trimmed();
        r.spDw = goods.spDw.trimmed();
    }
    // Only values the user actually typed overwrite what the fill put in; unset ones keep it.
    if (typed.qty)
        r.qty = typed.qty;
    if (typed.price)
        r.price = typed.price;
    if (typed.jk)
        r.jk = typed.jk;
    // Kinds whose goods operation brings no discount sell at the full
    // price: rate 1, as DocumentMath counts a missing rate.
    if (!r.jk)
        r.jk = Money::fromInt(1);
    if (typed.note)
        r.spNote = typed.note->trimmed();
    // Row totals are computed only after all typed values are in; stock kinds other than KCPD then
    // recompute their stock columns.
    m_lines.computeRow(row, m_dm.settings());
    if (StockChecks::handles(m_kind) && m_kind.code != u"KCPD")
        StockEntry::computeRow(r, m_dm.settings());
    return Status::success();
}

Document EntryDraft::document(Document header) const
{
    Document d = std::move(header);
    d.kind = &m_kind;
    d.unitAddr = m_partner.addr.trimmed();
    d.unitPhone = m_partner.phone.trimmed();
    d.unitMan = m_partner.man.trimmed();
    // The operator is always the signed-in one, whatever the given header carried.
    d.operMan = m_dm.appState().OperatorName;
    d.lines = m_lines.documentLines();
    const EntryTotals t = m_lines.totals();
    d.billQty = t.qty;
    d.billMoney = t.money;
    return d;
}

std::optional<EntryDraft::Problem> EntryDraft::check(const Document &doc, bool isNew,
                                                      const QList<EntryColumn> &columns) const
{
    const DocResult r = m_service.check(doc, isNew);
    // Incomplete lines: the kind's text, then the row and column to mend.
    if (r.ok() || r.focus == u"strGrid") {
        // The line check runs when the service check passes or when its failure points at the
        // grid, so a bad cell replaces the generic grid warning; a field with no matching column
        // leaves the title empty.
        if (const auto problem = m_lines.firstProblem()) {
            QString title;
            for (const EntryColumn &c : columns)
                if (c.field == problem->field)
                    title = c.title;
            return Problem{m_kind.check.linesIncomplete + QStringLiteral("\n")
                               + EntryLines::cellMessage(problem->row, title, problem->message),
                           QStringLiteral("strGrid"), problem->row, problem->field};
        }
    }
    if (!r.ok())
        return Problem{r.message, r.focus};
    return std::nullopt;
}

Result<QList<StockShortage>> EntryDraft::stockQuestions(const Document &doc)
{
    // With NoOutStock other than 1, or a kind that does not ask, an empty list means there is
    // nothing to confirm.
    if (m_dm.settings().NoOutStock != 1 || !m_kind.stockCheckOnSave)
        return QList<StockShortage>();
    return m_service.stockShortages(doc);
}
