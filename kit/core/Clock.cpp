/*
 * Wall time comes from the system in UTC, elapsed time from one process-wide monotonic timer, and
 * scheduled callbacks from single-shot Qt timers whose shared flag lets ScheduledCall cancel them.
 */
#include "Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace kit {

namespace {
qint64 monotonicMs() {
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}
} // namespace

SystemClock::SystemClock() : startMs(monotonicMs()) {}

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTimeUtc();
}

qint64 SystemClock::elapsed() const {
    return monotonicMs() - startMs;
}

ScheduledCall SystemClock::schedule(Duration delay, std::function<void()> callback) {
    auto alive = std::make_shared<bool>(true);
    // A negative delay is clamped to 0; the flag is cleared before the callback runs, so it fires
    // at most once.
    QTimer::singleShot(std::max<qint64>(0, delay.count()), QCoreApplication::instance(),
                       [alive, callback = std::move(callback)] {
                           if (!*alive)
                               return;
                           *alive = false;
                           callback();
                       });
    return ScheduledCall(alive);
}

} // namespace kit
