#pragma once

#include <QList>
#include <QString>
#include <QStringList>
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
    QString caCertificate; // optional extra CA (PEM file), trusted beside the system's
    QString devSecretFile; // optional: the development backend's secret for push and analytics
    // What was wrong with the configuration files that were left out, one line each, naming the
    // file; empty when every file that was there could be used. The landing screen shows it.
    QStringList problems;
    QList<NamedPlace> places; // optional: "places", [{"name", "latitude", "longitude"}, …]

    // Reads a configuration file; relative file paths in it are taken from the file's folder.
    // Returns an error text instead when the file is missing, not JSON, or not https.
    static std::optional<ServiceConfig> load(const QString &path, QString *error);

    // One file of a layered configuration. An optional file may be absent (an administrator's or
    // a user's file that nobody wrote); a required one was named on purpose.
    struct Layer {
        QString path;
        bool required = false;
    };
    // The built-in file (which must be complete and sound), then each layer over it, member by
    // member: a layer names only what it changes, and a later layer wins. A layer that cannot be
    // read or holds a wrong member is left out whole and said so in `problems`; what remains is
    // always a usable configuration.
    static ServiceConfig loadLayered(const QString &builtInPath, const QList<Layer> &layers);

    // The files a desktop start reads, least important first: each folder of XDG_CONFIG_DIRS
    // (default /etc/xdg; the first listed is the most important), then the user's own
    // (XDG_CONFIG_HOME, default ~/.config), then the file given on the command line or in
    // ORVANE_CONFIG. Empty values stand for unset variables.
    static QList<Layer> desktopLayers(const QString &xdgConfigHome, const QString &xdgConfigDirs,
                                      const QString &home, const QString &givenFile);
    // The name of the file inside each configuration folder.
    static inline const QString relativePath = QStringLiteral("orvane-quil/config.json");
};

} // namespace kit
