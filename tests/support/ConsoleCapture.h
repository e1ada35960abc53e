#pragma once

// What the code under test prints to the console while one of these lives: tests read it to see
// that a refusal was reported once, that a secret never reached the console, or that a request
// got its reply. Only the lines of the chosen logging categories are kept (every line when none
// is chosen), in the order they came; the others go on to the handler that was installed before,
// so the test's own output still shows. Captures nest like scopes: when one ends, the console goes
// back to the one that was capturing before it.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <atomic>
#include <utility>

class ConsoleCapture final {
public:
    explicit ConsoleCapture(QList<QByteArray> categories = {})
        : categories(std::move(categories)), outer(current.exchange(this)) {
        previous = qInstallMessageHandler(&ConsoleCapture::handle);
    }
    ~ConsoleCapture() {
        qInstallMessageHandler(previous);
        current.store(outer);
    }
    ConsoleCapture(const ConsoleCapture &) = delete;
    ConsoleCapture &operator=(const ConsoleCapture &) = delete;

    // The lines kept so far (a copy: the code under test may print from other threads).
    [[nodiscard]] QStringList lines() const {
        const QMutexLocker lock(&mutex);
        return kept;
    }
    // The lines kept so far that contain `text`, or that start with `start`.
    [[nodiscard]] QStringList linesWith(const QString &text) const { return lines().filter(text); }
    [[nodiscard]] QStringList linesStartingWith(const QString &start) const {
        QStringList found;
        for (const QString &line : lines())
            if (line.startsWith(start))
                found.append(line);
        return found;
    }
    // Everything kept, one line each, for a failure message.
    [[nodiscard]] QString text() const { return lines().join(u'\n'); }
    void clear() {
        const QMutexLocker lock(&mutex);
        kept.clear();
    }

    // The lines printed while `run` runs, for a check that must not see what comes after it.
    template <class Run>
    [[nodiscard]] static QStringList during(Run &&run, QList<QByteArray> categories = {}) {
        const ConsoleCapture capture(std::move(categories));
        std::forward<Run>(run)();
        return capture.lines();
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message) {
        if (ConsoleCapture *self = current.load())
            self->deliver(type, context, message);
    }

    // Kept here, or handed on to the capture that was active before, or past the outermost one
    // to the handler it found.
    void deliver(QtMsgType type, const QMessageLogContext &context, const QString &message) {
        if (wants(context.category)) {
            const QMutexLocker lock(&mutex);
            kept.append(message);
        } else if (outer) {
            outer->deliver(type, context, message);
        } else if (previous) {
            previous(type, context, message);
        }
    }

    [[nodiscard]] bool wants(const char *category) const {
        if (categories.isEmpty())
            return true;
        for (const QByteArray &wanted : categories)
            if (QByteArrayView(category) == wanted)
                return true;
        return false;
    }

    static inline std::atomic<ConsoleCapture *> current = nullptr;

    const QList<QByteArray> categories;
    ConsoleCapture *const outer;
    QtMessageHandler previous = nullptr;
    mutable QMutex mutex;
    QStringList kept;
};
