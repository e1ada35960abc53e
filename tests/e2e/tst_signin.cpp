// The sign-in screens against a real development backend over verified TLS: employee login,
// a wrong password, registration with activation, a password reset from the e-mailed link, and a
// visitor entering with the QR picture the backend wrote.
#include "SessionStore.h"
#include "components/Translations.h"
#include "components/UnderlinedTextField.h"
#include "kit/core/Environment.h"
#include "kit/core/net/QnamTransport.h"
#include "kit/testing/FakeMessaging.h"
#include "kit/testing/RecordingAnalytics.h"
#include "kit/testing/RecordingUrlOpener.h"
#include "kit/ui/app/Window.h"
#include "kit/ui/camera/module/FileCameraSource.h"
#include "kit/ui/navigation/NavigationController.h"
#include "shell/MainTabBarController.h"
#include "shell/ScreenRegistry.h"
#include "signin/CreateAccountViewController.h"
#include "signin/LandingViewController.h"
#include "signin/LoginViewController.h"
#include "signin/NewPasswordViewController.h"
#include "support/DevServerProcess.h"
#include "support/EndToEnd.h"
#include "support/ScreenFixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QUrlQuery>
#include <QtTest>

using namespace std::chrono_literals;

// Each test starts from a landing screen on the live backend; signIn and openLogin drive the real
// screens, and expectAcceptedToken checks the stored token with a separate request.
class SignInEndToEndTest final : public QObject, public EndToEndFixture {
    Q_OBJECT

    static bool toastShows(kit::ViewController *screen, const QString &text) {
        // True when any toast on the screen at the moment of the call has exactly this text.
        return toastTexts(screen).contains(text);
    }

    LoginViewController *openLogin() {
        // The stack is replaced with a fresh landing screen, so the login screen opened by the
        // click is the only one above it. The push is read straight after the click; null if it
        // has not happened.
        stack->setViewControllers({new LandingViewController}, false);
        QTest::mouseClick(top<LandingViewController>()->loginAsEmployeeButton.data(),
                          Qt::LeftButton);
        auto *login = top<LoginViewController>();
        if (login)
            login->view();
        return login;
    }

    void signIn(LoginViewController *login, const QString &email, const QString &password) {
        // Both fields are filled before the button is checked, since the test expects it to be
        // enabled once both have text.
        edit(login->userNameTextField, email);
        edit(login->passwordTextField, password);
        QVERIFY(login->loginButton->isEnabled());
        QTest::mouseClick(login->loginButton, Qt::LeftButton);
    }

    // The token the app stored is one the backend accepts.
    void expectAcceptedToken() {
        // The token must be present and non-empty before the request is built from it.
        const auto token = SessionStore::token();
        QVERIFY(token.has_value() && !token->isEmpty());
        QNetworkRequest request(QUrl(server.config.baseUrl.toString() + u"/mobile/v1/categories"));
        // A separate network manager with the backend's CA certificate; a 200 answer from a
        // protected endpoint shows the backend accepts the stored token.
        request.setSslConfiguration(kit::net::makeSslConfiguration(server.config.caCertificate));
        request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
        QNetworkAccessManager network;
        QNetworkReply *reply = network.get(request);
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 10000);
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        // The reply belongs to the caller, so it is deleted once its status has been read.
        delete reply;
    }

