#include "ServiceSetup.h"

#include "ScreenRegistry.h"
#include "api/SessionStore.h"
#include "components/Translations.h"
#include "kit/core/Environment.h"
#include "kit/core/Files.h"
#include "kit/core/dev/DevAnalytics.h"
#include "kit/core/dev/DevPushMessaging.h"
#include "kit/core/location/FixedLocationSource.h"
#include "kit/core/location/QtLocationSource.h"
#include "kit/core/net/PictureNetwork.h"
#include "kit/core/net/QnamTransport.h"
#include "kit/ui/app/DesktopUrlOpener.h"
#include "kit/ui/app/KeyboardObserver.h"
#include "kit/ui/camera/CameraModule.h"
#include "kit/ui/presentation/LocationPermissionAlert.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>

#include <cstdio>

bool installPlatformServices(QApplication &app, const CommandLine &options) {
    // The built-in settings, then an administrator's file, the user's own and the one given at
    // start, member by member. A file that cannot be used is left out and named on stderr and on
    // the landing screen; the app still starts.
    const auto config = std::make_shared<kit::ServiceConfig>(kit::ServiceConfig::loadLayered(
        QStringLiteral(":/ServiceConfig.json"),
        kit::ServiceConfig::desktopLayers(qEnvironmentVariable("XDG_CONFIG_HOME"),
                                          qEnvironmentVariable("XDG_CONFIG_DIRS"), QDir::homePath(),
                                          options.configFile)));
    for (const QString &problem : config->problems)
        std::fprintf(stderr, "%s\n", qPrintable(problem));
    QString error;

    registerScreens();

    kit::FileLocations files;
    files.dataDirectory = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    files.cacheDirectory = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    kit::ensurePrivateDirectory(files.dataDirectory);
    kit::ensurePrivateDirectory(files.cacheDirectory);

    auto &env = kit::env();
    env.files = files;
    env.config = config;
    env.clock = std::make_shared<kit::SystemClock>();
    env.defaults =
        std::make_shared<kit::SettingsUserDefaults>(files.dataDirectory + u"/settings.ini");
    // The language comes from the command line, else from the choice kept in the defaults.
    setCommandLineLanguage(options.language);
    installTranslations(app);
    // The secret store is opened by the scene delegate, after the first frame.

    // One set of TLS settings for every connection, built by the first request: the CA file is
    // read once, and the TLS back end loads after the first frame.
    auto tls = std::make_shared<kit::net::TlsSettings>(config->caCertificate);
    kit::net::QnamTransport::Options transport;
    transport.tls = tls;
    env.transport = std::make_shared<kit::net::QnamTransport>(transport);
    // The pictures are cached per account, like everything else kept of a session; the cache
    // follows the account when another signs in.
    const QString pictures = SessionStore::pictureCacheFolder();
    env.pictures = kit::makePictureNetwork(
        pictures.isEmpty() ? QString() : QFileInfo(pictures).absolutePath(), tls);
    env.urlOpener = std::make_shared<kit::DesktopUrlOpener>();
    env.analytics = std::make_shared<kit::DevAnalytics>(
        kit::DevAnalytics::Options{files.dataDirectory, config->analyticsEndpoint,
                                   config->devSecretFile},
        env.transport);
    env.messaging = std::make_shared<kit::DevPushMessaging>(
        kit::DevPushMessaging::Options{config->pushEndpoint, config->devSecretFile,
                                       config->caCertificate, tls},
        env.transport);
    env.notificationCenter = std::make_shared<kit::NotificationCenter>();
    new kit::KeyboardObserver(QGuiApplication::inputMethod(), &app);
    env.haptics = std::make_shared<kit::Haptics>();
    // The camera stack loads with the first screen that asks for it.
    kit::CameraChoice camera;
    if (!options.cameraImage.isEmpty())
        camera = {kit::CameraChoice::Kind::Picture, options.cameraImage};
    else if (!options.cameraVideo.isEmpty())
        camera = {kit::CameraChoice::Kind::Video, options.cameraVideo};
    env.camera = std::make_shared<kit::ModuleCameraSource>(camera);

    // A position given on the command line stands for the user's consent; the platform's own
    // source asks once, in the app's alert, and the answer is remembered.
    if (options.position) {
        auto fixed = std::make_shared<kit::FixedLocationSource>(*options.position);
        fixed->grantForThisRun();
        env.location = fixed;
    } else if (!options.positionNmea.isEmpty()) {
        auto replay = kit::QtLocationSource::nmeaReplay(options.positionNmea, &error);
        if (!replay) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return false;
        }
        replay->grantForThisRun();
        env.location = replay;
    } else {
        auto platform = kit::QtLocationSource::platformDefault();
        platform->rememberConsentIn(env.defaults);
        kit::installLocationPermissionAlert(*platform);
        env.location = platform;
    }
    return true;
}

void shutDownPlatformServices() {
    auto &env = kit::env();
    // The main loop has ended, so this is the only loop running: it carries the secret store's
    // last answers (a logout's removal, a new session) and nothing else of the app's.
    if (env.secureStore->hasPendingChanges()) {
        QEventLoop loop;
        env.secureStore->whenSettled([&loop] { loop.quit(); });
        auto giveUp = env.clock->schedule(kit::seconds(10.0), [&loop] {
            qWarning("The secret store did not confirm every change in time.");
            loop.quit();
        });
        loop.exec();
        giveUp.cancel();
    }
    env.messaging.reset();
    env.analytics.reset();
    env.transport.reset();
    env.pictures.reset();
    env.camera.reset();
    env.location.reset();
    env.urlOpener.reset();
}
