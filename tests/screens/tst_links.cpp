// Password-reset links handed to the scene: which links are taken, the key they carry, where the
// new-password screen lands (also when the link starts the app), what the console learns, and a
// link forwarded from a later start of the app.
#include "SessionStore.h"
#include "components/LabelExtensions.h"
#include "components/Translations.h"
#include "components/UnderlinedTextField.h"
#include "kit/core/desktop/SingleInstance.h"
#include "kit/ui/app/Window.h"
#include "kit/ui/navigation/NavigationController.h"
#include "shell/LaunchViewController.h"
#include "shell/MainTabBarController.h"
#include "shell/SceneDelegate.h"
#include "shell/ScreenRegistry.h"
#include "signin/LandingViewController.h"
#include "signin/NewPasswordViewController.h"
#include "support/ConsoleCapture.h"
#include "support/ScreenFixture.h"

#include <QAbstractButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <future>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// The only host whose reset links are taken; init writes it into the config before each test, so
// every row is judged against it.
const QString linkHost = u"links.test.example"_s;
// The one console line expected when a link is turned away for its host, port, scheme, activity
// type or missing page; a link on the right host with no query is dropped without any line.
const QString refused = u"failed to get user activity"_s;

} // namespace

// ScreenFixture supplies the config, clock, secure store, settle() and tearDown() used below;
// QObject lets the private slots run as Qt Test cases.
class LinksTest final : public QObject, public ScreenFixture {
    Q_OBJECT

    std::optional<ConsoleCapture> capture; // the application's lines

    // A link that is taken pushes the new-password screen on this stack, so it is two deep after a
    // taken link and one deep after a refused one.
    static kit::NavigationController *root(const SceneDelegate &scene) {
        return scene.rootNavigationController();
    }

