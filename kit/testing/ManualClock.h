#pragma once

#include "kit/core/Clock.h"

#include <map>
#include <memory>

namespace kit {

// A clock that moves only when a test says so.
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC));
    [[nodiscard]] QDateTime now() const override;
    [[nodiscard]] qint64 elapsed() const override { return elapsedMs; }
    ScheduledCall schedule(Duration delay, std::function<void()> callback) override;

    // Moves time forward, running every callback that falls due, in order of due time (and of
    // scheduling for equal times), including callbacks scheduled by the callbacks themselves.
    void advance(Duration by);
    [[nodiscard]] int pendingCount() const;

private:
    struct Entry {
        std::shared_ptr<bool> alive;
        std::function<void()> callback;
    };
    QDateTime startTime;
    qint64 elapsedMs = 0;
    quint64 sequence = 0;
    std::multimap<std::pair<qint64, quint64>, Entry> queue;
};

} // namespace kit
