#pragma once

#include "core/Status.h"
#include "domain/documents/DocumentService.h"
#include "domain/documents/EntryLines.h"
#include "domain/documents/EntryLookups.h"

#include <optional>

class Tdm;

// A trade document as the entry form builds it, without a widget: the
// partner chosen, whose discount rate (ZlCustom.CusPrice) becomes the
// default discount of every goods line filled afterwards; the lines with
// the goods operations and their arithmetic; the checks before a save (the
// kind's rules, then the first incomplete row); and the stock policy
// (Settings.NoOutStock). The entry form shows a draft and asks the user;
// `qinghe-cli doc-save` fills one from its JSON. The same input therefore
// stores the same document through either.
class EntryDraft
{
public:
    EntryDraft(Tdm &dm, const DocumentKind &kind);

    const DocumentKind &kind() const { return m_kind; }
    EntryLines &lines() { return m_lines; }
    const EntryLines &lines() const { return m_lines; }

    // NewBill: the draft starts over (no partner, discount 1, blank lines)
    // and the header of a new document is returned: today, the default
    // employee (Settings.DefaultEmp) and the default warehouse
    // (Settings.DefaultCK by name; -1 when unset or not found).
    Document startNew();

    // SaveCusInfo: the partner's contact and discount rate. Nothing changes
    // when the partner is not found (false) or cannot be read (failure).
    Result<bool> choosePartner(const QString &code);
    // The partner as chosen; a stored document keeps its own contact, so
    // the form writes that over the partner's after loading it.
    EntryLookups::PartnerInfo &partner() { return m_partner; }
    const EntryLookups::PartnerInfo &partner() const { return m_partner; }
    // The discount a goods line takes when filled (1 without a partner).
    Money partnerDiscount() const { return m_partner.cusPrice; }
    // Back to no partner: discount 1, no contact.
    void forgetPartner();

    // The goods operations (EntryFill) with the partner's discount and the
    // average cost of goods in `warehouse` (-1: none) as reference price.
    EntryFill::Outcome fillFromChooser(const QList<GoodsPick> &picked, int currentRow, const QString &goodsKind,
                                       int warehouse);
    EntryFill::Outcome fillFromScan(const GoodsPick &goods, const QString &goodsKind, int warehouse);

    // What is typed over the defaults a chosen goods brings; blank keeps them.
    struct Typed
    {
        std::optional<Money> qty, price, jk;
        std::optional<QString> note;
    };
    // One goods chosen into row `row` (the grid grows to hold it), then the
    // typed values, then the row's arithmetic: the line a user makes by
    // choosing goods and typing over its cells. Fails with the chooser's
    // warning (the goods already on another row while Settings.SameRec = 0).
    Status enterGoods(int row, const GoodsPick &goods, const Typed &typed, int warehouse);

    // The document to save: `header` (date, person, notes, partner code and
    // name, warehouse, order, discount, settlement type, invoice) completed
    // with the kind, the partner's contact, the operator, the lines with
    // goods and their totals.
    Document document(Document header) const;

    // CheckBill: the kind's rules (DocumentService::check), where an
    // incomplete row is named by its row and column (titles from
    // `columns`). Empty when the document may be saved.
    struct Problem
    {
        QString message;
        QString focus;  // objectName of the control to focus ("strGrid" for a row)
        int row = -1;   // the grid row to mend, -1 for a header control
        EntryField field = EntryField::SpCode;
    };
    std::optional<Problem> check(const Document &doc, bool isNew, const QList<EntryColumn> &columns) const;

    // The stock policy: with Settings.NoOutStock = 1, for a kind that takes
    // goods out, every line over the stock on hand with the question to ask
    // (a "no" abandons the save); else none.
    Result<QList<StockShortage>> stockQuestions(const Document &doc);

private:
    EntryFill::CostLookup costIn(int warehouse) const;

    Tdm &m_dm;
    const DocumentKind &m_kind;
    DocumentService m_service;
    EntryLines m_lines;
    EntryLookups::PartnerInfo m_partner;
};
