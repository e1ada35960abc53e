/*
 * Keeps time as milliseconds past a fixed start and runs scheduled callbacks only inside
 * advance(), ordered by due time and then by sequence number. Each entry shares an alive flag with
 * the returned ScheduledCall; it is cleared when the callback runs.
 */
#include "ManualClock.h"

namespace kit {

ManualClock::ManualClock(QDateTime start) : startTime(std::move(start)) {}

QDateTime ManualClock::now() const {
    return startTime.addMSecs(elapsedMs);
}

ScheduledCall ManualClock::schedule(Duration delay, std::function<void()> callback) {
    auto alive = std::make_shared<bool>(true);
    // Negative delays are clamped to zero, so they fall due at the current time.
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
        // Entries whose flag is already cleared are removed without running.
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
