// A password reset from the e-mailed link, the way a desktop user follows it: the link from the
// development backend's outbox goes to the running app through a second start of the real
// client (`orvane-quil --open-link URL`), the app opens the new-password screen, and the new
// password then signs in. A start with a link leaves the link's key out of the process list.
#include "components/Translations.h"
#include "components/UnderlinedTextField.h"
#include "kit/core/Environment.h"
#include "kit/core/desktop/SingleInstance.h"
#include "kit/core/net/QnamTransport.h"
#include "kit/ui/app/Window.h"
#include "kit/ui/navigation/NavigationController.h"
#include "shell/SceneDelegate.h"
#include "shell/ScreenRegistry.h"
#include "signin/LandingViewController.h"
#include "signin/NewPasswordViewController.h"
#include "support/DevServerProcess.h"
#include "support/EndToEnd.h"
#include "support/ScreenFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QUrlQuery>
#include <QtTest>

using namespace Qt::StringLiterals;

class LinksEndToEndTest final : public QObject, public EndToEndFixture {
    Q_OBJECT

    QTemporaryDir runtime;
    QProcess secondStart;

    static bool toastShows(kit::ViewController *screen, const QString &text) {
        return toastTexts(screen).contains(text);
    }

private slots:
    void initTestCase() {
        QVERIFY(runtime.isValid());
        // This process and the second start find each other in the same runtime folder.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        const QString error = startBackend();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // The real clock and transport: the backend answers in its own time.
    void init() { useBackend(); }

    void cleanup() {
        if (secondStart.state() != QProcess::NotRunning) {
            secondStart.kill();
            secondStart.waitForFinished(5000);
        }
        tearDown();
    }

    void resetLinkHandedToTheRunningAppSetsAPasswordThatSignsIn() {
        const QString email = u"marko.kovac@orvane.example"_s;
        const QString newPassword = u"Kamnik-Alps-42"_s;
        SceneDelegate scene;
        scene.sceneWillConnect();
        kit::NavigationController *root = scene.rootNavigationController();
        QVERIFY(qobject_cast<LandingViewController *>(root->topViewController()));
        QString error;
        kit::SingleInstance links(kit::SingleInstance::runtimeFolder(&error));
        links.onLink = [&scene](const QString &link) { scene.openLink(link); };
        QVERIFY2(links.listen(&error), qPrintable(error));

        const auto [status, body] =
            server.call("POST", u"/mobile/v1/account/reset-password/init"_s,
                        QByteArray("{\"email\": \"marko.kovac@orvane.example\"}"));
        QCOMPARE(status, 200);
        const QStringList outbox = server.outboxLinks(email);
        QVERIFY(!outbox.isEmpty());
        const QString &link = outbox.constLast();
        const QString key = QUrlQuery(QUrl(link)).queryItemValue(u"key"_s, QUrl::FullyDecoded);
        QVERIFY(!key.isEmpty());

        // The second start hands the link over and ends at once, with success.
        secondStart.start(QStringLiteral(ORVANE_CLIENT_BIN), {u"--open-link"_s, link});
        QTRY_COMPARE_WITH_TIMEOUT(secondStart.state(), QProcess::NotRunning, 20000);
        QCOMPARE(secondStart.exitStatus(), QProcess::NormalExit);
        QCOMPARE(secondStart.exitCode(), 0);

        QTRY_VERIFY_WITH_TIMEOUT(
            qobject_cast<NewPasswordViewController *>(root->topViewController()), 5000);
        auto *screen = qobject_cast<NewPasswordViewController *>(root->topViewController());
        QCOMPARE(screen->key, std::optional<QString>(key));
        QApplication::setActiveWindow(scene.window());
        QVERIFY(QTest::qWaitForWindowActive(scene.window()));
        edit(screen->passwordTexField, newPassword);
        edit(screen->confirmPasswordTextField, newPassword);
        saveScreenshots(scene.window(), u"new-password-from-link"_s);
        QVERIFY(screen->submitButton->isEnabled());
        QTest::mouseClick(screen->submitButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(toastShows(screen, qtTrId("str_new_password_saved")), 15000);

        // Back on the landing screen, the new password signs in.
        root->popViewController(false);
        auto *landing = qobject_cast<LandingViewController *>(root->topViewController());
        QVERIFY(landing);
        QVERIFY(signInFromLanding(root, email, newPassword));
    }

    // Every local user can read a process's arguments: once the app has taken the link it was
    // started with, the process list shows the link without its key.
    void aStartWithALinkLeavesNoKeyInTheProcessList() {
        const QByteArray key = "Zr8vQ3nLx5TbW1kP";
        const QString link = u"https://links.example/reset?key="_s + QString::fromLatin1(key);
        QProcess app;
        app.start(QStringLiteral(ORVANE_CLIENT_BIN),
                  {u"--config"_s, server.configPath, u"--open-link"_s, link});
        QVERIFY(app.waitForStarted(10000));
        QFile cmdline(u"/proc/%1/cmdline"_s.arg(app.processId()));
        const auto processList = [&cmdline] {
            if (!cmdline.open(QIODevice::ReadOnly))
                return QByteArray();
            const QByteArray text = cmdline.readAll();
            cmdline.close();
            return text;
        };
        // Until the new program's arguments are in place (the process may still be in the middle
        // of its exec, when the list reads empty), there is nothing to look at yet.
        const QByteArray option = QByteArray("--open-link") + '\0';
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const QByteArray now = processList();
                return now.contains(option) && !now.contains(key);
            }(),
            20000);
        const QByteArray shown = processList();
        QCOMPARE(app.state(), QProcess::Running);
        QVERIFY2(shown.contains(QByteArray(option + "https://links.example/reset?key=")),
                 shown.constData());
    }
};

QTEST_MAIN(LinksEndToEndTest)
#include "tst_links.moc"