    // Null unless the top of the stack is a new-password screen, so one call checks both that
    // something was pushed and what it is.
    static NewPasswordViewController *pushedScreen(const SceneDelegate &scene) {
        return qobject_cast<NewPasswordViewController *>(root(scene)->topViewController());
    }

private slots:
    // Test mode keeps QStandardPaths out of the user's real folders, and the translations must
    // load because the incomplete-link message is compared through qtTrId.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(installTranslations(*qApp));
        registerScreens();
    }

    // The capture keeps only the lines of the application's logging category, and it starts after
    // the environment is installed.
    void init() {
        installEnvironment();
        config->linkHost = linkHost;
        capture.emplace(QList<QByteArray>{"orvane.app"});
    }

    // The capture is released before the fixture tears down, the reverse of the order init set
    // them up.
    void cleanup() {
        capture.reset();
        tearDown();
    }

    // In these rows "pushed" says whether the new-password screen lands, "key" whether the screen
    // got a key and which one, and "console" the exact lines the application writes.
    void linkOpensTheNewPasswordScreenWithItsKey_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("pushed");
        QTest::addColumn<std::optional<QString>>("key"); // none: the incomplete-link state
        QTest::addColumn<QStringList>("console");
        const QString web = kit::UserActivity::browsingWebType;
        const QString base = u"https://links.test.example/reset"_s;
        // A taken link logs its key redacted, so the key's value never reaches the console.
        const QStringList opened{u"reset key: <redacted>"_s};
        // key(QString()) is a key that is present but empty, which differs from
        // std::optional<QString>(), a link with no key at all.
        const auto key = [](const QString &k) { return std::optional<QString>(k); };

        QTest::newRow("only key") << web << base + u"?key=abc123"_s << true << key(u"abc123"_s)
                                  << opened;
        QTest::newRow("further members")
            << web << base + u"?key=abc&lang=en&utm"_s << true << key(u"abc"_s) << opened;
        QTest::newRow("key not first")
            << web << base + u"?lang=en&key=abc"_s << true << key(u"abc"_s) << opened;
        // When the key appears twice, only its first value is used: "first" here.
        QTest::newRow("key twice: the first counts")
            << web << base + u"?key=first&key=second"_s << true << key(u"first"_s) << opened;
        // A bare "?" and "?key=" both give a present but empty key, unlike a query without the key
        // member, which gives none and logs its own line.
        QTest::newRow("empty query") << web << base + u"?"_s << true << key(QString()) << opened;
        QTest::newRow("empty key") << web << base + u"?key="_s << true << key(QString()) << opened;
        QTest::newRow("percent-encoded key") << web << base + u"?key=a%2Bb%26c%3Dd%20e%C5%BE"_s
                                             << true << key(u"a+b&c=d ež"_s) << opened;
        // A plus sign is not read as a space: "a+b" stays "a+b".
        QTest::newRow("plus stays a plus")
            << web << base + u"?key=a+b"_s << true << key(u"a+b"_s) << opened;
        // Percent-decoding happens once: "%2541" gives "%41" and is not decoded a second time.
        QTest::newRow("decoded once")
            << web << base + u"?key=%2541"_s << true << key(u"%41"_s) << opened;
        // The host is matched without regard to case, and any path is accepted.
        QTest::newRow("any path, host in capitals")
            << web << u"https://LINKS.test.example/a/b?key=abc"_s << true << key(u"abc"_s)
            << opened;
        QTest::newRow("no key member")
            << web << base + u"?lang=en"_s << true << std::optional<QString>()
            << QStringList{u"reset link without a key"_s};
        // A link on the right host with no query is dropped without a screen and without a console
        // line.
        QTest::newRow("no query") << web << base << false << std::optional<QString>()
                                  << QStringList();
        // The host must match as a whole. A host that only contains it, a non-default port or
        // plain http are all refused.
        QTest::newRow("another host") << web << u"https://evil.example/reset?key=abc"_s << false
                                      << std::optional<QString>() << QStringList{refused};
        QTest::newRow("our host inside another")
            << web << u"https://links.test.example.evil.example/?key=abc"_s << false
            << std::optional<QString>() << QStringList{refused};
        QTest::newRow("another port") << web << u"https://links.test.example:8443/reset?key=abc"_s
                                      << false << std::optional<QString>() << QStringList{refused};
        QTest::newRow("http") << web << u"http://links.test.example/reset?key=abc"_s << false
                              << std::optional<QString>() << QStringList{refused};
        QTest::newRow("not a web page activity")
            << u"NSUserActivityTypeOther"_s << base + u"?key=abc"_s << false
            << std::optional<QString>() << QStringList{refused};
        // An activity that carries no web page is refused like a foreign host.
        QTest::newRow("no web page")
            << web << QString() << false << std::optional<QString>() << QStringList{refused};
    }

    void linkOpensTheNewPasswordScreenWithItsKey() {
        QFETCH(QString, type);
        QFETCH(QString, link);
        QFETCH(bool, pushed);
        QFETCH(std::optional<QString>, key);
        QFETCH(QStringList, console);
        SceneDelegate scene;
        scene.sceneWillConnect();
        // The capture is cleared after the scene connects, so lines written during start-up do not
        // count against the row.
        capture->clear();

        // Strict parsing keeps the link as written, with no tolerant correction by QUrl.
        scene.continueUserActivity({type, QUrl(link, QUrl::StrictMode)});
        settle();

        QCOMPARE(root(scene)->viewControllers().size(), pushed ? 2 : 1);
        QCOMPARE(capture->lines(), console);
        // Refused links leave nothing more to check once the stack depth and console lines match.
        if (!pushed)
            return;
        auto *screen = pushedScreen(scene);
        QVERIFY(screen);
        QCOMPARE(screen->key, key);
        // Without a key the screen says the link is incomplete and nothing can be sent.
        QCOMPARE(screen->passwordTexField->isEnabled(), key.has_value());
        QCOMPARE(labelPlainText(screen->passwordErrorLabel) == qtTrId("str_reset_link_incomplete"),
                 !key.has_value());
        // The submit button starts disabled whether or not a key arrived.
        QVERIFY(!screen->submitButton->isEnabled());
    }

    // The new-password screen lands on top of the first screen, whether the link came while the
    // app ran or started it (before the stored session had been read).
    void linkLandsOverTheFirstScreen_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("coldStart");
        QTest::newRow("signed out, running") << false << false;
        QTest::newRow("signed in, running") << true << false;
        QTest::newRow("signed out, link starts the app") << false << true;
        QTest::newRow("signed in, link starts the app") << true << true;
    }

    void linkLandsOverTheFirstScreen() {
        QFETCH(bool, signedIn);
        QFETCH(bool, coldStart);
        // The token is stored before the scene exists, so the scene starts signed in and puts the
        // main tabs first.
        if (signedIn)
            SessionStore::setToken(u"abc"_s);
        SceneDelegate scene;
        if (coldStart) {
            // On a cold start the secure store only opens one simulated second later on the
            // fixture clock, so the link arrives while the launch screen is still up.
            scene.openSecureStore = [this](auto done) {
                clock->schedule(kit::seconds(1.0), [done, store = secure] { done(store); });
            };
        }
        scene.sceneWillConnect();
        scene.continueUserActivity(
            kit::UserActivity::browsingWeb(QUrl(u"https://links.test.example/r?key=k1"_s)));
        if (coldStart) {
            // Still on the launch screen: the link waits instead of being lost under it.
            QCOMPARE(root(scene)->viewControllers().size(), 1);
            QVERIFY(qobject_cast<LaunchViewController *>(root(scene)->topViewController()));
        }
        // Settling for two seconds runs past the one-second store delay, so the deferred link has
        // been handled.
        settle(2.0);

        const auto screens = root(scene)->viewControllers();
        QCOMPARE(screens.size(), 2);
        // The screen under the pushed one depends on the session: the main tabs when signed in,
        // the landing screen when signed out.
        if (signedIn)
            QVERIFY(qobject_cast<MainTabBarController *>(screens.constFirst()));
        else
            QVERIFY(qobject_cast<LandingViewController *>(screens.constFirst()));
        QVERIFY(pushedScreen(scene));
        QCOMPARE(pushedScreen(scene)->key, std::optional<QString>(u"k1"_s));
    }

    // A later start hands its link over; the running window comes to the front and opens it.
    void forwardedLinkRaisesTheWindowAndOpensTheScreen() {
        QTemporaryDir runtime;
        QString error;
        // prepareFolder returns an empty path on failure and fills error, which the check prints.
        const QString folder = kit::SingleInstance::prepareFolder(runtime.path(), &error);
        QVERIFY2(!folder.isEmpty(), qPrintable(error));
        SceneDelegate scene;
        scene.sceneWillConnect();
        kit::SingleInstance links(folder);
        // Links received by the listener go to the scene through openLink, the same path a link
        // from another start would take.
        links.onLink = [&scene](const QString &link) { scene.openLink(link); };
        QVERIFY(links.listen());
        // The window is minimized first, so the check below shows that the forwarded link brought
        // it back.
        scene.window()->showMinimized();

        // forward runs on a worker thread while QTRY_VERIFY keeps processing events on the main
        // thread, so the listener can accept the link while forward waits for the result.
        auto sent = std::async(std::launch::async, [folder] {
            return kit::SingleInstance::forward(folder,
                                                u"https://links.test.example/r?key=from-afar"_s);
        });
        QTRY_VERIFY(sent.wait_for(0s) == std::future_status::ready);
        // get() returns whether forward reported that the link was handed over.
        QVERIFY(sent.get());
        settle();

        QVERIFY(!(scene.window()->windowState() & Qt::WindowMinimized));
        QVERIFY(scene.window()->isVisible());
        QVERIFY(pushedScreen(scene));
        QCOMPARE(pushedScreen(scene)->key, std::optional<QString>(u"from-afar"_s));
    }
};

QTEST_MAIN(LinksTest)
#include "tst_links.moc"
