#pragma once

#include "SecureStore.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace QKeychain {
class Job;
}

namespace kit {

// The session secrets in the OS secret store (Secret Service, through QtKeychain). The entries
// asked for are loaded once at start and then read from memory; writes and removals change memory
// at once and reach the secret store in the background, in order. There is never a plain-text
// fallback: without a reachable secret store the caller uses a process-only store instead.
class KeychainSecureStore final : public QObject, public SecureStore {
    Q_OBJECT
public:
    static inline const QString serviceName = QStringLiteral("orvane-quil");
    using Loaded = std::function<void(std::shared_ptr<SecureStore>)>;

    // Starts reading the given entries and returns at once. `done` gets the loaded store once
    // every entry has been answered, or nullptr when the secret store refused or cannot be
    // reached. A secret store that hangs may never answer: the caller bounds the wait.
    static void load(const QStringList &keys, Loaded done);

    ~KeychainSecureStore() override;

    [[nodiscard]] std::optional<QString> read(const QString &key) const override;
    void write(const QString &key, const QString &value) override;
    void remove(const QString &key) override;
    void whenSettled(std::function<void()> done) override;
    [[nodiscard]] bool hasPendingChanges() const override { return pendingJobs > 0; }

private:
    explicit KeychainSecureStore(QHash<QString, QString> loaded);
    void track(QKeychain::Job *job);

    QHash<QString, QString> values;
    int pendingJobs = 0;
    QList<std::function<void()>> settled;
};

} // namespace kit
