#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace devserver {

// Pending notifications per push registration token, handed to the event streams.
//
// A notification for a device whose stream is not connected waits in its queue (bounded), so a
// client that reconnects after a network blip still gets it.
class PushHub {
public:
    struct Next {
        enum class Kind { Event, Idle, Stopping } kind = Kind::Idle;
        std::string payload;
    };

    void post(const std::string &registrationToken, const std::string &payload);
    // Waits up to `timeout` for the next notification of the token.
    Next waitNext(const std::string &registrationToken, std::chrono::milliseconds timeout);
    // Gives a notification back after its stream failed to write it.
    void putBack(const std::string &registrationToken, const std::string &payload);
    // Wakes every waiting stream so the server can shut down.
    void stop();

private:
    static constexpr std::size_t maxQueued = 100;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, std::deque<std::string>> queues_;
    bool stopping_ = false;
};

} // namespace devserver
