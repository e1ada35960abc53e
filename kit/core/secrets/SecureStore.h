#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kit {

// The OS secret store, for the session token. Reads are synchronous (the value is kept in memory
// once loaded); writes update memory at once and reach the secret store in the background.
class SecureStore {
public:
    virtual ~SecureStore() = default;
    [[nodiscard]] virtual std::optional<QString> read(const QString &key) const = 0;
    virtual void write(const QString &key, const QString &value) = 0;
    virtual void remove(const QString &key) = 0;
    // Runs `done` once every write and removal made so far has reached the secret store (at once
    // when nothing is pending). Never blocks: the answers come through the event loop.
    // Taken by value: a store with pending changes keeps it until they are confirmed.
    // NOLINTNEXTLINE(performance-unnecessary-value-param)
    virtual void whenSettled(std::function<void()> done) { done(); }
    [[nodiscard]] virtual bool hasPendingChanges() const { return false; }
};

// A secret store that lives in memory only: tests, and the fallback when no OS store is reachable.
class MemorySecureStore final : public SecureStore {
public:
    [[nodiscard]] std::optional<QString> read(const QString &key) const override;
    void write(const QString &key, const QString &value) override;
    void remove(const QString &key) override;

private:
    QHash<QString, QString> values;
};

// The store to use when no OS secret store is reachable: says once on the console that the session
// lasts for this process only.
[[nodiscard]] std::shared_ptr<SecureStore> makeProcessOnlySecureStore();

} // namespace kit
