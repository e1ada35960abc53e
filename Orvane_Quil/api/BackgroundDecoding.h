#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <utility>

// Replies at least this large are decoded on a worker thread: 10,000 benefits take long enough to
// stall the spinner and scrolling. Smaller ones decode inline, where a thread hop would cost more
// than the work.
inline constexpr qsizetype backgroundDecodingThreshold = qsizetype{1024} * 1024;

// Runs `decode` on the body and hands its result to `apply` on the main thread, unless `owner`
// has gone by then (a screen closed while its reply decoded). A small body is decoded and applied
// before this returns; a large one on the global thread pool, applied later from the event loop.
// `decode` must not touch `owner` or anything of the main thread.
template <typename Result>
void decodeReply(QObject *owner, const QByteArray &body,
                 std::function<Result(const QByteArray &)> decode,
                 std::function<void(Result)> apply,
                 qsizetype threshold = backgroundDecodingThreshold) {
    if (body.size() < threshold) {
        apply(decode(body));
        return;
    }
    QPointer<QObject> guard(owner);
    QThreadPool::globalInstance()->start(
        [guard, body, decode = std::move(decode), apply = std::move(apply)]() mutable {
            auto result = std::make_shared<Result>(decode(body));
            // The application object lives on the main thread and outlives every screen; the
            // owner's pointer is only read there.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard, result, apply = std::move(apply)] {
                    if (guard)
                        apply(std::move(*result));
                },
                Qt::QueuedConnection);
        });
}
