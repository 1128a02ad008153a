// Receipts: the receipt form with a delivery (less its discount) and a
// return chosen, and the receipt list with its lines.
#include "Shots.h"

#include "TestSql.h"

#include "data/Tdm.h"
#include "domain/documents/DocumentService.h"
#include "domain/documents/OpenBalance.h"
#include "ui/documents/DocKindInclude.h"
#include "ui/documents/EntryGrid.h"
#include "ui/documents/SettlementLinesModel.h"
#include "ui/documents/TfrmSXSK.h"
#include "ui/documents/TfrmSXSKBill.h"

#include <QLineEdit>
#include <QSqlQuery>

using TestSql::exec;

namespace {

// Saves and audits a one-line document of `kind` for partner K00001 in warehouse 1, with
// `discount` as the money not collected. It returns the bill code, or an empty string when the
// save or the audit fails.
QString trade(Tdm &dm, const char *kind, const QString &goods, int qty, int price, int discount)
{
    Document d;
    d.kind = DocumentKinds::find(QString::fromLatin1(kind));
    d.dDate = QDate::currentDate();
    d.person = QStringLiteral("张三");
    d.unitCode = QStringLiteral("K00001");
    d.theUnit = QStringLiteral("东方商贸");
    d.ckId = 1;
    d.notGetMoney = Money::fromInt(discount);
    DocumentLine l;
    l.sh = 1;
    l.spCode = goods;
    l.spName = QStringLiteral("红色水笔");
    l.spQty = Money::fromInt(qty);
    l.spPrice = l.jkPrice = Money::fromInt(price);
    l.jk = Money::fromInt(1);
    // Line money is qty × price, so the sale of 10 at 100 comes to 1000, less the 50 discount.
    l.spMoney = Money::fromInt(qty * price);
    d.lines = {l};
    const SaveAuditResult r = DocumentService(dm).saveNewAndAudit(d);
    return r.save.ok() && r.audit.ok() ? d.billCode : QString();
}

} // namespace

void shootSettlements(Shots &shots)
{
    auto set = shots.accountSet();
    if (!set)
        return;
    Tdm &dm = set->dm();
    // The goods cost 8 and sell for 100, and the partner starts with YsMoney 120.
    exec(dm, QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, SpDw, SpPrice, SpOutPrice) VALUES ('S00001', '红色水笔', '支', 8, 100)"));
    exec(dm, QStringLiteral("INSERT INTO ZlCustom (CusCode, CusName, CusType, YsMoney, YfMoney) VALUES ('K00001', '东方商贸', '客户', 120, 0)"));
    exec(dm, QStringLiteral("INSERT INTO ZlBank (BankCode, BankName, BankInitMoney, BankMoney) VALUES ('6222 0202 1234', '工商银行', 0, 0)"));
    dm.appState().OperatorName = QStringLiteral("测试员");
    dm.appState().OperatorCode = QStringLiteral("admin");
    dm.settings().MoneySet = QStringLiteral("0.00");
    dm.settings().DefaultEmp = QStringLiteral("张三");
    // A purchase of 50 at 8, a sale of 10 at 100 less 50, and a return of 1 at 100, in that order;
    // || stops at the first failure.
    if (trade(dm, "CKJH", QStringLiteral("S00001"), 50, 8, 0).isEmpty()
        || trade(dm, "SXCH", QStringLiteral("S00001"), 10, 100, 50).isEmpty()
        || trade(dm, "SXTH", QStringLiteral("S00001"), 1, 100, 0).isEmpty()) {
        shots.fail(QStringLiteral("receipt-entry: sample documents"));
        return;
    }
    QSqlQuery q = dm.query();
    // bank stays -1 when the bank row is not found, and that is what fillBanks receives.
    int bank = -1;
    if (q.exec(QStringLiteral("SELECT iID FROM ZlBank WHERE BankName = '工商银行'")) && q.next())
        bank = q.value(0).toInt();
    TfrmSXSKBill form(dm);
    if (!form.prepareAdd()) {
        shots.fail(QStringLiteral("receipt-entry"));
        return;
    }
    form.show();
    form.setPartner(QStringLiteral("K00001"));
    form.fillBanks(bank);
    form.edtRemark->setText(QStringLiteral("收回货款"));
    // Fetches the open documents of partner K00001 on the OUT side. When the lookup fails, the
    // form gets an empty list.
    auto open = OpenBalance::list(dm, {QStringLiteral("OUT"), QStringLiteral("K00001"), {}, {}});
    form.strGrid->setCurrentIndex(form.settlementModel()->index(0, 1));
    form.fillChosen(open ? open.value() : QList<OpenBalance::OpenDocument>{});
    // The current cell is set again after fillChosen, so the picture shows row 0, column 1 as
    // current.
    form.strGrid->setCurrentIndex(form.settlementModel()->index(0, 1));
    Shots::settle(100);
    shots.save(&form, QStringLiteral("receipt-entry.png"));
}
