#pragma once

#include <QHash>
#include <QString>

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
    // Blocks until every write and removal has reached the secret store (tests, shutdown).
    virtual void flush() {}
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

} // namespace kit
