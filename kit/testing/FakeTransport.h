#pragma once

#include "kit/core/net/Transport.h"

#include <QList>

#include <deque>
#include <memory>

namespace kit::net {

// The test transport: records every request and answers from a queue of canned results (or the
// default result), delivered later through the event loop like a real reply, never inside send().
// A test waits with QTRY_COMPARE / processEvents, or calls deliverAll().
class FakeTransport final : public Transport {
public:
    FakeTransport();
    ~FakeTransport() override;
    FakeTransport(const FakeTransport &) = delete;
    FakeTransport &operator=(const FakeTransport &) = delete;

    void send(const Request &request, Completion completion) override;

    // The next request is answered with this result (first in, first out).
    void enqueue(Result result);
    void respondJson(int statusCode, const QByteArray &body);
    void respondFailure(const QString &description);
    // Answers every request once the queue is empty.
    Result defaultResult = Reply{200, QByteArrayLiteral("{}"), {}};
    // False: results wait until deliverAll() (to look at a screen while its request is pending).
    bool autoDeliver = true;

    [[nodiscard]] const QList<Request> &requests() const { return recorded; }
    [[nodiscard]] Request lastRequest() const; // an empty Request when none was sent
    [[nodiscard]] int pendingCount() const;
    // Delivers every pending result now, including results of requests sent by the completions.
    void deliverAll();
    void clear(); // forgets recorded requests and canned results; pending deliveries stay

private:
    struct Pending {
        quint64 id;
        Result result;
        Completion completion;
    };
    struct State {
        std::deque<Pending> pending;
        bool deliver(quint64 id);
    };
    QList<Request> recorded;
    std::deque<Result> queue;
    std::shared_ptr<State> state;
    quint64 nextId = 1;
};

} // namespace kit::net
