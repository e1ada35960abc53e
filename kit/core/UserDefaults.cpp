#include "UserDefaults.h"

#include "Files.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace kit {

std::optional<QString> UserDefaults::string(const QString &key) const {
    const auto stored = value(key);
    if (!stored || !stored->canConvert<QString>())
        return std::nullopt;
    return stored->toString();
}

bool UserDefaults::boolValue(const QString &key) const {
    const auto stored = value(key);
    if (!stored)
        return false;
    // QSettings hands INI values back as text; "true"/"false" and numbers both read as expected.
    const QString text = stored->toString().trimmed().toLower();
    if (text == u"true")
        return true;
    if (text == u"false" || text.isEmpty())
        return false;
    bool ok = false;
    const double number = text.toDouble(&ok);
    return ok && number != 0.0;
}

std::optional<double> UserDefaults::doubleValue(const QString &key) const {
    const auto stored = value(key);
    if (!stored)
        return std::nullopt;
    bool ok = false;
    const double number = stored->toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

SettingsUserDefaults::SettingsUserDefaults(const QString &filePath) {
    ensurePrivateDirectory(QFileInfo(filePath).absolutePath());
    // Create the file owner-only before QSettings ever writes it with the umask's permissions.
    QFile file(filePath);
    if (!file.exists())
        file.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    settings = std::make_unique<QSettings>(filePath, QSettings::IniFormat);
}

SettingsUserDefaults::~SettingsUserDefaults() = default;

std::optional<QVariant> SettingsUserDefaults::value(const QString &key) const {
    if (!settings->contains(key))
        return std::nullopt;
    return settings->value(key);
}

void SettingsUserDefaults::setValue(const QString &key, const QVariant &value) {
    settings->setValue(key, value);
    writeThrough();
}

void SettingsUserDefaults::removeObject(const QString &key) {
    settings->remove(key);
    writeThrough();
}

QString SettingsUserDefaults::filePath() const {
    return settings->fileName();
}

void SettingsUserDefaults::writeThrough() {
    settings->sync();
    // QSettings replaces the file on sync; keep it owner-only whatever the umask says.
    QFile::setPermissions(settings->fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

std::optional<QVariant> MemoryUserDefaults::value(const QString &key) const {
    const auto it = values.constFind(key);
    if (it == values.constEnd())
        return std::nullopt;
    return *it;
}

void MemoryUserDefaults::setValue(const QString &key, const QVariant &value) {
    values.insert(key, value);
}

// As QSettings does, removing a key also removes every key below it ("a" takes "a/b" along).
void MemoryUserDefaults::removeObject(const QString &key) {
    values.remove(key);
    const QString group = key + u'/';
    values.removeIf(
        [&group](QVariantMap::iterator entry) { return entry.key().startsWith(group); });
}

} // namespace kit