private slots:
    void initTestCase() {
        const QString error = startBackend();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // The real clock and transport: the backend answers in its own time.
    void init() {
        useBackend();
        openStack(new LandingViewController);
    }

    void cleanup() { tearDown(); }

    void seededEmployeeSignsInAndReachesTheMainScreen() {
        auto *login = openLogin();
        QVERIFY(login);
        signIn(login, u"ana.novak@orvane.example"_qs, u"Ljubljana-2024"_qs);
        QTRY_VERIFY_WITH_TIMEOUT(top<MainTabBarController>(), 15000);
        // The bar comes back with the main screens' menu in it.
        QVERIFY(!stack->isNavigationBarHidden());
        QVERIFY(analytics->events.contains(u"user_logged_in"_qs));
        expectAcceptedToken();
        QCOMPARE(SessionStore::isGuestLogin(), false);
    }

    void wrongPasswordShowsTheInvalidPasswordText() {
        auto *login = openLogin();
        QVERIFY(login);
        signIn(login, u"ana.novak@orvane.example"_qs, u"not-her-password"_qs);
        // The invalid-password toast shows, the login screen stays on top and no token is stored.
        QTRY_VERIFY_WITH_TIMEOUT(toastShows(login, qtTrId("str_invalid_password")), 15000);
        QCOMPARE(stack->topViewController(), login);
        QVERIFY(!SessionStore::token());
    }

    // A passphrase with inner spaces is registered as typed and signs in as typed.
    void newAccountSignsInOnlyAfterActivation() {
        const QString email = u"new.colleague@orvane.example"_qs;
        const QString password = u"correct horse battery"_qs;
        auto *login = openLogin();
        QVERIFY(login);
        login->performSegue(u"showCreateAccount"_qs);
        auto *registration = top<CreateAccountViewController>();
        QVERIFY(registration);
        edit(registration->userNameTextField, email);
        edit(registration->passwordTexField, password);
        edit(registration->confirmPasswordTextField, password);
        QVERIFY(registration->registerButton->isEnabled());
        QTest::mouseClick(registration->registerButton, Qt::LeftButton);
        // The request to activate the account is shown on the login screen the user returns to.
        QTRY_COMPARE_WITH_TIMEOUT(stack->topViewController(), login, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(toastShows(login, qtTrId("str_confirm_email_link")), 15000);
        // A QPointer because the toast may be gone when the next answer arrives; the wait below
        // then needs more than 0 toasts instead of more than 1.
        const QPointer<QLabel> registered = toasts(login).constLast();

        signIn(login, email, password);
        QTRY_VERIFY_WITH_TIMEOUT(toasts(login).size() > (registered ? 1 : 0), 15000);
        // Signing in before activation repeats the request to activate and stores no token.
        QCOMPARE(toastTexts(login).constLast(), qtTrId("str_confirm_email_link"));
        QVERIFY(!SessionStore::token());

        const QStringList links = server.outboxLinks(email);
        // Registration sent exactly one e-mail; opening its link with a 200 answer activates the
        // account.
        QCOMPARE(links.size(), 1);
        QCOMPARE(server.openLink(links.constFirst()), 200);

        // The fields still hold the same e-mail and passphrase, so a second tap signs in.
        QTest::mouseClick(login->loginButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(top<MainTabBarController>(), 15000);
        expectAcceptedToken();
    }

    void resetLinkSetsAPasswordThatSignsIn() {
        const QString email = u"marko.kovac@orvane.example"_qs;
        // The reset is started straight on the backend, not through the app, so the test only
        // needs the key from the e-mailed link.
        const auto [status, body] =
            server.call("POST", u"/mobile/v1/account/reset-password/init"_qs,
                        QByteArray("{\"email\": \"marko.kovac@orvane.example\"}"));
        QCOMPARE(status, 200);
        const QStringList links = server.outboxLinks(email);
        QVERIFY(!links.isEmpty());
        // The last link is the newest mail for this address; its key query parameter is what the
        // new-password screen submits.
        const QString key = QUrlQuery(QUrl(links.constLast())).queryItemValue(u"key"_qs);
        QVERIFY(!key.isEmpty());

        auto *newPassword = new NewPasswordViewController;
        newPassword->key = key;
        // The landing screen sits under the new-password screen, as it would with a link opened
        // from outside the app.
        stack->setViewControllers({new LandingViewController, newPassword}, false);
        newPassword->view();
        edit(newPassword->passwordTexField, u"Kamnik-Alps-42"_qs);
        edit(newPassword->confirmPasswordTextField, u"Kamnik-Alps-42"_qs);
        QVERIFY(newPassword->submitButton->isEnabled());
        QTest::mouseClick(newPassword->submitButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(toastShows(newPassword, qtTrId("str_new_password_saved")), 15000);

        auto *login = openLogin();
        signIn(login, email, u"Triglav-2864"_qs); // the old password no longer works
        QTRY_VERIFY_WITH_TIMEOUT(toastShows(login, qtTrId("str_invalid_password")), 15000);
        edit(login->passwordTextField, u"Kamnik-Alps-42"_qs);
        QTest::mouseClick(login->loginButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(top<MainTabBarController>(), 15000);
        expectAcceptedToken();
    }

    void visitorEntersWithTheQrPictureAsCamera() {
        // The picture is one the backend wrote into its own data folder.
        const QString picture = server.dataDir.filePath(u"visitor-1.png"_qs);
        QVERIFY(QFile::exists(picture));
        // The camera reads this file in place of a device for as long as the override is in scope,
        // which is the rest of this test.
        kit::EnvironmentOverride camera{[&](kit::Environment &e) {
            e.camera = std::make_shared<kit::FileCameraSource>(
                picture, kit::FileCameraSource::Kind::Picture);
        }};
        stack->setViewControllers({new LandingViewController}, false);
        QTest::mouseClick(top<LandingViewController>()->loginAsVisitorButton.data(),
                          Qt::LeftButton);
        // A longer wait than the others, because the visitor path first has to read the code from
        // the picture.
        QTRY_VERIFY_WITH_TIMEOUT(top<MainTabBarController>(), 20000);
        QVERIFY(!stack->isNavigationBarHidden());
        QCOMPARE(SessionStore::isGuestLogin(), true);
        // Exactly one vibration is recorded, from the scan that admitted the visitor.
        QCOMPARE(kit::env().haptics->vibrations, 1);
        QVERIFY(analytics->events.contains(u"guest_logged_in"_qs));
        expectAcceptedToken();
    }
};

QTEST_MAIN(SignInEndToEndTest)
#include "tst_signin.moc"
