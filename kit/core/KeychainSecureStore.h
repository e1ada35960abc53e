#pragma once

#include "SecureStore.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

namespace QKeychain {
class Job;
}

namespace kit {

// The session secrets in the OS secret store (Secret Service, through QtKeychain). The entries
// asked for are loaded once at start and then read from memory; writes and removals change memory
// at once and reach the secret store in the background, in order. There is never a plain-text
// fallback: without a reachable secret store, open() hands out a process-only store instead.
class KeychainSecureStore final : public QObject, public SecureStore {
    Q_OBJECT
public:
    static inline const QString serviceName = QStringLiteral("orvane-quil");

    // Loads the given entries, waiting up to `timeout` for the secret store. When it cannot be
    // reached, returns a MemorySecureStore and says once on the console that the session lasts for
    // this process only.
    [[nodiscard]] static std::shared_ptr<SecureStore>
    open(const QStringList &keys, std::chrono::milliseconds timeout = std::chrono::seconds(10));

    ~KeychainSecureStore() override;

    [[nodiscard]] std::optional<QString> read(const QString &key) const override;
    void write(const QString &key, const QString &value) override;
    void remove(const QString &key) override;
    void flush() override;

private:
    explicit KeychainSecureStore(QHash<QString, QString> loaded);
    void track(QKeychain::Job *job);

    QHash<QString, QString> values;
    int pendingJobs = 0;
};

} // namespace kit
