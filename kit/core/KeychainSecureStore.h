#pragma once

#include "SecureStore.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace kit {

// The session secrets in the OS secret store (the desktop's Secret Service, spoken to directly over
// D-Bus). The entries asked for are loaded once at start and then read from memory; writes and
// removals change memory at once and reach the secret store in the background, in order. There is
// never a plain-text fallback: without a reachable secret store the caller uses a process-only
// store instead.
// Entries are kept in the form earlier versions of the app (which went through QtKeychain) wrote
// them, so that either version finds what the other one stored.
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
    [[nodiscard]] bool hasPendingChanges() const override;

private:
    struct Loading;
    struct Changes;
    KeychainSecureStore(QHash<QString, QString> loaded, const QString &session);

    QHash<QString, QString> values;
    // Outlives the store: changes already made still reach the secret store after it is gone.
    std::shared_ptr<Changes> changes;
};

} // namespace kit
