/*
 * Keeps per-token queues of pending notifications guarded by one mutex, with a condition variable
 * that every change notifies. Producers call post, and a stream's worker loops on waitNext. A
 * worker hands an undelivered payload back with putBack, and stop ends all waits. Notifying
 * happens after the lock is released.
 */
#include "PushHub.h"

namespace devserver {

void PushHub::post(const std::string &registrationToken, const std::string &payload) {
    {
        std::lock_guard lock(mutex_);
        auto &queue = queues_[registrationToken];
        queue.push_back(payload);
        // The oldest payloads go first, so after a post the queue holds at most maxQueued.
        while (queue.size() > maxQueued) {
            queue.pop_front();
        }
    }
    changed_.notify_all();
}

void PushHub::putBack(const std::string &registrationToken, const std::string &payload) {
    {
        std::lock_guard lock(mutex_);
        queues_[registrationToken].push_front(payload);
    }
    changed_.notify_all();
}

PushHub::Next PushHub::waitNext(const std::string &registrationToken,
                                std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    const bool woken = changed_.wait_for(lock, timeout, [&] {
        if (stopping_) {
            return true;
        }
        const auto it = queues_.find(registrationToken);
        return it != queues_.end() && !it->second.empty();
    });
    // Stopping wins over queued events, so a backlog cannot hold up a shutdown.
    if (stopping_) {
        return {Next::Kind::Stopping, {}};
    }
    if (!woken) {
        return {Next::Kind::Idle, {}};
    }
    // The predicate held, so the entry exists and is non-empty.
    auto &queue = queues_[registrationToken];
    Next next{Next::Kind::Event, std::move(queue.front())};
    queue.pop_front();
    return next;
}

void PushHub::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
}

} // namespace devserver
