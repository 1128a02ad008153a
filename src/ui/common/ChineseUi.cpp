#include "ui/common/ChineseUi.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Calendars take their month and day names from their locale; the default
// locale stays C for numbers, so each calendar gets Chinese on its own.
class CalendarLocale : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish)
            if (auto *calendar = qobject_cast<QCalendarWidget *>(watched))
                calendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
        return false;
    }
};

} // namespace

namespace ChineseUi {

bool install(QCoreApplication &app)
{
    static bool installed = false;
    if (installed)
        return true;
    auto *translator = new QTranslator(&app);
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), dir)) {
        delete translator;
        return false;
    }
    app.installTranslator(translator);
    app.installEventFilter(new CalendarLocale(&app));
    installed = true;
    return true;
}

} // namespace ChineseUi
