/*
 * When ORVANE_STARTUP_TRACE is set, watchCategoriesDrawn observes the categories-shown
 * notification for the window, and the first one arms a RepaintProbe and requests an update. The
 * probe removes itself, hands that repaint request to the window, notes "categories" in the
 * start-up trace and deletes itself later, returning true so the request is not handled twice.
 */
#include "CategoriesTrace.h"

#include "StartupTrace.h"
#include "api/KeptCatalogue.h"

#include "kit/core/Environment.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace {

// Lets the window handle its next repaint request (the widgets are painted and flushed before it
// returns) and notes the moment after it.
class RepaintProbe final : public QObject {
public:
    explicit RepaintProbe(QWidget *window) : QObject(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::UpdateRequest)
            return false;
        watched->removeEventFilter(this);
        watched->event(event);
        StartupTrace::note("categories");
        deleteLater();
        return true;
    }
};

} // namespace

void watchCategoriesDrawn(QWidget *window) {
    if (qgetenv("ORVANE_STARTUP_TRACE").isEmpty() || window == nullptr)
        return;
    // The observer's copies share this flag, so only the first notification arms a probe; the
    // QPointer skips a window that is already destroyed.
    auto noted = std::make_shared<bool>(false);
    QPointer<QWidget> target(window);
    kit::env().notificationCenter->addObserver(
        window, KeptCatalogue::categoriesShownNotification, [noted, target](const QVariantMap &) {
            if (*noted || !target)
                return;
            *noted = true;
            target->installEventFilter(new RepaintProbe(target));
            target->update();
        });
}
