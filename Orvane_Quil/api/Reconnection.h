#pragma once

#include "kit/core/Timer.h"

#include <QObject>

#include <functional>

// Tries a request again while the network is away: at once when the desktop's network
// information says the network is back (where it has a backend), and otherwise after a wait on
// the kit's clock that doubles from firstWait to lastWait, so that a backend that comes back is
// noticed without a restart. The owner stops it once an answer came.
class Reconnection final : public QObject {
    Q_OBJECT

public:
    static constexpr kit::Duration firstWait = std::chrono::seconds(2);
    static constexpr kit::Duration lastWait = std::chrono::seconds(60);

    explicit Reconnection(QObject *parent = nullptr);
    ~Reconnection() override;
    Q_DISABLE_COPY_MOVE(Reconnection)

    // Calls `attempt` at the next try; a running wait goes on (a failed try calls this again and
    // the wait doubles). The attempt is made once per call.
    void retry(std::function<void()> attempt);
    // An answer came: the waits start from firstWait again.
    void stop();
    [[nodiscard]] bool isWaiting() const { return timer.isValid(); }

private:
    void attemptNow();

    kit::Timer timer;
    kit::Duration wait = firstWait;
    std::function<void()> pending;
    bool watching = false;
};
