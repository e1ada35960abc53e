#pragma once

// What every screen test starts from: fresh fakes installed in the environment (manual clock,
// recording transport, in-memory stores, recorders), a phone-sized window holding a navigation
// stack, typing as a person types, and the toasts a screen shows. A test class derives from it
// and calls installEnvironment() in init() and tearDown() in cleanup().

#include "kit/core/Environment.h"
#include "kit/testing/FakeCameraSource.h"
#include "kit/testing/FakeMessaging.h"
#include "kit/testing/FakeTransport.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/RecordingAnalytics.h"
#include "kit/testing/RecordingUrlOpener.h"
#include "kit/ui/app/ViewController.h"
#include "kit/ui/app/Window.h"
#include "kit/ui/navigation/NavigationController.h"

#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QSize>
#include <QStringList>

#include <functional>
#include <memory>

class ScreenFixture {
public:
    ScreenFixture() = default;
    virtual ~ScreenFixture();
    ScreenFixture(const ScreenFixture &) = delete;
    ScreenFixture &operator=(const ScreenFixture &) = delete;

    std::shared_ptr<kit::ManualClock> clock;
    std::shared_ptr<kit::net::FakeTransport> transport; // answers only when a test delivers
    std::shared_ptr<kit::MemorySecureStore> secure;
    std::shared_ptr<kit::MemoryUserDefaults> defaults;
    std::shared_ptr<kit::RecordingAnalytics> analytics;
    std::shared_ptr<kit::FakeMessaging> messaging;
    std::shared_ptr<kit::RecordingUrlOpener> urlOpener;
    std::shared_ptr<kit::Haptics> haptics;
    std::shared_ptr<kit::FakeCameraSource> camera;
    std::shared_ptr<kit::NotificationCenter> notificationCenter;
    std::shared_ptr<kit::ServiceConfig> config; // a test backend and the company domain
    std::unique_ptr<kit::Window> window;
    kit::NavigationController *stack = nullptr;

    // Installs fresh fakes; `adjust` may replace members before they take effect.
    void installEnvironment(const std::function<void(kit::Environment &)> &adjust = {});
    // Shows a window whose root is a navigation stack starting at `root`, active for typing.
    kit::NavigationController *openStack(kit::ViewController *root, QSize size = {390, 844});
    // Closes the window first (screens may still reach the environment), then the environment.
    void tearDown();
    // Lets animations and transitions run to their end.
    void settle(double seconds = 1.0) const;

    // Replaces a field's text by typing it, so the field's editing handlers run for every key.
    static void edit(QLineEdit *field, const QString &text);
    // One key event per character; characters outside ASCII arrive as committed text.
    static void type(QWidget *widget, const QString &text);

    // The toasts on a screen, oldest first; their full text is in accessibleName().
    [[nodiscard]] static QList<QLabel *> toasts(kit::ViewController *screen);
    [[nodiscard]] static QStringList toastTexts(kit::ViewController *screen);
    // The colour the window draws at the middle of a list's last lines (below its rows when they
    // do not fill it).
    [[nodiscard]] QColor drawnBelowRows(const QWidget *list) const;

private:
    std::unique_ptr<kit::EnvironmentOverride> scope;
};
