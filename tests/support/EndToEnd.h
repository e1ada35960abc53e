#pragma once

// Steps end-to-end tests share: the way in through the sign-in screens, and screenshots on request.

#include <QString>

class MainTabBarController;

namespace kit {
class NavigationController;
class Window;
} // namespace kit

// With ORVANE_SCREENSHOTS naming a folder, saves the window there in both appearances (after the
// fades and pictures have had their time), then gives it back the appearance it had.
void saveScreenshots(kit::Window *window, const QString &name);

// From the landing screen on top of `stack`: "I am an employee", the address and password typed
// into the login screen, "Sign in". The main tab screen once it has appeared; null when a step
// did not come in time.
MainTabBarController *signInFromLanding(kit::NavigationController *stack, const QString &email,
                                        const QString &password);
