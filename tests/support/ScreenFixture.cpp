/*
 * Builds a fresh set of fakes and puts them in the environment through an override that lasts
 * until tearDown, then shows a window holding a navigation stack and gives helpers for typing and
 * for finding toasts. installEnvironment has to run before settle, because clock stays null until
 * then. tearDown destroys the window before the override, so screens that reach the environment
 * while being destroyed still find the fakes.
 */
#include "support/ScreenFixture.h"

#include <QApplication>
#include <QTest>

using namespace Qt::StringLiterals;

ScreenFixture::~ScreenFixture() {
    tearDown();
}

void ScreenFixture::installEnvironment(const std::function<void(kit::Environment &)> &adjust) {
    // Dropping the old window and override first means a second install never leaves screens on
    // the previous fakes.
    tearDown();
    clock = std::make_shared<kit::ManualClock>();
    transport = std::make_shared<kit::net::FakeTransport>();
    // Requests wait in the transport until a test answers them.
    transport->autoDeliver = false;
    secure = std::make_shared<kit::MemorySecureStore>();
    defaults = std::make_shared<kit::MemoryUserDefaults>();
    analytics = std::make_shared<kit::RecordingAnalytics>();
    messaging = std::make_shared<kit::FakeMessaging>();
    urlOpener = std::make_shared<kit::RecordingUrlOpener>();
    haptics = std::make_shared<kit::Haptics>();
    camera = std::make_shared<kit::FakeCameraSource>();
    notificationCenter = std::make_shared<kit::NotificationCenter>();
    config = std::make_shared<kit::ServiceConfig>();
    config->baseUrl = QUrl(u"https://api.test.example"_s);
    config->companyDomain = u"orvane.example"_s;
    // adjust runs after every fake has been placed, so whatever it assigns replaces the fixture's
    // value.
    scope = std::make_unique<kit::EnvironmentOverride>([&](kit::Environment &e) {
        e.clock = clock;
        e.transport = transport;
        e.secureStore = secure;
        e.defaults = defaults;
        e.analytics = analytics;
        e.messaging = messaging;
        e.urlOpener = urlOpener;
        e.haptics = haptics;
        e.camera = camera;
        e.notificationCenter = notificationCenter;
        e.config = config;
        if (adjust)
            adjust(e);
    });
}

kit::NavigationController *ScreenFixture::openStack(kit::ViewController *root, QSize size) {
    window = std::make_unique<kit::Window>();
    window->resize(size);
    stack = new kit::NavigationController(root);
    window->setRootViewController(stack);
    window->makeKeyAndVisible();
    // Key clicks reach only the focus widget of the active window, so without this the typing
    // helpers would send keys to nothing.
    QApplication::setActiveWindow(window.get());
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("The test window did not become active; typing may not reach it");
    return stack;
}

void ScreenFixture::tearDown() {
    // The window goes before the override, because its screens may use the environment while they
    // are destroyed.
    window.reset();
    stack = nullptr;
    scope.reset();
}

void ScreenFixture::settle(double seconds) const {
    // Only the manual clock moves, so this ends only the animations that run on that clock.
    clock->advance(kit::seconds(seconds));
}

void ScreenFixture::edit(QLineEdit *field, const QString &text) {
    // Clearing with a Backspace key event lets the field's handlers see the deletion as well as
    // the typing that follows.
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    type(field, text);
}

void ScreenFixture::type(QWidget *widget, const QString &text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An ASCII character is sent as a key click for that character, and any other character is
        // sent as committed text with Key_unknown.
        if (text.at(i).unicode() < 0x80) {
            QTest::keyClick(widget, text.at(i).toLatin1());
            continue;
        }
        // A surrogate pair, such as an emoji stored as two QChars, goes out as one event, and i
        // skips the low surrogate.
        const qsizetype length = text.at(i).isHighSurrogate() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, length),
                            Qt::NoModifier);
        i += length - 1;
    }
}

QList<QLabel *> ScreenFixture::toasts(kit::ViewController *screen) {
    QList<QLabel *> found;
    // Only labels named toastLabel that are direct children of the view count, in the order
    // findChildren returns them.
    for (QLabel *label : screen->view()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        if (label->objectName() == u"toastLabel")
            found.append(label);
    return found;
}

QStringList ScreenFixture::toastTexts(kit::ViewController *screen) {
    QStringList texts;
    for (QLabel *label : toasts(screen))
        texts.append(label->accessibleName());
    return texts;
}

QColor ScreenFixture::drawnBelowRows(const QWidget *list) const {
    // The sample point is halfway across the list and 4 pixels above its bottom, mapped into
    // window coordinates so that it can be read from the grabbed window image.
    const QPoint below = list->mapTo(window.get(), QPoint(list->width() / 2, list->height() - 4));
    return window->grab().toImage().pixelColor(below);
}
