// The service configuration in layers: the built-in file, an administrator's, the user's and the
// one given at start, merged member by member; a file that cannot be used is left out and named.
#include "kit/core/ServiceConfig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Layer = kit::ServiceConfig::Layer;

// A fixed built-in file, as the app carries one: complete, on the development backend.
const QByteArray builtIn = "{\"baseUrl\": \"https://127.0.0.1:8443\", "
                           "\"companyDomain\": \"orvane.example\", "
                           "\"privacyNoticeUrl\": \"https://127.0.0.1:8443/privacy\", "
                           "\"linkHost\": \"127.0.0.1:8443\", "
                           "\"pushEndpoint\": \"https://127.0.0.1:8443/dev/push\", "
                           "\"analyticsEndpoint\": \"https://127.0.0.1:8443/dev/analytics\"}";

} // namespace

// Drives kit::ServiceConfig's layered loading and desktop layer list against files written into
// one temporary folder shared by every case. Each case rewrites the paths it uses before loading,
// so what an earlier case or data row left there never leaks in.
class ServiceConfigTest final : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // Writes `json` (none: the file is absent) at `relative` under the temporary folder.
    QString write(const QString &relative, const std::optional<QByteArray> &json) {
        // The relative path may hold subfolders, such as "etc/orvane-quil/config.json", and all of
        // them end up under the shared temporary folder.
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Removing first is what makes an empty optional mean "absent", even when an earlier row
        // wrote a file at the same path.
        QFile::remove(path);
        if (json) {
            QFile file(path);
            // A file that cannot be written stops the whole run, since the loader would otherwise
            // be judged on input it never got.
            if (!file.open(QIODevice::WriteOnly))
                qFatal("cannot write %s", qPrintable(path));
            file.write(*json);
        }
        // The path comes back even when no file was written, so a caller can pass a layer that
        // points at nothing.
        return path;
    }

