#pragma once

#include "kit/core/net/Transport.h"

#include <QList>

#include <deque>
#include <memory>
#include <optional>

namespace kit::net {

// The test transport: records every request and answers from a queue of canned results, delivered
// later through the event loop like a real reply, never inside send(). A request takes the first
// queued result when it is sent, or, if none was queued yet, when its result is delivered. A
// request still without one then fails the running test (and is answered with a transport
// failure), so a screen cannot pass on an answer the test never chose. A test waits with
// QTRY_COMPARE / processEvents, or calls deliverAll(). With autoDeliver off, a test can also
// answer the held requests one by one in an order of its choosing, as the network may: a later
// request answered before an earlier one.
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
    // False: results wait until deliverAll() (to look at a screen while its request is pending).
    bool autoDeliver = true;

    [[nodiscard]] const QList<Request> &requests() const { return recorded; }
    [[nodiscard]] Request lastRequest() const; // an empty Request when none was sent
    [[nodiscard]] int pendingCount() const;
    // Delivers every pending result now, including results of requests sent by the completions.
    void deliverAll();
    // Answers the request at `index` of requests() now, with `result` in place of any result it
    // took from the queue. Fails the running test when that request is not waiting for an answer
    // (answered already, or sent before the last clear()).
    void answer(qsizetype index, Result result);
    void clear(); // forgets recorded requests and canned results; pending deliveries stay

private:
    struct Pending {
        quint64 id;
        qsizetype index; // in `recorded`; -1 once clear() has forgotten the request
        std::optional<Result> result;
        QByteArray what; // method and URL, for the failure message
        Completion completion;
    };
    struct State {
        std::deque<Pending> pending;
        std::deque<Result> queue;
        bool deliver(quint64 id);
    };
    QList<Request> recorded;
    std::shared_ptr<State> state;
    quint64 nextId = 1;
};

} // namespace kit::net
