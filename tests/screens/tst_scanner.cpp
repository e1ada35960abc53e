// The visitor's code scanner: camera set-up, what a recognised code leads to, and the whole path
// from a QR picture in front of the camera to the visitor request.
#include "SessionStore.h"
#include "components/Translations.h"
#include "components/UnderlinedTextField.h"
#include "kit/ui/app/Assets.h"
#include "kit/ui/navigation/BarButtonItem.h"
#include "signin/ScannerViewController.h"

#include "kit/testing/FakeCameraSource.h"
#include "kit/ui/app/Storyboard.h"
#include "kit/ui/app/Window.h"
#include "kit/ui/camera/module/FileCameraSource.h"
#include "kit/ui/navigation/NavigationBar.h"
#include "kit/ui/navigation/NavigationController.h"
#include "kit/ui/navigation/NavigationItem.h"
#include "kit/ui/presentation/AlertController.h"
#include "kit/ui/views/View.h"
#include "support/ConsoleCapture.h"
#include "support/Replies.h"
#include "support/ScreenFixture.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Text a printed code could hold that would change the request's path if it went in unencoded.
const QString pathLikeCode = u"../VISITOR/42?next=#é %2F"_qs;
const QByteArray acceptedBody = QByteArrayLiteral(R"({"id_token":"VISITOR-TOKEN-9"})");

// The visitor request's path below the API, decoded: one segment after "users/guest/".
QString guestSegment(const kit::net::Request &request) {
    const QString path = request.url.path(QUrl::FullyEncoded);
    const QString prefix = u"/mobile/v1/users/guest/"_qs;
    if (!path.startsWith(prefix) || path.mid(prefix.size()).contains(u'/'))
        return u"<not one segment: "_qs + path + u'>';
    return QUrl::fromPercentEncoding(path.mid(prefix.size()).toUtf8());
}

QImage qrPicture(const QString &text) {
    const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                                      .setMargin(10)
                                      .setEncoding(ZXing::CharacterSet::UTF8)
                                      .encode(text.toStdWString(), 300, 300);
    QImage image(bits.width(), bits.height(), QImage::Format_RGB32);
    for (int y = 0; y < bits.height(); ++y)
        for (int x = 0; x < bits.width(); ++x)
            image.setPixel(x, y, bits.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return image;
}

// A screen to navigate away to and back from.
class OtherScreen final : public kit::ViewController {};

} // namespace

class ScannerTest final : public QObject, public ScreenFixture {
    Q_OBJECT

    QPointer<ScannerViewController> scanner;

    // The landing screen with the scanner pushed over it, as a visitor sees it.
    void openScanner() {
        openStack(new OtherScreen);
        scanner = new ScannerViewController;
        stack->pushViewController(scanner, true);
        settle();
    }
    void replyAndSettle() {
        transport->deliverAll();
        settle();
    }

    // With ORVANE_SCREENSHOTS naming a folder, the window in both appearances.
    void shoot(const QString &name) {
        const QString shots = qEnvironmentVariable("ORVANE_SCREENSHOTS");
        if (shots.isEmpty())
            return;
        for (const auto style : {kit::InterfaceStyle::Light, kit::InterfaceStyle::Dark}) {
            window->setOverrideUserInterfaceStyle(style);
            settle();
            const QString suffix = style == kit::InterfaceStyle::Dark ? u"-dark"_qs : u"-light"_qs;
            QVERIFY(window->grab().save(shots + u'/' + name + suffix + u".png"_qs));
        }
        window->setOverrideUserInterfaceStyle(kit::InterfaceStyle::Unspecified);
    }

    kit::AlertController *shownAlert() const {
        return qobject_cast<kit::AlertController *>(stack->presentedViewController());
    }
    [[nodiscard]] bool sessionRunning() const {
        return scanner->captureSession && scanner->captureSession->isRunning();
    }
    // Nothing the visitor could notice happened: same screens, no store entry, no message.
    void verifyNothingVisibleChanged() {
        QCOMPARE(stack->viewControllers(),
                 (QList<kit::ViewController *>{stack->viewControllers().first(), scanner}));
        QVERIFY(!stack->isNavigationBarHidden());
        QVERIFY(!stack->presentedViewController());
        QVERIFY(scanner->view()->findChildren<QLabel *>().isEmpty());
        QVERIFY(!SessionStore::token());
        QVERIFY(!SessionStore::isGuestLogin());
        QVERIFY(!analytics->events.contains(u"guest_logged_in"_qs));
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(installTranslations(*QCoreApplication::instance()));
        kit::Storyboard::registerViewController(u"Main"_qs, u"MainTabBarController"_qs, [] {
            auto *main = new kit::ViewController;
            main->setObjectName(u"MainTabBarController"_qs);
            return main;
        });
    }

