/*
 * Reads deployment settings from JSON files and checks each file as a whole before any of it is
 * used. readLayer opens one file, caps its size, parses it, checks every member against the
 * members table and makes file paths absolute. fromObject then turns a checked object into a
 * ServiceConfig. load takes one complete file and also needs baseUrl. loadLayered starts from the
 * built-in file and copies each readable layer over it, member by member, collecting the messages
 * of rejected files.
 */
#include "ServiceConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace kit {

namespace {
// Files over 64 KiB (65536 bytes) are refused before anything is read from them.
constexpr qint64 maxConfigBytes = qint64{64} * 1024;

// How readLayer checks a member: Places is checked as a list, and every other kind must first be a
// JSON string.
enum class Kind { HttpsUrl, Text, NonEmptyText, FilePath, Places };

struct Member {
    QLatin1StringView name;
    Kind kind;
};

// Every member a file may hold; any key not listed here makes the whole file fail.
constexpr Member members[] = {
    {QLatin1StringView("baseUrl"), Kind::HttpsUrl},
    {QLatin1StringView("companyDomain"), Kind::NonEmptyText},
    {QLatin1StringView("privacyNoticeUrl"), Kind::HttpsUrl},
    {QLatin1StringView("linkHost"), Kind::Text},
    {QLatin1StringView("pushEndpoint"), Kind::HttpsUrl},
    {QLatin1StringView("analyticsEndpoint"), Kind::HttpsUrl},
    {QLatin1StringView("caCertificate"), Kind::FilePath},
    {QLatin1StringView("devSecretFile"), Kind::FilePath},
    {QLatin1StringView("places"), Kind::Places},
};

// "places": [{"name", "latitude", "longitude"}, …]. Each needs a name and coordinates on the
// Earth; a wrong one is a problem of the file rather than dropped, so that a typing error in an
// office's latitude does not go unnoticed.
std::optional<NamedPlace> placeFrom(const QJsonValue &entry) {
    // A non-object entry becomes an empty object and so fails on the missing name. A latitude
    // written as the string "48.1" fails isDouble. The negated range tests also reject NaN. The
    // stored name is trimmed.
    const QJsonObject place = entry.toObject();
    const QJsonValue name = place.value(u"name");
    const QJsonValue latitude = place.value(u"latitude");
    const QJsonValue longitude = place.value(u"longitude");
    if (!name.isString() || name.toString().trimmed().isEmpty() || !latitude.isDouble() ||
        !(std::abs(latitude.toDouble()) <= 90) || !longitude.isDouble() ||
        !(std::abs(longitude.toDouble()) <= 180))
        return std::nullopt;
    return NamedPlace{name.toString().trimmed(), latitude.toDouble(), longitude.toDouble()};
}

// Every bad entry is reported by its index, e.g. "places[2] needs …", instead of stopping at the
// first one.
void checkPlaces(const QJsonValue &value, QStringList &problems) {
    if (!value.isArray()) {
        problems.append(QStringLiteral("places must be a list"));
        return;
    }
    const QJsonArray list = value.toArray();
    for (qsizetype i = 0; i < list.size(); ++i)
        if (!placeFrom(list.at(i)))
            problems.append(u"places[" + QString::number(i) +
                            u"] needs a name, a latitude (-90…90) and a longitude (-180…180)");
}

bool isHttpsUrl(const QString &text) {
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && url.scheme() == u"https" && !url.host().isEmpty();
}

// Reads one file and checks every member it has. File paths come back absolute, taken from the
// file's own folder, so that layers from different folders can be merged. Returns the problem
// (naming the file) instead when the file cannot be used as a whole.
std::optional<QJsonObject> readLayer(const QString &path, QString *error) {
    // Sets *error and returns nullopt; error must not be null, and both callers pass a local
    // string.
    auto fail = [&](const QString &message) {
        *error = message;
        return std::nullopt;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(u"cannot read configuration " + path + u": " + file.errorString());
    // The size is checked after opening but before readAll, so an oversized file is never read
    // into memory.
    if (file.size() > maxConfigBytes)
        return fail(u"configuration " + path + u" is too large");
    QJsonParseError parseError{};
    const auto document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // A document that parsed but is an array or a scalar reports NoError, hence the separate
    // message; otherwise the parser's text and byte offset are given.
    if (!document.isObject())
        return fail(
            u"configuration " + path + u" is not a JSON object: " +
            (parseError.error == QJsonParseError::NoError
                 ? QStringLiteral("the top level is not an object")
                 : parseError.errorString() + u" at byte " + QString::number(parseError.offset)));
    QJsonObject object = document.object();
    // Relative file paths found below are resolved against this folder, not the working directory.
    const QDir folder = QFileInfo(path).absoluteDir();
    QStringList problems;
    // All members are checked before failing, so one message lists every problem the file has.
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = it.key();
        const auto member = std::find_if(std::begin(members), std::end(members),
                                         [&](const Member &m) { return m.name == key; });
        // A misspelt member would otherwise leave the default in place without a word.
        if (member == std::end(members)) {
            problems.append(u"unknown member " + key);
            continue;
        }
        // Places holds an array, so it has to be handled before the string requirement below.
        if (member->kind == Kind::Places) {
            checkPlaces(*it, problems);
            continue;
        }
        if (!it->isString()) {
            problems.append(key + u" must be a string");
            continue;
        }
        const QString value = it->toString();
        switch (member->kind) {
        case Kind::HttpsUrl:
            if (!isHttpsUrl(value))
                problems.append(key + u" must be an https address");
            break;
        case Kind::NonEmptyText:
            if (value.isEmpty())
                problems.append(key + u" is empty");
            break;
        // Text accepts any string, empty included. Places never reaches this switch; it is listed
        // so that the switch names every enumerator.
        case Kind::Text:
        case Kind::Places:
            break;
        // Rewritten in place: in /etc/xdg/app/config.json, "../ca.pem" becomes "/etc/xdg/ca.pem".
        // An empty value stays empty, meaning unset.
        case Kind::FilePath:
            if (!value.isEmpty())
                *it = QDir::cleanPath(folder.absoluteFilePath(value));
            break;
        }
    }
    // Any problem rejects the file whole, so a layer is never half applied.
    if (!problems.isEmpty())
        return fail(u"configuration " + path + u": " + problems.join(u"; "));
    return object;
}

// Expects an object already checked by readLayer. Members guarded by contains keep the struct's
// defaults when absent, e.g. companyDomain. Unguarded text members become empty strings.
ServiceConfig fromObject(const QJsonObject &object) {
    ServiceConfig config;
    auto text = [&](QLatin1StringView key) { return object.value(key).toString(); };
    // baseUrl is parsed strictly, as the check did; the other URLs use QUrl's default tolerant
    // mode. A missing baseUrl gives an empty QUrl.
    config.baseUrl = QUrl(text(QLatin1StringView("baseUrl")), QUrl::StrictMode);
    if (object.contains(QLatin1StringView("companyDomain")))
        config.companyDomain = text(QLatin1StringView("companyDomain"));
    if (object.contains(QLatin1StringView("privacyNoticeUrl")))
        config.privacyNoticeUrl = QUrl(text(QLatin1StringView("privacyNoticeUrl")));
    config.linkHost = text(QLatin1StringView("linkHost"));
    if (object.contains(QLatin1StringView("pushEndpoint")))
        config.pushEndpoint = QUrl(text(QLatin1StringView("pushEndpoint")));
    if (object.contains(QLatin1StringView("analyticsEndpoint")))
        config.analyticsEndpoint = QUrl(text(QLatin1StringView("analyticsEndpoint")));
    config.caCertificate = text(QLatin1StringView("caCertificate"));
    config.devSecretFile = text(QLatin1StringView("devSecretFile"));
    // For a checked object, placeFrom accepts every entry; the filter only matters for an object
    // that bypassed readLayer.
    for (const QJsonValue entry : object.value(QLatin1StringView("places")).toArray())
        if (const std::optional<NamedPlace> place = placeFrom(entry))
            config.places.append(*place);
    return config;
}

} // namespace

