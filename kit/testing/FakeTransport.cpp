/*
 * Records each request, pairs it with a canned result and hands that to its completion later,
 * through the event loop or on demand. Pending entries and the result queue live in a shared
 * State. The queued delivery holds only a weak pointer to it, so a delivery arriving after the
 * transport is destroyed does nothing. Each request gets an id for delivery and an index into the
 * recorded list for answer().
 */
#include "FakeTransport.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTest>

namespace kit::net {

FakeTransport::FakeTransport() : state(std::make_shared<State>()) {}

FakeTransport::~FakeTransport() = default;

// The entry is removed before its completion runs, so a completion that sends again or delivers
// the rest never sees it twice; an id already delivered returns false.
bool FakeTransport::State::deliver(quint64 id) {
    const auto it =
        std::find_if(pending.begin(), pending.end(), [id](const Pending &p) { return p.id == id; });
    if (it == pending.end())
        return false;
    Pending entry = std::move(*it);
    pending.erase(it);
    // A request sent while the queue was empty takes the first result queued since.
    if (!entry.result && !queue.empty()) {
        entry.result = std::move(queue.front());
        queue.pop_front();
    }
    if (!entry.result) {
        const QByteArray message = "FakeTransport: no result queued for " + entry.what;
        // After marking the test failed it still answers, so the screen's completion runs instead
        // of waiting forever.
        QTest::qFail(message.constData(), __FILE__, __LINE__);
        entry.result = TransportFailure{QStringLiteral("no result queued for this request")};
    }
    entry.completion(*entry.result);
    return true;
}

void FakeTransport::send(const Request &request, Completion completion) {
    recorded.append(request);
    std::optional<Result> result;
    if (!state->queue.empty()) {
        result = std::move(state->queue.front());
        state->queue.pop_front();
    }
    // Ids start at 1 and only grow, so an old id cannot reach a newer request.
    const quint64 id = nextId++;
    // The index is recorded.size() - 1: the third request sent gets index 2, its position in
    // requests().
    state->pending.push_back(Pending{id, recorded.size() - 1, std::move(result),
                                     request.method + ' ' + request.url.toEncoded(),
                                     std::move(completion)});
    if (!autoDeliver)
        return;
    std::weak_ptr<State> weak = state;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak, id] {
            if (auto alive = weak.lock())
                alive->deliver(id);
        },
        Qt::QueuedConnection);
}

void FakeTransport::enqueue(Result result) {
    state->queue.push_back(std::move(result));
}

void FakeTransport::respondJson(int statusCode, const QByteArray &body) {
    enqueue(Reply{statusCode,
                  body,
                  {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}}});
}

void FakeTransport::respondFailure(const QString &description) {
    enqueue(TransportFailure{description});
}

Request FakeTransport::lastRequest() const {
    return recorded.isEmpty() ? Request{} : recorded.last();
}

int FakeTransport::pendingCount() const {
    return static_cast<int>(state->pending.size());
}

// Each deliver() removes the front entry; completions may append new ones, which this loop then
// delivers too.
void FakeTransport::deliverAll() {
    // Keeps the state alive even if a completion destroys this transport.
    auto keep = state;
    while (!keep->pending.empty())
        keep->deliver(keep->pending.front().id);
}

void FakeTransport::answer(qsizetype index, Result result) {
    const auto it = std::find_if(state->pending.begin(), state->pending.end(),
                                 [index](const Pending &p) { return p.index == index; });
    if (it == state->pending.end()) {
        const QByteArray message =
            "FakeTransport: request " + QByteArray::number(index) + " is not waiting for an answer";
        QTest::qFail(message.constData(), __FILE__, __LINE__);
        return;
    }
    // The given result replaces any result taken from the queue at send time.
    it->result = std::move(result);
    // Keeps the state alive even if the completion destroys this transport.
    auto keep = state;
    keep->deliver(it->id);
}

void FakeTransport::clear() {
    recorded.clear();
    state->queue.clear();
    // The entries stay pending, but their old indexes would point into the new recorded list; -1
    // keeps answer() from finding them by a fresh request's index.
    for (Pending &waiting : state->pending)
        waiting.index = -1;
}

} // namespace kit::net
