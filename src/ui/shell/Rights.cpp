/*
 * Applies the signed-in operator's rights to the menu bar and to pages by objectName. MenuPop
 * reads the menu rights from RightsService once and sets the enabled state of every named
 * second-level menu item. ModuleIfTrue disables a page's denied widgets and actions and marks them
 * with a property. For widgets a DenyKeeper event filter, and for actions a changed-signal
 * handler, disable them again whenever the page re-enables them. isDeniedByRights reads that mark.
 */
#include "ui/shell/Rights.h"

#include "data/Tdm.h"
#include "domain/operators/RightsService.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace {

const char *const DeniedProperty = "qhDeniedByRights";

// Keeps a denied widget disabled whatever the page does with it later.
class DenyKeeper : public QObject
{
public:
    using QObject::QObject;

protected:
    // EnabledChange arrives after the state has changed, so the re-disable is queued to run after
    // the page's setEnabled call has returned. Returning false lets the event go on.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::EnabledChange) {
            auto *w = qobject_cast<QWidget *>(watched);
            if (w && w->property(DeniedProperty).toBool() && w->isEnabled())
                QMetaObject::invokeMethod(w, [w] { w->setEnabled(false); }, Qt::QueuedConnection);
        }
        return false;
    }
};

// One keeper per page, found by objectName among its direct children, so calls on every show reuse
// it.
DenyKeeper *keeperFor(QWidget *page)
{
    auto *keeper = page->findChild<DenyKeeper *>(QStringLiteral("qhDenyKeeper"), Qt::FindDirectChildrenOnly);
    if (!keeper) {
        keeper = new DenyKeeper(page);
        keeper->setObjectName(QStringLiteral("qhDenyKeeper"));
    }
    return keeper;
}

} // namespace

void MenuPop(Tdm &dm, QMenuBar *menuBar, const std::function<bool(const QString &)> &exists)
{
    const RightsService::MenuRights rights = RightsService(dm).menuRights(dm.appState().OperatorCode);
    for (QAction *top : menuBar->actions()) {
        QMenu *menu = top->menu();
        if (!menu)
            continue;
        for (QAction *item : menu->actions()) {
            if (item->isSeparator() || item->objectName().isEmpty())
                continue;
            const QString name = item->objectName();
            // Enabled only when rights allow the item and, if `exists` is given, the item has a
            // function. A null `exists` checks rights alone.
            item->setEnabled(rights.allows(name) && (!exists || exists(name)));
        }
    }
}

void ModuleIfTrue(Tdm &dm, const QString &parentName, QWidget *page)
{
    // The operator code "admin" (trimmed) gets no page restrictions, and so does a parent with no
    // rights rows.
    if (!page || dm.appState().OperatorCode.trimmed() == QLatin1String("admin"))
        return;
    const QHash<QString, bool> rights = RightsService(dm).pageRights(dm.appState().OperatorCode, parentName);
    if (rights.isEmpty())
        return;
    auto denied = [&rights](const QObject *o) {
        const QString name = o->objectName().toLower();
        // Names absent from the rights table are allowed; only an explicit false denies.
        return !name.isEmpty() && rights.contains(name) && !rights.value(name);
    };
    DenyKeeper *keeper = nullptr;
    for (QWidget *w : page->findChildren<QWidget *>()) {
        if (!denied(w))
            continue;
        w->setProperty(DeniedProperty, true);
        w->setEnabled(false);
        if (!keeper)
            keeper = keeperFor(page);
        w->installEventFilter(keeper);
    }
    for (QAction *a : page->findChildren<QAction *>()) {
        if (!denied(a))
            continue;
        a->setEnabled(false);
        // Actions get no event filter. The property guard makes sure the changed handler is
        // connected only once per action across repeated calls.
        if (a->property(DeniedProperty).toBool())
            continue;
        a->setProperty(DeniedProperty, true);
        QObject::connect(a, &QAction::changed, a, [a] {
            if (a->isEnabled())
                a->setEnabled(false);
        });
    }
}

bool isDeniedByRights(const QObject *control)
{
    return control && control->property(DeniedProperty).toBool();
}
