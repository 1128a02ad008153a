#pragma once

#include <QString>

class QWidget;
class Tdm;

// Opens a document in view mode by its number: the entry form or dialog of
// the kind its prefix names ("SX", "ST", "JH", "TH", the opening balances
// "YS" and "YF"). Report rows that list these documents use it for "查看".
namespace BillViewer {

// Whether a document of this number can be viewed.
bool canView(const QString &billCode);
// Shows the document modally; false when its prefix names no form.
bool view(Tdm &dm, const QString &billCode, QWidget *parent);

} // namespace BillViewer
