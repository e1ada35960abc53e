#include "RecordingController.h"

#include "kit/ui/app/Window.h"
#include "kit/ui/navigation/NavigationController.h"

#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Counts the palette changes a widget is told about.
class PaletteWatcher final : public QLabel {
public:
    using QLabel::QLabel;
    int changes = 0;

protected:
    void changeEvent(QEvent *event) override {
        if (event->type() == QEvent::PaletteChange)
            ++changes;
        QLabel::changeEvent(event);
    }
};
} // namespace

// The window's light/dark override reaching every screen and widget in it.
class AppearanceTest final : public QObject {
    Q_OBJECT

private slots:
    void overrideReachesScreensAndWidgets() {
        QStringList log;
        kit::Window window;
        auto *root = new RecordingController(u"root"_s, &log);
        auto *nav = new kit::NavigationController(root);
        auto *pushed = new RecordingController(u"pushed"_s, &log);
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        nav->pushViewController(pushed, false);
        auto *watcher = new PaletteWatcher(pushed->view());

        window.setOverrideUserInterfaceStyle(kit::InterfaceStyle::Dark);
        QCOMPARE(window.overrideUserInterfaceStyle(), kit::InterfaceStyle::Dark);
        QCOMPARE(pushed->traitCollection().userInterfaceStyle, kit::InterfaceStyle::Dark);
        QCOMPARE(pushed->traitChanges, 1);
        QCOMPARE(root->traitChanges, 1); // loaded screens beneath the top are told as well
        QVERIFY(watcher->changes >= 1);
        QVERIFY(watcher->palette().color(QPalette::Window).lightness() < 128);

        window.setOverrideUserInterfaceStyle(kit::InterfaceStyle::Dark); // no change, no call
        QCOMPARE(pushed->traitChanges, 1);

        window.setOverrideUserInterfaceStyle(kit::InterfaceStyle::Light);
        QCOMPARE(pushed->traitChanges, 2);
        QCOMPARE(pushed->lastPrevious.userInterfaceStyle, kit::InterfaceStyle::Dark);
        QVERIFY(watcher->palette().color(QPalette::Window).lightness() > 128);
    }

    void screenLoadedOutsideIsToldWhenItEntersADarkWindow() {
        QStringList log;
        kit::Window window;
        auto *nav = new kit::NavigationController(new RecordingController(u"a"_s, &log));
        window.setRootViewController(nav);
        window.setOverrideUserInterfaceStyle(kit::InterfaceStyle::Dark);
        auto *later = new RecordingController(u"later"_s, &log);
        nav->pushViewController(later, false);
        // Its view was made before it had a window: the move lets it restyle for the dark one.
        QCOMPARE(later->traitCollection().userInterfaceStyle, kit::InterfaceStyle::Dark);
        QCOMPARE(later->traitChanges, 1);
        QCOMPARE(later->lastPrevious.userInterfaceStyle, kit::InterfaceStyle::Light);
    }
};

QTEST_MAIN(AppearanceTest)
#include "tst_appearance.moc"
