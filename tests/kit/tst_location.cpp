// Location managers over the environment's source: services on and off, the user's consent (asked
// once in the app's alert, remembered), updates that run only while allowed and wanted, the
// fixed position of the command line.
#include "kit/core/Environment.h"
#include "kit/core/location/FixedLocationSource.h"
#include "kit/core/location/LocationManager.h"
#include "kit/core/location/QtLocationSource.h"
#include "kit/testing/FakeLocationSource.h"
#include "kit/testing/ManualClock.h"
#include "kit/ui/app/Window.h"
#include "kit/ui/presentation/AlertController.h"
#include "kit/ui/presentation/LocationPermissionAlert.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

// A screen's side of the conversation, in the order it happened.
class Screen final : public QObject, public kit::LocationManagerDelegate {
public:
    // Every delegate callback is logged as text in the order it arrived, so a test can compare a
    // whole sequence at once.
    QStringList events;
    // Lets a test act from inside the position callback, for example by stopping the updates.
    std::function<void(kit::LocationManager *)> onUpdate;

    void didUpdateLocations(kit::LocationManager *manager,
                            const QList<kit::LocationCoordinate2D> &locations) override {
        // Deliveries must come on the application's thread; a failing QCOMPARE here returns before
        // the event is logged.
        QCOMPARE(QThread::currentThread(), qApp->thread());
        // Only the last of the delivered locations is logged; arg on a double drops trailing
        // zeros, so {45.0, 16.0} reads "position 45,16".
        events.append(QStringLiteral("position %1,%2")
                          .arg(locations.last().latitude)
                          .arg(locations.last().longitude));
        if (onUpdate)
            onUpdate(manager);
    }
    void didChangeAuthorization(kit::LocationManager *, kit::AuthorizationStatus status) override {
        // The status is logged as its integer; the tests expect 4 after a grant and 2 after a
        // refusal or revocation.
        events.append(QStringLiteral("authorization %1").arg(static_cast<int>(status)));
    }
    void didFailWithError(kit::LocationManager *, const QString &message) override {
        events.append(u"failed "_qs + message);
    }
};

constexpr kit::LocationCoordinate2D bucharest{44.4268, 26.1025};

} // namespace

