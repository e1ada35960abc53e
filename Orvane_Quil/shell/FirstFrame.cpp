#include "FirstFrame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWindow>

namespace {

void queue(std::function<void()> work) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

// Lets the window handle its first expose (which paints and flushes it) before queueing the work.
class FirstFrameWatch final : public QObject {
public:
    FirstFrameWatch(QWindow *window, std::function<void()> work)
        : QObject(window), work(std::move(work)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::Expose || !static_cast<QWindow *>(watched)->isExposed())
            return false;
        watched->removeEventFilter(this);
        // The event filter runs before the window sees the event; queued work runs after it.
        queue(std::move(work));
        deleteLater();
        return false;
    }

private:
    std::function<void()> work;
};

} // namespace

void afterFirstFrame(QWindow *window, std::function<void()> work) {
    if (!window || window->isExposed()) {
        queue(std::move(work));
        return;
    }
    window->installEventFilter(new FirstFrameWatch(window, std::move(work)));
}
