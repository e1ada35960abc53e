// Process entry: installs the real platform services, then runs the application and scene
// delegates on the event loop.
#include "AppDelegate.h"
#include "CategoriesTrace.h"
#include "CommandLine.h"
#include "FirstFrame.h"
#include "SceneDelegate.h"
#include "ServiceSetup.h"
#include "SessionStore.h"
#include "StartupTrace.h"
#include "api/AppVersion.h"
#include "api/Console.h"
#include "components/AccessibilityEvents.h"
#include "kit/core/desktop/DesktopNotifications.h"
#include "kit/core/desktop/SingleInstance.h"
#include "kit/core/secrets/KeychainSecureStore.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QWidget>

#include <vector>

namespace {

// Links from later starts of the app (a desktop entry's %u) arrive through `links`; a link of
// this start waits for the first screen like they do.
void receiveLinks(SceneDelegate &sceneDelegate, kit::SingleInstance &links,
                  const CommandLine &options) {
    links.onLink = [&sceneDelegate](const QString &link) { sceneDelegate.openLink(link); };
    // Listening first asks whether another instance answers, which may take a moment: the
    // launch screen does not wait for it. A start that finds no receiver meanwhile handles its
    // link itself.
    QWidget *window = sceneDelegate.window();
    afterFirstFrame(window ? window->windowHandle() : nullptr, [&links] {
        QString error;
        if (!links.listen(&error))
            Console::write(u"links from other starts are not received: " + error);
    });
    if (!options.openLink.isEmpty())
        sceneDelegate.openLink(options.openLink);
}

int run(QApplication &app, const CommandLine &options, const QString &runtimeFolder) {
    AppDelegate appDelegate;
    SceneDelegate sceneDelegate;
    sceneDelegate.initialInterfaceStyle = options.appearance;
    // Notifications that arrive while the window is not in front go to the desktop; the session
    // bus is first reached when one does.
    appDelegate.sceneDelegate = &sceneDelegate;
    appDelegate.desktopNotifications = std::make_shared<kit::DesktopNotifications>(
        kit::DesktopNotifications::Options{QGuiApplication::applicationDisplayName(),
                                           QStringLiteral("orvane-quil"),
                                           //% "Open"
                                           qtTrId("str_notification_open"),
                                           {},
                                           32});
    // Reading the store loads the desktop's secret-service client and talks to it over D-Bus:
    // none of it is needed for the launch screen, so it starts once that is on screen.
    sceneDelegate.openSecureStore = [&sceneDelegate](auto loaded) {
        QWidget *window = sceneDelegate.window();
        afterFirstFrame(
            window ? window->windowHandle() : nullptr, [loaded = std::move(loaded)]() mutable {
                kit::KeychainSecureStore::load({SessionStore::tokenKey}, std::move(loaded));
            });
    };
    // The launch work sends the push registration, which carries the session: it runs once the
    // session has been read, still before the first screen is chosen.
    sceneDelegate.sessionDidLoad = [&appDelegate] { appDelegate.didFinishLaunching(); };
    sceneDelegate.sceneWillConnect();
    // The window is named after the screen in front, the application's name when that has no
    // title; screen readers speak each new name.
    if (QWidget *window = sceneDelegate.window()) {
        StartupTrace::watch(window->windowHandle());
        watchCategoriesDrawn(window);
    }
    QObject::connect(&app, &QGuiApplication::applicationStateChanged, &sceneDelegate,
                     [&sceneDelegate](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive)
                             sceneDelegate.sceneDidBecomeActive();
                     });
    kit::SingleInstance links(runtimeFolder);
    receiveLinks(sceneDelegate, links, options);

    return QApplication::exec();
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication::setApplicationName(QStringLiteral("orvane-quil"));
    QCoreApplication::setOrganizationName(QStringLiteral("Orvane"));
    QCoreApplication::setApplicationVersion(appVersion());
    // Help and version are answered before the GUI starts, so they work without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    CommandLine::answerHelpOrVersion(arguments);

    // The application takes its own options out of argv; the strings themselves, which the
    // process list shows, stay where they are.
    const std::vector<char *> argumentMemory(argv, argv + argc);
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Orvane Quil"));
    // The desktop groups the window under the installed entry (orvane-quil.desktop) and shows
    // the installed icon; the copy built in stands in when the app runs from the build folder.
    QGuiApplication::setDesktopFileName(QStringLiteral("orvane-quil"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("orvane-quil"),
                                                 QIcon(QStringLiteral(":/orvane-quil.svg"))));
    // What the screen reader hears goes through the app's filter from the first event on.
    filterAccessibilityEvents();

    const CommandLine options = CommandLine::parse(app);
    // From here on the link lives in `options` only; the key leaves the process list.
    CommandLine::overwriteLinkQuery(int(argumentMemory.size()), argumentMemory.data(),
                                    options.openLink);
    // A link goes to the instance already running when there is one, and this start ends
    // before it has opened anything.
    QString folderError;
    const QString runtimeFolder = kit::SingleInstance::runtimeFolder(&folderError);
    if (!options.openLink.isEmpty() &&
        kit::SingleInstance::forward(runtimeFolder, options.openLink))
        return 0;
    if (runtimeFolder.isEmpty())
        Console::write(u"no private runtime folder for links: " + folderError);
    if (!installPlatformServices(app, options))
        return 1;
    // The name the window falls back to and the desktop adds to its title; the message table is
    // installed with the platform services.
    QApplication::setApplicationDisplayName(qtTrId("str_app_name"));

    // The screens and the delegates go first, then the services, and the application last: the
    // environment itself lives on until the process exits, so nothing in it may still need the
    // application then.
    const int status = run(app, options, runtimeFolder);
    shutDownPlatformServices();
    return status;
}
