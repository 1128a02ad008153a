#include "domain/money/CashBill.h"

#include "core/Settings.h"
#include "domain/documents/Document.h"
#include "domain/money/CashRules.h"
#include "domain/money/MoneyText.h"

bool CashBill::isIncome() const
{
    // Only SRDJ, compared case-insensitively, counts as income; a null kind or any other code is
    // treated as expense.
    return kind && kind->code.compare(QLatin1String("SRDJ"), Qt::CaseInsensitive) == 0;
}

Money CashBill::total(const Settings &settings) const
{
    Money sum;
    for (const Line &line : lines)
        if (line.filled())
            sum += settings.moneyFormat().round(MoneyText::amount(line.amount).value_or(Money()));
    return sum;
}

Document CashBill::toDocument(const Settings &settings) const
{
    Document doc;
    doc.kind = kind;
    doc.billCode = billCode.trimmed();
    doc.dDate = dDate;
    doc.person = person.trimmed();
    doc.notes = {note.trimmed(), remark.trimmed()};
    doc.extra.insert(QStringLiteral("BankID"), bankId);
    doc.extra.insert(QStringLiteral("BankName"), bankName.trimmed());
    doc.extra.insert(QStringLiteral("BankCode"), bankCode.trimmed());
    // sh counts every grid row, filled or not, so a line with no SH of its own keeps its grid
    // position: the third row gets 3 even when the empty second row is skipped.
    int sh = 0;
    for (const Line &line : lines) {
        ++sh;
        if (!line.filled())
            continue;
        DocumentLine l;
        l.sh = line.sh > 0 ? line.sh : sh;
        // A cell that does not parse is stored as 0 here; check() refuses such cells before any
        // save.
        const Money amount = settings.moneyFormat().round(MoneyText::amount(line.amount).value_or(Money()));
        l.extra.insert(QStringLiteral("FeeName"), line.feeName.trimmed());
        l.extra.insert(QStringLiteral("FeeMoney"), amount.toVariant());
        l.extra.insert(QStringLiteral("FeeNote"), line.note.trimmed());
        doc.lines.append(l);
    }
    // The total comes from the stored lines, not from total(), so billMoney always equals what
    // CashRules::linesTotal sums at audit time.
    doc.billMoney = CashRules::linesTotal(doc);
    return doc;
}

CashBill CashBill::fromDocument(const Document &doc)
{
    CashBill b;
    b.kind = doc.kind;
    b.billCode = doc.billCode;
    b.dDate = doc.dDate;
    b.person = doc.person;
    b.note = doc.notes.value(0);
    b.remark = doc.notes.value(1);
    // bankOf gives -1 when BankID is missing or not an integer, which check() refuses.
    b.bankId = CashRules::bankOf(doc);
    b.bankName = extraValue(doc.extra, QStringLiteral("BankName")).toString().trimmed();
    b.bankCode = extraValue(doc.extra, QStringLiteral("BankCode")).toString().trimmed();
    // Stored amounts go back to text so that the form again holds every line's amount as typed.
    for (const DocumentLine &l : doc.lines)
        b.lines.append({l.sh, extraValue(l.extra, QStringLiteral("FeeName")).toString().trimmed(),
                        Money::fromVariant(extraValue(l.extra, QStringLiteral("FeeMoney"))).toString(-1),
                        extraValue(l.extra, QStringLiteral("FeeNote")).toString().trimmed()});
    return b;
}