// readLayer's own message wins: problem is only overwritten with the baseUrl message when an
// object came back.
std::optional<ServiceConfig> ServiceConfig::load(const QString &path, QString *error) {
    QString problem;
    const auto object = readLayer(path, &problem);
    if (object && !object->contains(QLatin1StringView("baseUrl")))
        problem = u"configuration " + path + u": baseUrl is missing";
    if (!object || !problem.isEmpty()) {
        if (error)
            *error = problem;
        return std::nullopt;
    }
    return fromObject(*object);
}

// A failing built-in file is recorded but does not stop the merge. merged then starts empty, and
// if no layer supplies baseUrl it stays an empty QUrl.
ServiceConfig ServiceConfig::loadLayered(const QString &builtInPath, const QList<Layer> &layers) {
    QString problem;
    QJsonObject merged = readLayer(builtInPath, &problem).value_or(QJsonObject());
    QStringList problems;
    if (!problem.isEmpty())
        problems.append(problem);
    for (const Layer &layer : layers) {
        // Optional layers that do not exist are skipped silently. A required file that is missing
        // fails in readLayer's open and is reported.
        if (!layer.required && !QFileInfo::exists(layer.path))
            continue;
        problem.clear();
        const auto object = readLayer(layer.path, &problem);
        if (!object) {
            problems.append(problem);
            continue;
        }
        // insert replaces whole values, so a later layer's places array replaces the earlier list
        // rather than extending it.
        for (auto it = object->begin(); it != object->end(); ++it)
            merged.insert(it.key(), *it);
    }
    ServiceConfig config = fromObject(merged);
    config.problems = problems;
    return config;
}

