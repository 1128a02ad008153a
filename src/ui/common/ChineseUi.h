#pragma once

class QCoreApplication;

// Qt's own dialogs and buttons speak Chinese like the rest of the program:
// file dialogs, input boxes, "确定"/"取消" of standard button boxes, the
// context menus of text fields, and calendar pop-ups with Chinese month and
// day names. Numbers keep the program's own formats (the C locale).
namespace ChineseUi {

// Loads Qt's Chinese translations (the Debian package qt6-translations-l10n)
// into the application; false when they are not installed (Qt then shows
// its English texts).
bool install(QCoreApplication &app);

} // namespace ChineseUi
