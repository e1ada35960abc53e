#include "FakeTransport.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace kit::net {

FakeTransport::FakeTransport() : state(std::make_shared<State>()) {}

FakeTransport::~FakeTransport() = default;

bool FakeTransport::State::deliver(quint64 id) {
    const auto it =
        std::find_if(pending.begin(), pending.end(), [id](const Pending &p) { return p.id == id; });
    if (it == pending.end())
        return false;
    Pending entry = std::move(*it);
    pending.erase(it);
    entry.completion(entry.result);
    return true;
}

void FakeTransport::send(const Request &request, Completion completion) {
    recorded.append(request);
    Result result = defaultResult;
    if (!queue.empty()) {
        result = std::move(queue.front());
        queue.pop_front();
    }
    const quint64 id = nextId++;
    state->pending.push_back(Pending{id, std::move(result), std::move(completion)});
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
    queue.push_back(std::move(result));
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

void FakeTransport::deliverAll() {
    // Keeps the state alive even if a completion destroys this transport.
    auto keep = state;
    while (!keep->pending.empty())
        keep->deliver(keep->pending.front().id);
}

void FakeTransport::clear() {
    recorded.clear();
    queue.clear();
}

} // namespace kit::net
