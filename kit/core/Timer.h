#pragma once

#include "Clock.h"

#include <functional>

namespace kit {

// A one-shot or repeating timer on the environment's clock.
class Timer final {
public:
    Timer() = default;
    ~Timer() { invalidate(); }
    Timer(const Timer &) = delete;
    Timer &operator=(const Timer &) = delete;

    // Starts (or restarts) the timer; a running timer is cancelled first.
    void start(Duration interval, bool repeats, std::function<void()> callback);
    void invalidate();
    [[nodiscard]] bool isValid() const { return pending.isPending(); }

private:
    void arm();
    Duration interval{};
    bool repeats = false;
    std::function<void()> callback;
    ScheduledCall pending;
};

} // namespace kit
