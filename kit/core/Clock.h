#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>

namespace kit {

using Duration = std::chrono::milliseconds;

// Seconds as the screens write them (0.2, 2.0, 0.8) turned into the clock's unit.
[[nodiscard]] constexpr Duration seconds(double s) {
    return Duration(static_cast<Duration::rep>(s * 1000.0 + (s >= 0 ? 0.5 : -0.5)));
}

// A scheduled callback that can be cancelled; cancelling after it ran does nothing.
class ScheduledCall {
public:
    ScheduledCall() = default;
    explicit ScheduledCall(std::shared_ptr<bool> alive) : alive(std::move(alive)) {}
    void cancel() {
        if (alive)
            *alive = false;
    }
    [[nodiscard]] bool isPending() const { return alive && *alive; }

private:
    std::shared_ptr<bool> alive;
};

// Time as every timer and animation sees it: the event loop in the product, a manual clock in
// tests, so that nothing ever has to sleep.
class Clock {
public:
    virtual ~Clock() = default;
    [[nodiscard]] virtual QDateTime now() const = 0;
    // Milliseconds since the clock started; monotonic, for animations.
    [[nodiscard]] virtual qint64 elapsed() const = 0;
    virtual ScheduledCall schedule(Duration delay, std::function<void()> callback) = 0;
};

// The product's clock: Qt's event loop and the system time.
class SystemClock final : public Clock {
public:
    SystemClock();
    [[nodiscard]] QDateTime now() const override;
    [[nodiscard]] qint64 elapsed() const override;
    ScheduledCall schedule(Duration delay, std::function<void()> callback) override;

private:
    qint64 startMs;
};

} // namespace kit