class TestLocation final : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // Runs before each test, so clock time, start and stop counts and stored consent never
        // carry over between tests.
        clock = std::make_shared<kit::ManualClock>();
        defaults = std::make_shared<kit::MemoryUserDefaults>();
        source = std::make_shared<kit::FakeLocationSource>();
        asked = 0;
        pendingAnswer = {};
        // Consent answers are written to and read from these defaults, which is how a later source
        // sees an earlier refusal.
        source->rememberConsentIn(defaults);
        // The prompt hook counts each question and keeps the answer callback instead of replying,
        // so the test decides when, and with what, the user answers by calling pendingAnswer.
        source->setAuthorizationPrompt([this](std::function<void(bool)> answer) {
            ++asked;
            pendingAnswer = std::move(answer);
            return true;
        });
        // Every LocationManager built during the test reads its clock, defaults and location
        // source from the environment while this override lives.
        scope = std::make_unique<kit::EnvironmentOverride>([this](kit::Environment &e) {
            e.clock = clock;
            e.defaults = defaults;
            e.location = source;
        });
    }
    void cleanup() {
        // The override goes first, so the environment stops pointing at this test's source before
        // the source is released.
        scope.reset();
        source.reset();
    }

    void servicesEnabledNeedsAWorkingSource() {
        QVERIFY(kit::LocationManager::locationServicesEnabled());
        // With the source switched off, neither asking nor starting reaches it: no question and no
        // start.
        source->enabled = false;
        QVERIFY(!kit::LocationManager::locationServicesEnabled());
        kit::LocationManager off;
        off.requestWhenInUseAuthorization();
        off.startUpdatingLocation();
        QCOMPARE(asked, 0); // nothing to ask about
        QCOMPARE(source->startCount(), 0);
        // With no source at all, a manager stays NotDetermined with no location, and its calls
        // must still be harmless.
        kit::EnvironmentOverride none([](kit::Environment &e) { e.location.reset(); });
        QVERIFY(!kit::LocationManager::locationServicesEnabled());
        kit::LocationManager without;
        without.startUpdatingLocation();
        without.requestWhenInUseAuthorization();
        QCOMPARE(without.authorizationStatus(), kit::AuthorizationStatus::NotDetermined);
        QCOMPARE(without.location(), std::nullopt);
    }

    void updatesStartedBeforeTheAnswerBeginOnceAllowed() {
        Screen screen;
        kit::LocationManager manager;
        manager.setDelegate(&screen);
        // Updates are asked for before any authorization; the source must not start until the
        // answer allows it.
        manager.startUpdatingLocation();
        manager.requestWhenInUseAuthorization();
        // A second request while the first question is open must not ask again, so asked stays 1.
        manager.requestWhenInUseAuthorization(); // asked once only
        QCOMPARE(asked, 1);
        QCOMPARE(source->startCount(), 0);
        // Without permission, a pushed position reaches no delegate.
        source->push(bucharest); // not allowed yet: nobody hears it
        QVERIFY(screen.events.isEmpty());

        // A yes is told to the delegate as status 4, starts the deferred updates exactly once, and
        // is stored as true under consentKey.
        pendingAnswer(true);
        QCOMPARE(screen.events, QStringList{u"authorization 4"_qs});
        QCOMPARE(source->startCount(), 1);
        QCOMPARE(defaults->value(kit::LocationSource::consentKey), QVariant(true));
        source->push(bucharest);
        QCOMPARE(screen.events.last(), u"position 44.4268,26.1025"_qs);
        QCOMPARE(manager.location(), bucharest);
    }

    void oneFixAndStopEndsTheUpdates() {
        source->grantForThisRun();
        Screen screen;
        kit::LocationManager manager;
        manager.setDelegate(&screen);
        // Stopping from inside the first update means the second push is never delivered, and the
        // source records one stop.
        screen.onUpdate = [](kit::LocationManager *m) { m->stopUpdatingLocation(); };
        manager.startUpdatingLocation();
        source->push(bucharest);
        source->push({45.0, 16.0});
        QCOMPARE(screen.events, QStringList{u"position 44.4268,26.1025"_qs});
        QCOMPARE(source->stopCount(), 1);
        QVERIFY(!source->isUpdating());
        // Starting again (permission granted later, say) gives another position.
        manager.startUpdatingLocation();
        source->push({45.0, 16.0});
        QCOMPARE(screen.events.last(), u"position 45,16"_qs);
    }

    void aRefusalIsRememberedAndNothingArrives() {
        Screen screen;
        kit::LocationManager manager;
        manager.setDelegate(&screen);
        manager.startUpdatingLocation();
        manager.requestWhenInUseAuthorization();
        // A refusal gives Denied; the source never starts, and the later push is ignored, so only
        // the status change is logged.
        pendingAnswer(false);
        QCOMPARE(manager.authorizationStatus(), kit::AuthorizationStatus::Denied);
        source->push(bucharest);
        QCOMPARE(screen.events, QStringList{u"authorization 2"_qs});
        QCOMPARE(source->startCount(), 0);

        // The next run reads the answer and does not ask again.
        auto nextRun = std::make_shared<kit::FakeLocationSource>();
        int askedAgain = 0;
        nextRun->setAuthorizationPrompt([&](auto) { return ++askedAgain > 0; });
        nextRun->rememberConsentIn(defaults);
        nextRun->requestWhenInUseAuthorization();
        QCOMPARE(nextRun->authorizationStatus(), kit::AuthorizationStatus::Denied);
        QCOMPARE(askedAgain, 0);
    }

    void consentForThisRunAsksNothingAndStoresNothing() {
        // A grant for this run authorizes without any question and writes nothing under
        // consentKey.
        source->grantForThisRun();
        kit::LocationManager manager;
        manager.requestWhenInUseAuthorization();
        QCOMPARE(asked, 0);
        QCOMPARE(manager.authorizationStatus(), kit::AuthorizationStatus::AuthorizedWhenInUse);
        QCOMPARE(defaults->value(kit::LocationSource::consentKey), std::nullopt);
    }

    void revokedPermissionStopsTheUpdates() {
        source->grantForThisRun();
        Screen screen;
        kit::LocationManager manager;
        manager.setDelegate(&screen);
        manager.startUpdatingLocation();
        // A revocation while updating stops the source; allowing again restarts it, which makes
        // the second start.
        source->setAuthorization(kit::AuthorizationStatus::Denied);
        QCOMPARE(source->stopCount(), 1);
        source->push(bucharest);
        QCOMPARE(screen.events, QStringList{u"authorization 2"_qs});
        source->setAuthorization(kit::AuthorizationStatus::AuthorizedWhenInUse);
        QCOMPARE(source->startCount(), 2);
    }

    void managersShareTheSource() {
        source->grantForThisRun();
        Screen first;
        Screen second;
        // Kept on the heap so it can be deleted partway through the test.
        auto *one = new kit::LocationManager;
        kit::LocationManager two;
        one->setDelegate(&first);
        two.setDelegate(&second);
        one->startUpdatingLocation();
        source->push(bucharest);
        // A manager starting later gets the latest fix on the clock, not inside the call.
        two.startUpdatingLocation();
        QVERIFY(second.events.isEmpty());
        clock->advance(kit::Duration(0));
        QCOMPARE(second.events, QStringList{u"position 44.4268,26.1025"_qs});
        QCOMPARE(source->startCount(), 1);
        // The source keeps updating while any manager still wants it, and stops once the last one
        // stops.
        delete one; // a screen that goes away stops its share
        QVERIFY(source->isUpdating());
        two.stopUpdatingLocation();
        QCOMPARE(source->stopCount(), 1);
    }

    void aDelegateThatIsGoneHearsNothing() {
        source->grantForThisRun();
        kit::LocationManager manager;
        auto *screen = new Screen;
        manager.setDelegate(screen);
        manager.startUpdatingLocation();
        // After the delegate is deleted, the push and the failure reach no one, yet the manager
        // still keeps the location and reports a null delegate.
        delete screen;
        source->push(bucharest);
        source->fail(u"closed"_qs);
        QCOMPARE(manager.location(), bucharest);
        QCOMPARE(manager.delegate(), nullptr);
    }

    void failuresReachUpdatingManagers() {
        source->grantForThisRun();
        Screen screen;
        kit::LocationManager manager;
        manager.setDelegate(&screen);
        // A failure before updates start is not delivered; only the failure after the start is
        // logged.
        source->fail(u"closed"_qs); // not updating: not this screen's business
        manager.startUpdatingLocation();
        source->fail(u"closed"_qs);
        QCOMPARE(screen.events, QStringList{u"failed closed"_qs});
    }

    void theFixedPositionArrivesOnTheClockAtEachStart() {
        // A source that always reports one coordinate, scheduling it on the clock at each start.
        auto fixed = std::make_shared<kit::FixedLocationSource>(bucharest);
        fixed->grantForThisRun();
        kit::EnvironmentOverride useFixed([&](kit::Environment &e) { e.location = fixed; });
        Screen screen;
        kit::LocationManager manager;
        manager.setDelegate(&screen);
        manager.startUpdatingLocation();
        QVERIFY(screen.events.isEmpty());
        clock->advance(kit::Duration(0));
        QCOMPARE(screen.events, QStringList{u"position 44.4268,26.1025"_qs});
        manager.stopUpdatingLocation();
        manager.startUpdatingLocation();
        // Stopping before the clock runs cancels the scheduled delivery, so the log keeps its
        // single position.
        manager.stopUpdatingLocation(); // stopped before it came: nothing
        clock->advance(kit::Duration(0));
        QCOMPARE(screen.events.size(), 1);
    }

    // The same flow runs once with the user allowing and once refusing.
    void theAppsAlertAsksAndTheAnswerIsKept_data() {
        QTest::addColumn<bool>("allow");
        QTest::newRow("allowed") << true;
        QTest::newRow("refused") << false;
    }
    void theAppsAlertAsksAndTheAnswerIsKept() {
        QFETCH(bool, allow);
        auto platform = std::make_shared<kit::FakeLocationSource>();
        platform->rememberConsentIn(defaults);
        // The app's alert becomes this source's prompt; it needs a visible window whose root
        // controller can present it.
        kit::installLocationPermissionAlert(*platform);
        kit::EnvironmentOverride usePlatform([&](kit::Environment &e) { e.location = platform; });
        kit::Window window;
        auto *root = new kit::ViewController;
        window.setRootViewController(root);
        window.makeKeyAndVisible();

        kit::LocationManager manager;
        manager.requestWhenInUseAuthorization();
        // The alert is presented on the clock, so one second passes before it is looked up.
        clock->advance(kit::seconds(1));
        auto *alert = qobject_cast<kit::AlertController *>(root->presentedViewController());
        QVERIFY(alert);
        // Two actions, the first being Cancel; tapping index 1 allows and tapping index 0 refuses.
        QCOMPARE(alert->actions().size(), 2);
        QCOMPARE(alert->actions().at(0).style, kit::AlertActionStyle::Cancel);
        // A request while the alert is up leaves that same alert presented, without a second
        // question.
        manager.requestWhenInUseAuthorization(); // while the question is up: not a second one
        QCOMPARE(root->presentedViewController(), alert);
        QVERIFY(alert->tapAction(alert->actions().at(allow ? 1 : 0).title));
        // After the tap, another clock step applies the answer, stores it and dismisses the alert.
        clock->advance(kit::seconds(1));
        QCOMPARE(manager.authorizationStatus(), allow
                                                    ? kit::AuthorizationStatus::AuthorizedWhenInUse
                                                    : kit::AuthorizationStatus::Denied);
        QCOMPARE(defaults->value(kit::LocationSource::consentKey), QVariant(allow));
        QCOMPARE(root->presentedViewController(), nullptr);
    }

    // With no window to present the alert, the request stays NotDetermined instead of being
    // answered.
    void withoutAWindowTheQuestionWaits() {
        auto platform = std::make_shared<kit::FakeLocationSource>();
        kit::installLocationPermissionAlert(*platform);
        platform->requestWhenInUseAuthorization();
        QCOMPARE(platform->authorizationStatus(), kit::AuthorizationStatus::NotDetermined);
    }

    void nmeaReplayNeedsAReadableFile() {
        QString error;
        // A missing file makes nmeaReplay return false, with an error naming the path; a directory
        // fails the same way.
        QVERIFY(!kit::QtLocationSource::nmeaReplay(u"/nonexistent/track.nmea"_qs, &error));
        QVERIFY(error.contains(u"/nonexistent/track.nmea"_qs));
        QTemporaryDir dir;
        QVERIFY(!kit::QtLocationSource::nmeaReplay(dir.path(), &error)); // a folder is no file
    }

private:
    std::shared_ptr<kit::ManualClock> clock;
    std::shared_ptr<kit::MemoryUserDefaults> defaults;
    std::shared_ptr<kit::FakeLocationSource> source;
    std::unique_ptr<kit::EnvironmentOverride> scope;
    // Counts how often the prompt hook was called in the current test.
    int asked = 0;
    // Holds the answer callback from the last question until the test calls it with true or false.
    std::function<void(bool)> pendingAnswer;
};

QTEST_MAIN(TestLocation)
#include "tst_location.moc"
