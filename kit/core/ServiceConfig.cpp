#include "ServiceConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace kit {

namespace {
constexpr qint64 maxConfigBytes = qint64{64} * 1024;

QUrl httpsUrl(const QJsonObject &object, const QString &key, QStringList &problems) {
    if (!object.contains(key))
        return {};
    QUrl url(object.value(key).toString(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty()) {
        problems.append(key + u" must be an https address");
        return {};
    }
    return url;
}
// Each place needs a name and coordinates on the Earth; one that has not is named in the problems
// rather than dropped, so that a typing error in an office's latitude does not go unnoticed.
QList<NamedPlace> readPlaces(const QJsonObject &object, QStringList &problems) {
    QList<NamedPlace> found;
    if (!object.contains(u"places"))
        return found;
    const QJsonValue value = object.value(u"places");
    if (!value.isArray()) {
        problems.append(QStringLiteral("places must be a list"));
        return found;
    }
    const QJsonArray list = value.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QJsonObject place = list.at(i).toObject();
        const QJsonValue name = place.value(u"name");
        const QJsonValue latitude = place.value(u"latitude");
        const QJsonValue longitude = place.value(u"longitude");
        const bool usable = name.isString() && !name.toString().trimmed().isEmpty() &&
                            latitude.isDouble() && std::abs(latitude.toDouble()) <= 90 &&
                            longitude.isDouble() && std::abs(longitude.toDouble()) <= 180;
        if (!usable) {
            problems.append(u"places[" + QString::number(i) +
                            u"] needs a name, a latitude (-90…90) and a longitude (-180…180)");
            continue;
        }
        found.append({name.toString().trimmed(), latitude.toDouble(), longitude.toDouble()});
    }
    return found;
}
} // namespace

std::optional<ServiceConfig> ServiceConfig::load(const QString &path, QString *error) {
    auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return std::nullopt;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(u"cannot read configuration " + path + u": " + file.errorString());
    if (file.size() > maxConfigBytes)
        return fail(u"configuration " + path + u" is too large");
    QJsonParseError parseError{};
    const auto document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject())
        return fail(u"configuration " + path + u" is not a JSON object: " +
                    parseError.errorString());
    const QJsonObject object = document.object();
    const QDir folder = QFileInfo(path).absoluteDir();
    auto filePath = [&](const QString &key) {
        const QString value = object.value(key).toString();
        return value.isEmpty() ? QString() : QDir::cleanPath(folder.absoluteFilePath(value));
    };

    QStringList problems;
    ServiceConfig config;
    config.baseUrl = httpsUrl(object, QStringLiteral("baseUrl"), problems);
    if (config.baseUrl.isEmpty() && problems.isEmpty())
        problems.append(QStringLiteral("baseUrl is missing"));
    if (object.contains(u"companyDomain"))
        config.companyDomain = object.value(u"companyDomain").toString();
    config.privacyNoticeUrl = httpsUrl(object, QStringLiteral("privacyNoticeUrl"), problems);
    config.linkHost = object.value(u"linkHost").toString();
    config.pushEndpoint = httpsUrl(object, QStringLiteral("pushEndpoint"), problems);
    config.analyticsEndpoint = httpsUrl(object, QStringLiteral("analyticsEndpoint"), problems);
    config.caCertificate = filePath(QStringLiteral("caCertificate"));
    config.devSecretFile = filePath(QStringLiteral("devSecretFile"));
    config.places = readPlaces(object, problems);
    if (config.companyDomain.isEmpty())
        problems.append(QStringLiteral("companyDomain is empty"));
    if (!problems.isEmpty())
        return fail(u"configuration " + path + u": " + problems.join(u"; "));
    return config;
}

} // namespace kit
