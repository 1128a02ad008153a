#pragma once

#include <QString>

class QWidget;
class Tdm;

// Opens a stored document in its kind's entry form in view mode, modally;
// the form is freed when it closes. Report rows that list documents or
// their lines use it for "查看"; opening balances ("YS."/"YF.") open their
// dialog.
namespace DocumentView {

// `kindCode` is the kind's header table ("SXCH"); empty: the kind named by
// the number's prefix. False when no entry form shows that kind.
bool open(Tdm &dm, const QString &kindCode, const QString &billCode, QWidget *parent);
// Whether open() has a form for it.
bool canView(const QString &kindCode, const QString &billCode);

} // namespace DocumentView
