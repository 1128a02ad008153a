/*
 * Defines the list pages of the four warehouse kinds. Each page gives TfrmTradeDataManager its
 * kind and a factory that creates the matching entry form.
 */
#include "ui/documents/StockListPages.h"

#include "ui/documents/StockBillForms.h"

namespace {

const DocumentKind &stockKind(const char *code) { return *DocumentKinds::find(QLatin1String(code)); }

template <typename Form>
TfrmTradeDataManager::FormFactory form()
{
    // The lambda captures nothing; each call creates a new Form with the given data module and
    // parent.
    return [](Tdm &d, QWidget *p) -> TfrmBaseBillInput * { return new Form(d, p); };
}

} // namespace

TfrmSPRK::TfrmSPRK(Tdm &dm, QWidget *parent) : TfrmTradeDataManager(dm, stockKind("SPRK"), form<TfrmSPRKBill>(), parent) {}
TfrmSPCK::TfrmSPCK(Tdm &dm, QWidget *parent) : TfrmTradeDataManager(dm, stockKind("SPCK"), form<TfrmSPCKBill>(), parent) {}
TfrmKCPD::TfrmKCPD(Tdm &dm, QWidget *parent) : TfrmTradeDataManager(dm, stockKind("KCPD"), form<TfrmKCPDBill>(), parent) {}
TfrmCKDB::TfrmCKDB(Tdm &dm, QWidget *parent) : TfrmTradeDataManager(dm, stockKind("CKDB"), form<TfrmCKDBBill>(), parent) {}