    void init() { installEnvironment(); }

    void cleanup() { tearDown(); }

    void setUpFollowsWhatTheCameraCanDo_data() {
        QTest::addColumn<bool>("hasDevice");
        QTest::addColumn<bool>("inputFails");
        QTest::addColumn<bool>("refusesInput");
        QTest::addColumn<bool>("refusesOutput");
        QTest::addColumn<bool>("scanning");
        QTest::addColumn<bool>("alert");

        QTest::newRow("working camera") << true << false << false << false << true << false;
        QTest::newRow("no camera: no alert") << false << false << false << false << false << false;
        QTest::newRow("input cannot be created: silent")
            << true << true << false << false << false << false;
        QTest::newRow("input refused") << true << false << true << false << false << true;
        QTest::newRow("output refused") << true << false << false << true << false << true;
    }

    void setUpFollowsWhatTheCameraCanDo() {
        QFETCH(bool, hasDevice);
        QFETCH(bool, inputFails);
        QFETCH(bool, refusesInput);
        QFETCH(bool, refusesOutput);
        QFETCH(bool, scanning);
        QFETCH(bool, alert);
        camera->hasDevice = hasDevice;
        camera->inputFails = inputFails;
        camera->refusesInput = refusesInput;
        camera->refusesOutput = refusesOutput;

        openScanner();

        QCOMPARE(kit::backgroundColor(scanner->view()), std::optional<QColor>(Qt::black));
        QCOMPARE(scanner->view()->grab().toImage().pixelColor(195, 600), QColor(Qt::black));
        QCOMPARE(sessionRunning(), scanning);
        QCOMPARE(camera->startCount(), scanning ? 1 : 0);
        QCOMPARE(!scanner->previewLayer.isNull(), scanning);
        // Where the camera cannot scan, the code can be typed instead.
        QCOMPARE(scanner->codeTextField.isNull(), scanning);
        QVERIFY(scanner->navigationItem()->leftBarButtonItem());
        // No alert for a missing camera, but a screen reader is told why the screen is black;
        // the back control is drawn in the appearance's text colour on its own button face.
        if (!hasDevice)
            QCOMPARE(scanner->view()->accessibleDescription(), qtTrId("str_scanner_no_camera"));
        QCOMPARE(scanner->navigationItem()->leftBarButtonItem()->tintColor(),
                 kit::Assets::color(u"OrvaneText"_qs, scanner->view()));

        kit::AlertController *shown = shownAlert();
        QCOMPARE(shown != nullptr, alert);
        if (!alert) {
            QVERIFY(!stack->presentedViewController());
            return;
        }
        QCOMPARE(shown->title(), u"Scanning not supported"_qs);
        QCOMPARE(shown->message(), u"Your device does not support scanning a code from an item. "
                                   u"Please use a device with a camera."_qs);
        QCOMPARE(shown->actions().size(), 1);
        QCOMPARE(shown->actions().first().title, u"OK"_qs);
        QVERIFY(!scanner->captureSession);

        // OK only closes the alert; coming back to the screen starts nothing.
        QVERIFY(shown->tapAction(u"OK"_qs));
        settle();
        QVERIFY(!stack->presentedViewController());
        stack->pushViewController(new OtherScreen, true);
        settle();
        stack->popViewController(true);
        settle();
        QVERIFY(!scanner->captureSession);
        QCOMPARE(camera->sessionsMade(), 1);
    }

    // Without a camera the screen says what to do and takes the code typed: the field has the
    // focus, Enter or the button after it sends the code as a scanned one is sent (the spaces
    // around it dropped), and a refusal is told above the field, which keeps the code.
    void typedCodeWithoutACamera_data() {
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("Enter, accepted") << true << 200 << acceptedBody;
        QTest::newRow("button, accepted") << false << 200 << acceptedBody;
        QTest::newRow("button, refused")
            << false << 404 << QByteArray(R"({"err_code":"errInvalidCode"})");
    }

