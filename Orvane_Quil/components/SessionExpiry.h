#pragma once

#include <QString>

namespace kit {
class ViewController;
}

// The reaction to a session the backend no longer accepts: an alert, and on "OK" the given
// sign-in screen becomes the root of the navigation stack beneath, which pops back to it. The
// stored session is left as it is; signing in again overwrites it.
namespace SessionExpiry {

// The alert's text, from the message table.
QString message();

// `signInIdentifier` names a screen of the "LoginFlow" collection ("LandingViewController" or
// "LoginViewController").
void displaySessionExpiredError(kit::ViewController *from, const QString &signInIdentifier);

} // namespace SessionExpiry
