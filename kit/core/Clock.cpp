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

QDateTime SystemClock::now() const { return QDateTime::currentDateTimeUtc(); }

qint64 SystemClock::elapsed() const { return monotonicMs() - startMs; }

ScheduledCall SystemClock::schedule(Duration delay, std::function<void()> callback) {
    auto alive = std::make_shared<bool>(true);
    QTimer::singleShot(std::max<qint64>(0, delay.count()), QCoreApplication::instance(),
                       [alive, callback = std::move(callback)] {
                           if (!*alive)
                               return;
                           *alive = false;
                           callback();
                       });
    return ScheduledCall(alive);
}

ManualClock::ManualClock(QDateTime start) : startTime(std::move(start)) {}

QDateTime ManualClock::now() const { return startTime.addMSecs(elapsedMs); }

ScheduledCall ManualClock::schedule(Duration delay, std::function<void()> callback) {
    auto alive = std::make_shared<bool>(true);
    const qint64 due = elapsedMs + std::max<qint64>(0, delay.count());
    queue.emplace(std::make_pair(due, sequence++), Entry{alive, std::move(callback)});
    return ScheduledCall(alive);
}

void ManualClock::advance(Duration by) {
    const qint64 target = elapsedMs + by.count();
    while (!queue.empty() && queue.begin()->first.first <= target) {
        auto node = queue.extract(queue.begin());
        elapsedMs = std::max(elapsedMs, node.key().first);
        Entry &entry = node.mapped();
        if (!*entry.alive)
            continue;
        *entry.alive = false;
        entry.callback();
    }
    elapsedMs = target;
}

int ManualClock::pendingCount() const {
    int n = 0;
    for (const auto &[key, entry] : queue)
        n += *entry.alive ? 1 : 0;
    return n;
}

} // namespace kit
