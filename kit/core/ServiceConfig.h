#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace kit {

// A named place of the deployment (an office of the company), in degrees.
struct NamedPlace {
    QString name;
    double latitude = 0;
    double longitude = 0;
    friend bool operator==(const NamedPlace &, const NamedPlace &) = default;
};

// The deployment settings: where the backend is, which e-mail domain belongs to the company, and
// where the push and analytics services live.
struct ServiceConfig {
    QUrl baseUrl; // scheme, host and port of the backend; the API lives under /mobile/v1
    QString companyDomain = QStringLiteral("orvane.example");
    QUrl privacyNoticeUrl;
    QString linkHost; // host (and port) of the universal links
    QUrl pushEndpoint;
    QUrl analyticsEndpoint;
    QString caCertificate;    // optional extra CA (PEM file), trusted beside the system's
    QString devSecretFile;    // optional: the development backend's secret for push and analytics
    QList<NamedPlace> places; // optional: "places", [{"name", "latitude", "longitude"}, …]

    // Reads a configuration file; relative file paths in it are taken from the file's folder.
    // Returns an error text instead when the file is missing, not JSON, or not https.
    static std::optional<ServiceConfig> load(const QString &path, QString *error);
};

} // namespace kit
