#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class QSettings;

namespace kit {

// The per-application key/value store. A string read of a missing key yields no value, a Boolean
// read of a missing key yields false; writes are visible at once and reach the disk at once.
class UserDefaults {
public:
    virtual ~UserDefaults() = default;
    [[nodiscard]] virtual std::optional<QVariant> value(const QString &key) const = 0;
    virtual void setValue(const QString &key, const QVariant &value) = 0;
    virtual void removeObject(const QString &key) = 0;

    [[nodiscard]] std::optional<QString> string(const QString &key) const;
    [[nodiscard]] bool boolValue(const QString &key) const;
    [[nodiscard]] std::optional<double> doubleValue(const QString &key) const;
    void set(const QString &key, const QString &text) { setValue(key, text); }
    void setBool(const QString &key, bool flag) { setValue(key, flag); }
    void setDouble(const QString &key, double number) { setValue(key, number); }
};

// The product's store: an INI file readable by the owner only, written through on every change.
class SettingsUserDefaults final : public UserDefaults {
public:
    explicit SettingsUserDefaults(const QString &filePath);
    ~SettingsUserDefaults() override;
    [[nodiscard]] std::optional<QVariant> value(const QString &key) const override;
    void setValue(const QString &key, const QVariant &value) override;
    void removeObject(const QString &key) override;
    [[nodiscard]] QString filePath() const;

private:
    void writeThrough();
    std::unique_ptr<QSettings> settings;
};

// A store that lives in memory only: the stand-in until the product installs its store, and tests.
class MemoryUserDefaults final : public UserDefaults {
public:
    [[nodiscard]] std::optional<QVariant> value(const QString &key) const override;
    void setValue(const QString &key, const QVariant &value) override;
    void removeObject(const QString &key) override;

private:
    QVariantMap values;
};

} // namespace kit
