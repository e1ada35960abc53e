#pragma once

// What end-to-end tests share: one development backend for the whole test with the product's
// real clock and transport pointed at it, the ways in (through the sign-in screens, or a session
// taken straight from the backend), and screenshots on request.

#include "support/DevServerProcess.h"
#include "support/ScreenFixture.h"

#include <QString>
#include <QStringList>

#include <functional>

class MainTabBarController;

namespace kit {
class NavigationController;
class Window;
} // namespace kit

// With ORVANE_SCREENSHOTS naming a folder, saves the window there in both appearances (after the
// fades and pictures have had their time), then gives it back the appearance it had. Pictures of
// the Slovenian interface (ORVANE_LANGUAGE=sl) are named NAME-sl-light.png and NAME-sl-dark.png.
void saveScreenshots(kit::Window *window, const QString &name);

// From the landing screen on top of `stack`: "I am an employee", the address and password typed
// into the login screen, "Sign in". The main tab screen once it has appeared; null when a step
// did not come in time.
MainTabBarController *signInFromLanding(kit::NavigationController *stack, const QString &email,
                                        const QString &password);

// A test class derives from it, calls startBackend() in initTestCase() and useBackend() in init()
// (or in the test, to adjust the environment further), and tearDown() in cleanup().
class EndToEndFixture : public ScreenFixture {
public:
    // The seeded employee every end-to-end test may sign in as.
    static const QString employeeEmail;
    static const QString employeePassword;

    // Folders in test mode, the app's translations and screens, and the backend started. Empty
    // when all went well; otherwise what did not.
    [[nodiscard]] QString startBackend(const QStringList &extraArguments = {});
    // The environment as the product installs it, pointed at `backend` (the test's own by
    // default); `adjust` may replace members before they take effect.
    void useBackend(const std::function<void(kit::Environment &)> &adjust = {});
    void useBackend(DevServerProcess &backend,
                    const std::function<void(kit::Environment &)> &adjust = {});

    // The landing screen as the stack's only screen, then the employee signed in through the
    // sign-in screens; the main tab screen once it has appeared, null when a step failed.
    MainTabBarController *signInAsEmployee();
    // The employee's session taken from `backend` and stored as the sign-in screens store it, as
    // after a sign-in on an earlier run. False when the backend did not hand one out.
    [[nodiscard]] static bool storeEmployeeSession(DevServerProcess &backend);

    // The screen on top of the stack when it is a T, else null.
    template <class T> [[nodiscard]] T *top() const {
        return qobject_cast<T *>(stack->topViewController());
    }

    DevServerProcess server;
};
