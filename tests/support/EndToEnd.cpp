/*
 * startBackend() prepares process-wide state (test-mode folders, interface language, translations,
 * registered screens) and then launches the fixture's server. useBackend() installs an environment
 * built from a server through the fixture's installEnvironment. The two ways in differ:
 * signInFromLanding() drives the sign-in screens with QTest clicks and timed waits and returns
 * null at the first step that does not come, while storeEmployeeSession() fetches a token straight
 * from the backend's authenticate endpoint.
 */
#include "EndToEnd.h"

#include "ScreenFixture.h"
#include "SessionStore.h"
#include "components/Translations.h"
#include "components/UnderlinedTextField.h"
#include "shell/MainTabBarController.h"
#include "shell/ScreenRegistry.h"
#include "signin/LandingViewController.h"
#include "signin/LoginViewController.h"

#include "kit/ui/app/Window.h"
#include "kit/ui/navigation/NavigationController.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

// Nothing happens unless the screenshot variable names a folder and there is a window.
void saveScreenshots(kit::Window *window, const QString &name) {
    const QString folder = qEnvironmentVariable("ORVANE_SCREENSHOTS");
    if (folder.isEmpty() || !window)
        return;
    // Pictures of the Slovenian interface sit beside the English ones.
    const QString language =
        currentLanguage() == InterfaceLanguage::Slovenian ? u"-sl"_s : QString();
    // Remembered so the window gets its own appearance back once both pictures are taken.
    const kit::InterfaceStyle before = window->overrideUserInterfaceStyle();
    for (const auto style : {kit::InterfaceStyle::Light, kit::InterfaceStyle::Dark}) {
        window->setOverrideUserInterfaceStyle(style);
        QTest::qWait(900); // fades and pictures
        const QString suffix =
            style == kit::InterfaceStyle::Dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        window->grab().save(folder + u'/' + name + language + suffix + QStringLiteral(".png"));
    }
    window->setOverrideUserInterfaceStyle(before);
}

MainTabBarController *signInFromLanding(kit::NavigationController *stack, const QString &email,
                                        const QString &password) {
    auto *landing = qobject_cast<LandingViewController *>(stack->topViewController());
    if (!landing)
        return nullptr;
    QTest::mouseClick(landing->loginAsEmployeeButton.data(), Qt::LeftButton);
    // Read anew at every poll, because the top screen changes while the waits run.
    const auto top = [stack] { return stack->topViewController(); };
    if (!QTest::qWaitFor([&] { return qobject_cast<LoginViewController *>(top()) != nullptr; },
                         5000))
        return nullptr;
    auto *login = qobject_cast<LoginViewController *>(top());
    login->view();
    ScreenFixture::edit(login->userNameTextField, email);
    ScreenFixture::edit(login->passwordTextField, password);
    // A disabled sign-in button means the typed values were not accepted; the function gives up
    // without clicking.
    if (!login->loginButton->isEnabled())
        return nullptr;
    QTest::mouseClick(login->loginButton, Qt::LeftButton);
    // The longest wait, because this step includes the round trip to the backend.
    if (!QTest::qWaitFor([&] { return qobject_cast<MainTabBarController *>(top()) != nullptr; },
                         15000))
        return nullptr;
    auto *tabs = qobject_cast<MainTabBarController *>(top());
    // The main screen slides in over the sign-in screens first.
    if (!QTest::qWaitFor([tabs] { return tabs->isAppeared(); }, 5000))
        return nullptr;
    return tabs;
}

const QString EndToEndFixture::employeeEmail = u"ana.novak@orvane.example"_s;
const QString EndToEndFixture::employeePassword = u"Ljubljana-2024"_s;

QString EndToEndFixture::startBackend(const QStringList &extraArguments) {
    // Set before anything reads the standard locations, so the test uses Qt's test folders instead
    // of the user's own.
    QStandardPaths::setTestModeEnabled(true);
    // ORVANE_LANGUAGE=sl runs the test in Slovenian, as --lang sl runs the app (for screenshots;
    // checks of English texts then fail).
    if (const QString language = qEnvironmentVariable("ORVANE_LANGUAGE"); !language.isEmpty()) {
        // A code that languageFromCode() rejects stops the start-up before translations or the
        // server.
        const std::optional<InterfaceLanguage> chosen = languageFromCode(language);
        if (!chosen)
            return u"ORVANE_LANGUAGE takes sl or en, not "_s + language;
        setCommandLineLanguage(chosen);
    }
    // Installed after the language is chosen, so they follow it.
    if (!installTranslations(*QCoreApplication::instance()))
        return u"the translations did not load"_s;
    registerScreens();
    // The server's error text, empty on success.
    return server.start(extraArguments);
}

void EndToEndFixture::useBackend(const std::function<void(kit::Environment &)> &adjust) {
    useBackend(server, adjust);
}

void EndToEndFixture::useBackend(DevServerProcess &backend,
                                 const std::function<void(kit::Environment &)> &adjust) {
    // The adjustment runs after useIn(), so it can replace what useIn() set.
    installEnvironment([&](kit::Environment &e) {
        backend.useIn(e);
        if (adjust)
            adjust(e);
    });
}

MainTabBarController *EndToEndFixture::signInAsEmployee() {
    // Replaces the whole stack with a fresh landing screen, so every sign-in starts from the same
    // place.
    stack->setViewControllers({new LandingViewController}, false);
    return signInFromLanding(stack, employeeEmail, employeePassword);
}

bool EndToEndFixture::storeEmployeeSession(DevServerProcess &backend) {
    const auto [status, body] =
        backend.call("POST", u"/mobile/v1/authenticate"_s,
                     QJsonDocument(QJsonObject{{u"username"_s, employeeEmail},
                                               {u"password"_s, employeePassword}})
                         .toJson());
    // Both a non-200 status and a 200 reply without id_token give false, with nothing stored.
    if (status != 200)
        return false;
    const QString token = QJsonDocument::fromJson(body).object().value(u"id_token"_s).toString();
    if (token.isEmpty())
        return false;
    SessionStore::setToken(token);
    return true;
}
