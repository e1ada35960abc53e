#include "StartupTrace.h"

#include <QByteArray>
#include <QEvent>
#include <QExposeEvent>
#include <QObject>
#include <QWindow>

#include <cstdio>
#include <ctime>

namespace StartupTrace {

namespace {

long long monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

void append(const QByteArray &path, const char *moment, long long at) {
    if (std::FILE *file = std::fopen(path.constData(), "a")) {
        std::fprintf(file, "%s %lld\n", moment, at);
        std::fclose(file);
    }
}

// The first expose of a widget window repaints and flushes it before the event returns, so the
// filter lets the window handle that event itself and notes the moment after it.
class Probe final : public QObject {
public:
    Probe(QByteArray path, QWindow *window) : QObject(window), path(std::move(path)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::Expose || !static_cast<QWindow *>(watched)->isExposed())
            return false;
        append(path, "exposed", monotonicNanoseconds());
        watched->removeEventFilter(this);
        static_cast<QObject *>(watched)->event(event);
        append(path, "painted", monotonicNanoseconds());
        deleteLater();
        return true;
    }

private:
    QByteArray path;
};

} // namespace

void note(const char *moment) {
    const QByteArray path = qgetenv("ORVANE_STARTUP_TRACE");
    if (!path.isEmpty())
        append(path, moment, monotonicNanoseconds());
}

void watch(QWindow *window) {
    const QByteArray path = qgetenv("ORVANE_STARTUP_TRACE");
    if (path.isEmpty() || window == nullptr)
        return;
    window->installEventFilter(new Probe(path, window));
}

} // namespace StartupTrace