// Example: XDG_CONFIG_DIRS "/a:tmp:/b" keeps /a and /b and drops the relative entry. After the
// reversal, /b's file comes first and /a's later, so /a's values win.
QList<ServiceConfig::Layer> ServiceConfig::desktopLayers(const QString &xdgConfigHome,
                                                         const QString &xdgConfigDirs,
                                                         const QString &home,
                                                         const QString &givenFile) {
    // The XDG base directory rules: relative entries are invalid and ignored, and an unset
    // or empty variable means its default.
    auto absolute = [](const QString &dir) { return !dir.isEmpty() && QDir::isAbsolutePath(dir); };
    // SkipEmptyParts drops the empty pieces left by "::" or by a leading or trailing colon.
    QStringList systemDirs = xdgConfigDirs.split(u':', Qt::SkipEmptyParts);
    systemDirs.removeIf([&](const QString &dir) { return !absolute(dir); });
    if (systemDirs.isEmpty())
        systemDirs = {QStringLiteral("/etc/xdg")};
    QList<Layer> layers;
    // An administrator's file sets the defaults for everyone; the user's own file is applied
    // over it, so that a person's choice is not taken back by the machine-wide one.
    for (auto dir = systemDirs.crbegin(); dir != systemDirs.crend(); ++dir)
        layers.append({QDir(*dir).filePath(relativePath), false});
    // With XDG_CONFIG_HOME empty or relative and home "/home/u", this gives "/home/u/.config".
    // With no home either, the user layer is left out.
    const QString userDir =
        absolute(xdgConfigHome) ? xdgConfigHome : (home.isEmpty() ? QString() : home + u"/.config");
    if (!userDir.isEmpty())
        layers.append({QDir(userDir).filePath(relativePath), false});
    // The named file comes last, so it overrides every other layer. It is also required, so its
    // absence is reported as a problem.
    if (!givenFile.isEmpty())
        layers.append({givenFile, true});
    return layers;
}

} // namespace kit