    void typedCodeWithoutACamera() {
        QFETCH(bool, byEnter);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        const bool accepted = body == acceptedBody;
        camera->hasDevice = false;
        openScanner();
        QVERIFY(scanner->codeHintLabel && scanner->codeTextField && scanner->codeButton);
        QVERIFY(scanner->codeHintLabel->isVisible() && scanner->codeButton->isVisible());
        QCOMPARE(scanner->codeHintLabel->text(),
                 u"No camera found. Type your visitor code below."_qs);
        const auto name = [](QWidget *widget) {
            return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
        };
        QCOMPARE(name(scanner->codeTextField), u"Visitor code"_qs);
        QCOMPARE(name(scanner->codeButton), u"Sign in with code"_qs);
        QCOMPARE(QApplication::focusWidget(), scanner->codeTextField.data());
        QVERIFY(!scanner->codeButton->isEnabled());

        type(scanner->codeTextField, u"  "_qs + pathLikeCode + u" "_qs);
        QVERIFY(scanner->codeButton->isEnabled());
        shoot(u"scanner-code"_qs);
        transport->respondJson(status, body);
        if (byEnter) {
            QTest::keyClick(scanner->codeTextField, Qt::Key_Return);
        } else {
            QTest::keyClick(scanner->codeTextField, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), scanner->codeButton.data());
            QTest::keyClick(scanner->codeButton, Qt::Key_Space);
        }
        QCOMPARE(transport->requests().size(), 1);
        QCOMPARE(transport->lastRequest().method, QByteArrayLiteral("GET"));
        QCOMPARE(guestSegment(transport->lastRequest()), pathLikeCode);
        // One answer at a time.
        QVERIFY(!scanner->codeButton->isEnabled());
        QCOMPARE(scanner->codeHintLabel->text(), qtTrId("str_scanner_checking"));
        replyAndSettle();

