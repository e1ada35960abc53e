// Process entry: installs the real platform services, then runs the application and scene
// delegates on the event loop.
#include "AppDelegate.h"
#include "CommandLine.h"
#include "SceneDelegate.h"
#include "ServiceSetup.h"

#include <QApplication>
#include <QGuiApplication>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvane-quil"));
    QApplication::setOrganizationName(QStringLiteral("Orvane"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0"));

    const CommandLine options = CommandLine::parse(app);
    if (!installPlatformServices(app, options))
        return 1;
    // The window title; the message table is installed with the platform services.
    QApplication::setApplicationDisplayName(qtTrId("str_app_name"));

    AppDelegate appDelegate;
    appDelegate.didFinishLaunching();

    SceneDelegate sceneDelegate;
    sceneDelegate.initialInterfaceStyle = options.appearance;
    sceneDelegate.sceneWillConnect();
    QObject::connect(&app, &QGuiApplication::applicationStateChanged, &sceneDelegate,
                     [&sceneDelegate](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive)
                             sceneDelegate.sceneDidBecomeActive();
                     });

    const int status = QApplication::exec();
    shutDownPlatformServices();
    return status;
}