private slots:
    // Every case writes under this folder; without it no layer file can exist.
    void initTestCase() { QVERIFY(dir.isValid()); }

    // Three layers over the built-in file, each naming only what it changes.
    void layersMergeMemberByMemberAndTheLastWins_data() {
        QTest::addColumn<std::optional<QByteArray>>("admin");
        QTest::addColumn<std::optional<QByteArray>>("user");
        QTest::addColumn<std::optional<QByteArray>>("given");
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<QString>("companyDomain");
        QTest::addColumn<QString>("linkHost");
        using Json = std::optional<QByteArray>;
        const Json none;
        // The row with no layer files pins the built-in values, which the later rows compare
        // against member by member.
        QTest::newRow("nothing but the built-in")
            << none << none << none << u"https://127.0.0.1:8443"_qs << u"orvane.example"_qs
            << u"127.0.0.1:8443"_qs;
        QTest::newRow("administrator's backend, built-in rest")
            << Json("{\"baseUrl\": \"https://benefits.acme.example\"}") << none << none
            << u"https://benefits.acme.example"_qs << u"orvane.example"_qs << u"127.0.0.1:8443"_qs;
        QTest::newRow("user's domain over the administrator's backend")
            << Json("{\"baseUrl\": \"https://benefits.acme.example\", \"companyDomain\": "
                    "\"acme.example\"}")
            << Json("{\"companyDomain\": \"eu.acme.example\"}") << none
            << u"https://benefits.acme.example"_qs << u"eu.acme.example"_qs << u"127.0.0.1:8443"_qs;
        // Traced: baseUrl is set by admin (a), user (b) and given (c), and the last one, c, wins.
        // linkHost is set only by admin, so "a.example" survives. companyDomain is set by none of
        // them and stays "orvane.example".
        QTest::newRow("given file wins over both")
            << Json("{\"baseUrl\": \"https://a.example\", \"linkHost\": \"a.example\"}")
            << Json("{\"baseUrl\": \"https://b.example\"}")
            << Json("{\"baseUrl\": \"https://c.example\"}") << u"https://c.example"_qs
            << u"orvane.example"_qs << u"a.example"_qs;
        // An empty object is still a valid layer: it adds no member and no problem.
        QTest::newRow("empty object changes nothing")
            << Json("{}") << Json("{}") << Json("{}") << u"https://127.0.0.1:8443"_qs
            << u"orvane.example"_qs << u"127.0.0.1:8443"_qs;
    }

    void layersMergeMemberByMemberAndTheLastWins() {
        QFETCH(std::optional<QByteArray>, admin);
        QFETCH(std::optional<QByteArray>, user);
        QFETCH(std::optional<QByteArray>, given);
        QFETCH(QString, baseUrl);
        QFETCH(QString, companyDomain);
        QFETCH(QString, linkHost);
        const QString builtInPath = write(u"builtin/config.json"_qs, builtIn);
        // The administrator and user layers are optional, and their paths are passed even when the
        // row has no file there. An absent optional file must add nothing to problems.
        QList<Layer> layers{{write(u"etc/orvane-quil/config.json"_qs, admin), false},
                            {write(u"home/orvane-quil/config.json"_qs, user), false}};
        // Only a row that has a given file adds that layer, and it is marked required, as a file
        // named at start would be.
        if (given)
            layers.append({write(u"given.json"_qs, given), true});
        const auto config = kit::ServiceConfig::loadLayered(builtInPath, layers);
        // Every row holds only valid files, so any problem here means the merge rejected good
        // input.
        QCOMPARE(config.problems, QStringList());
        QCOMPARE(config.baseUrl, QUrl(baseUrl));
        QCOMPARE(config.companyDomain, companyDomain);
        QCOMPARE(config.linkHost, linkHost);
        // Members nobody changed keep the built-in values.
        QCOMPARE(config.pushEndpoint, QUrl(u"https://127.0.0.1:8443/dev/push"_qs));
    }

    // A CA path is taken from the folder of the file that names it, whichever layer wins.
    void certificatePathIsRelativeToItsOwnFile() {
        const QString builtInPath = write(u"builtin/config.json"_qs, builtIn);
        const QString admin =
            write(u"etc/orvane-quil/config.json"_qs, "{\"caCertificate\": \"company-ca.pem\"}");
        const QString user =
            write(u"home/orvane-quil/config.json"_qs, "{\"companyDomain\": \"acme.example\"}");
        // The user file does not set caCertificate, so the administrator's value wins. It is
        // resolved from etc/orvane-quil, not from the built-in file's folder.
        auto config = kit::ServiceConfig::loadLayered(builtInPath, {{admin, false}, {user, false}});
        QCOMPARE(config.caCertificate, dir.filePath(u"etc/orvane-quil/company-ca.pem"_qs));
        // This replaces the user file at the same path, now naming "../certs/mine.pem". Resolved
        // from home/orvane-quil, that gives home/certs/mine.pem. The user file no longer sets
        // companyDomain, which this check does not look at.
        write(u"home/orvane-quil/config.json"_qs, "{\"caCertificate\": \"../certs/mine.pem\"}");
        config = kit::ServiceConfig::loadLayered(builtInPath, {{admin, false}, {user, false}});
        QCOMPARE(config.caCertificate, dir.filePath(u"home/certs/mine.pem"_qs));
    }

    // A file that cannot be used is left out whole, with one line naming it and what is wrong;
    // the layers around it still apply.
    void aBrokenOrMissingFileIsLeftOutAndNamed_data() {
        QTest::addColumn<std::optional<QByteArray>>("broken");
        QTest::addColumn<bool>("required");
        QTest::addColumn<QString>("complaint");
        using Json = std::optional<QByteArray>;
        // An absent file with required set is the only case reported as unreadable; an optional
        // absent one stays silent.
        QTest::newRow("given file missing") << Json() << true << u"cannot read configuration"_qs;
        QTest::newRow("not json") << Json("baseUrl = https://x") << false
                                  << u"not a JSON object"_qs;
        QTest::newRow("truncated")
            << Json("{\"baseUrl\": \"https://x") << false << u"not a JSON object"_qs;
        QTest::newRow("array") << Json("[]") << false << u"the top level is not an object"_qs;
        // This row also sets linkHost "x". The test later expects the administrator's linkHost,
        // which shows the bad file is dropped whole rather than member by member.
        QTest::newRow("plain http")
            << Json("{\"baseUrl\": \"http://acme.example\", \"linkHost\": \"x\"}") << false
            << u"baseUrl must be an https address"_qs;
        QTest::newRow("number") << Json("{\"companyDomain\": 7}") << false
                                << u"companyDomain must be a string"_qs;
        QTest::newRow("empty domain")
            << Json("{\"companyDomain\": \"\"}") << false << u"companyDomain is empty"_qs;
        // Member names are matched exactly, so "baseURL" is reported as unknown instead of being
        // read as baseUrl.
        QTest::newRow("misspelt member") << Json("{\"baseURL\": \"https://acme.example\"}") << false
                                         << u"unknown member baseURL"_qs;
    }

    void aBrokenOrMissingFileIsLeftOutAndNamed() {
        QFETCH(std::optional<QByteArray>, broken);
        QFETCH(bool, required);
        QFETCH(QString, complaint);
        const QString builtInPath = write(u"builtin/config.json"_qs, builtIn);
        const QString admin =
            write(u"etc/orvane-quil/config.json"_qs, "{\"linkHost\": \"links.acme.example\"}");
        // The broken file sits between a valid layer before it and a valid required layer after
        // it.
        const QString brokenPath = write(u"broken/config.json"_qs, broken);
        const QString after = write(u"after.json"_qs, "{\"companyDomain\": \"acme.example\"}");
        const auto config = kit::ServiceConfig::loadLayered(
            builtInPath, {{admin, false}, {brokenPath, required}, {after, true}});
        // The built-in, admin and after files are all valid, so the broken one accounts for
        // exactly one problem.
        QCOMPARE(config.problems.size(), 1);
        const QString problem = config.problems.constFirst();
        QVERIFY2(problem.contains(brokenPath) && problem.contains(complaint), qPrintable(problem));
        // baseUrl comes from the built-in file because no valid layer sets it.
        QCOMPARE(config.baseUrl, QUrl(u"https://127.0.0.1:8443"_qs));
        QCOMPARE(config.linkHost, u"links.acme.example"_qs);
        // The layer after the broken one still applies, so loading goes on past a bad file.
        QCOMPARE(config.companyDomain, u"acme.example"_qs);
    }

    // Files nobody wrote are no problem; a file given on purpose that is absent is.
    void absentOptionalFilesAreSilent() {
        const QString builtInPath = write(u"builtin/config.json"_qs, builtIn);
        // A single optional layer whose folder does not even exist.
        const auto config = kit::ServiceConfig::loadLayered(
            builtInPath, {{dir.filePath(u"nowhere/config.json"_qs), false}});
        QCOMPARE(config.problems, QStringList());
        QCOMPARE(config.baseUrl, QUrl(u"https://127.0.0.1:8443"_qs));
    }

    void desktopLayersRunFromAdministratorToUserToGivenFile_data() {
        QTest::addColumn<QString>("configHome");
        QTest::addColumn<QString>("configDirs");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QStringList>("expected");
        // Each expected path is a folder with this relative path appended.
        const QString file = kit::ServiceConfig::relativePath;
        // Empty configHome and configDirs fall back to "/home/ana/.config" and "/etc/xdg", built
        // from the home folder passed in.
        QTest::newRow("defaults") << QString() << QString() << QString()
                                  << QStringList{u"/etc/xdg/"_qs + file,
                                                 u"/home/ana/.config/"_qs + file};
        // A given file always comes after both desktop layers, so it overrides them.
        QTest::newRow("given file last")
            << QString() << QString() << u"/tmp/acme.json"_qs
            << QStringList{u"/etc/xdg/"_qs + file, u"/home/ana/.config/"_qs + file,
                           u"/tmp/acme.json"_qs};
        // The first folder of XDG_CONFIG_DIRS is the most important, so it is applied last of
        // them; relative entries are ignored.
        QTest::newRow("several system folders")
            << u"/cfg"_qs << u"/etc/acme:relative:/etc/xdg:"_qs << QString()
            << QStringList{u"/etc/xdg/"_qs + file, u"/etc/acme/"_qs + file, u"/cfg/"_qs + file};
        // "cfg" is not absolute, so it is ignored the way the relative XDG_CONFIG_DIRS entry is,
        // and the home folder's .config is used instead.
        QTest::newRow("relative home ignored")
            << u"cfg"_qs << QString() << QString()
            << QStringList{u"/etc/xdg/"_qs + file, u"/home/ana/.config/"_qs + file};
    }

    void desktopLayersRunFromAdministratorToUserToGivenFile() {
        QFETCH(QString, configHome);
        QFETCH(QString, configDirs);
        QFETCH(QString, given);
        QFETCH(QStringList, expected);
        const auto layers =
            kit::ServiceConfig::desktopLayers(configHome, configDirs, u"/home/ana"_qs, given);
        QStringList paths;
        // Each layer's required flag is checked alongside the path order.
        for (const Layer &layer : layers) {
            paths.append(layer.path);
            // Only the file asked for by name must be there.
            QCOMPARE(layer.required, !given.isEmpty() && layer.path == given);
        }
        QCOMPARE(paths, expected);
    }
};

// Runs the cases under a QCoreApplication, with no GUI needed.
QTEST_GUILESS_MAIN(ServiceConfigTest)
#include "tst_serviceconfig.moc"