        QCOMPARE(haptics->vibrations, 0);
        QCOMPARE(SessionStore::isGuestLogin(), accepted);
        if (accepted) {
            QCOMPARE(SessionStore::token(), std::optional<QString>(u"VISITOR-TOKEN-9"_qs));
            QCOMPARE(stack->topViewController()->objectName(), u"MainTabBarController"_qs);
            QCOMPARE(analytics->events.count(u"guest_logged_in"_qs), 1);
            return;
        }
        QVERIFY(!SessionStore::token());
        QCOMPARE(stack->topViewController(), scanner.data());
        QCOMPARE(scanner->codeHintLabel->text(), qtTrId("str_scanner_code_refused"));
        QCOMPARE(scanner->codeTextField->text(), u"  "_qs + pathLikeCode + u" "_qs);
        QVERIFY(scanner->codeButton->isEnabled());
    }

    void acceptedCodeSignsTheVisitorIn_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("200") << 200;
        // The token decides, not the status.
        QTest::newRow("token with an error status") << 403;
    }

    void acceptedCodeSignsTheVisitorIn() {
        QFETCH(int, status);
        openScanner();
        transport->respondJson(status, acceptedBody);
        const ConsoleCapture capture;

        QVERIFY(camera->deliver({pathLikeCode, u"SECOND-CODE"_qs}));

        QVERIFY(!sessionRunning());
        QCOMPARE(haptics->vibrations, 1);
        QCOMPARE(transport->requests().size(), 1);
        const kit::net::Request request = transport->lastRequest();
        QCOMPARE(request.method, QByteArrayLiteral("GET"));
        QCOMPARE(request.url.host(), u"api.test.example"_qs);
        QCOMPARE(guestSegment(request), pathLikeCode);
        QVERIFY(request.body.isEmpty());
        // Pushed, the scanner stays where it is until the reply moves the visitor on.
        QCOMPARE(stack->topViewController(), scanner.data());

        replyAndSettle();

        QCOMPARE(SessionStore::token(), std::optional<QString>(u"VISITOR-TOKEN-9"_qs));
        QVERIFY(SessionStore::isGuestLogin());
        QCOMPARE(analytics->events.count(u"guest_logged_in"_qs), 1);
        QCOMPARE(stack->viewControllers().size(), 3);
        QCOMPARE(stack->viewControllers().at(1), scanner.data());
        QCOMPARE(stack->topViewController()->objectName(), u"MainTabBarController"_qs);
        QVERIFY(stack->isNavigationBarHidden());
        QCOMPARE(haptics->vibrations, 1);

        // The console tells what happened without the code or the token.
        const QString console = capture.text();
        QVERIFY2(console.contains(QString::number(status)), qPrintable(console));
        QVERIFY2(!console.contains(u"VISITOR/42"_qs), qPrintable(console));
        QVERIFY2(!console.contains(u"VISITOR-TOKEN-9"_qs), qPrintable(console));
    }

    void refusedCodeChangesNothingVisible_data() {
        QTest::addColumn<kit::net::Result>("reply");
        QTest::newRow("refused") << replies::json(404, R"({"err_code":"errInvalidCode"})");
        QTest::newRow("200 without token") << replies::json(200, "{}");
        QTest::newRow("token not text") << replies::json(200, R"({"id_token":42})");
        QTest::newRow("html page") << replies::json(502, "<html><body>Bad gateway</body></html>");
        QTest::newRow("empty body") << replies::json(500, "");
        QTest::newRow("no connection") << replies::failure(u"connection refused"_qs);
    }

    void refusedCodeChangesNothingVisible() {
        QFETCH(kit::net::Result, reply);
        openScanner();
        transport->enqueue(reply);

        QVERIFY(camera->deliver({u"UNKNOWN-CODE"_qs}));
        replyAndSettle();

        QCOMPARE(transport->requests().size(), 1);
        QCOMPARE(haptics->vibrations, 1);
        verifyNothingVisibleChanged();
        // The picture stays frozen: nothing restarts the camera on this screen.
        QVERIFY(!sessionRunning());
        QCOMPARE(camera->startCount(), 1);
        // Only its description tells a screen-reader user what happened.
        QCOMPARE(scanner->view()->accessibleDescription(), qtTrId("str_scanner_code_refused"));
    }

    void deliveryWithoutUsableFirstCode_data() {
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("nothing recognised") << QStringList{};
        QTest::newRow("first code without text") << QStringList{QString(), u"LATER-CODE"_qs};
    }

    void deliveryWithoutUsableFirstCode() {
        QFETCH(QStringList, codes);
        openScanner();

        QVERIFY(camera->deliver(codes));
        replyAndSettle();

        QVERIFY(!sessionRunning());
        QVERIFY(scanner->captureSession);
        QCOMPARE(haptics->vibrations, 0);
        QVERIFY(transport->requests().isEmpty());
        verifyNothingVisibleChanged();
    }

    void leavingStopsTheCameraAndComingBackStartsIt() {
        openScanner();
        QVERIFY(sessionRunning());

        stack->pushViewController(new OtherScreen, true);
        settle();
        QVERIFY(!sessionRunning());
        QVERIFY(!camera->deliver({u"SEEN-WHILE-AWAY"_qs}));

        stack->popViewController(true);
        settle();
        QVERIFY(sessionRunning());
        QCOMPARE(camera->startCount(), 2);
        QCOMPARE(camera->stopCount(), 1);
        QCOMPARE(camera->sessionsMade(), 1);
        QVERIFY(transport->requests().isEmpty());
    }

    // The focus rests on the bar's back button (the screen has no control), and the keys that go
    // back on every sign-in screen work there too.
    void keysGoBackFromTheBar_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier);
        QTest::newRow("Alt+Left") << int(Qt::Key_Left) << int(Qt::AltModifier);
    }

    void keysGoBackFromTheBar() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        openScanner();
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        QVERIFY(stack->navigationBar()->isAncestorOf(focused));

        QTest::keyClick(focused, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        settle();

        QCOMPARE(stack->viewControllers().size(), 1);
        QVERIFY(stack->topViewController() != scanner.data());
        QVERIFY(!sessionRunning());
    }

    // While the alert is up the keys belong to it: the screen beneath stays.
    void keysLeaveTheScannerAloneUnderItsAlert() {
        camera->refusesInput = true;
        openScanner();
        QVERIFY(shownAlert());
        QTest::keyClick(stack->navigationBar(), Qt::Key_Left, Qt::AltModifier);
        settle();
        QCOMPARE(stack->topViewController(), scanner.data());
    }

    // The real picture pipeline: a QR picture held in front of the camera, decoded off the main
    // thread, ends in the visitor request and the main tab screen.
    void qrPictureInFrontOfTheCameraSignsTheVisitorIn() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"visitor.png"_qs);
        QVERIFY(qrPicture(pathLikeCode).save(path));
        kit::EnvironmentOverride fileCamera{[&](kit::Environment &e) {
            e.camera =
                std::make_shared<kit::FileCameraSource>(path, kit::FileCameraSource::Kind::Picture);
        }};
        transport->respondJson(200, acceptedBody);

        openScanner();
        QTRY_COMPARE(transport->requests().size(), 1);

        QCOMPARE(guestSegment(transport->lastRequest()), pathLikeCode);
        QVERIFY(!sessionRunning());
        QVERIFY(!scanner->captureSession->lastFrame().isNull());
        replyAndSettle();
        QCOMPARE(stack->topViewController()->objectName(), u"MainTabBarController"_qs);
        QCOMPARE(SessionStore::token(), std::optional<QString>(u"VISITOR-TOKEN-9"_qs));
        // The picture is shown again and again, but the code was read once.
        clock->advance(kit::seconds(2));
        QCOMPARE(transport->requests().size(), 1);
    }
};

QTEST_MAIN(ScannerTest)
#include "tst_scanner.moc"
