#pragma once

#include "kit/core/Clock.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class ErrorViewControllerDelegate;

namespace kit {
class ViewController;
}

// The two ways every screen tells the user about an outcome: a toast and the error page.

inline constexpr kit::Duration toastVisibleDuration = kit::seconds(2.0);
inline constexpr kit::Duration toastFadeDuration = kit::seconds(0.8);

// The catalogue entries a toast falls back to; a test may point them at missing entries.
struct ToastDefaults {
    QString fontName = QStringLiteral("Roboto-Light");
    qreal fontSize = 12;
    QString colorName = QStringLiteral("OrvaneMiddleRed");
    qreal colorAlpha = 0.8;
};
ToastDefaults &toastDefaults();

// A message at the bottom of the screen's root view (one line, growing upwards when it needs more),
// fully shown for two seconds, then fading out; `completion` runs when it has faded, just before
// the label goes. Without a font, "Roboto-Light" at 12 points; without a colour, "OrvaneMiddleRed"
// at 80 % (no background when the catalogue lacks it). Toasts do not queue: a second one lies over
// the first.
void showToast(kit::ViewController *controller, const QString &message,
               std::optional<QFont> font = std::nullopt, std::optional<QColor> color = std::nullopt,
               std::function<void()> completion = {});
// The default font with a colour of the caller's.
void showToast(kit::ViewController *controller, const QString &message, const QColor &color,
               std::function<void()> completion = {});

// Opens the address with the desktop's application for it (browser, mail, telephony, maps). When
// nothing on the computer takes it, a toast on `controller` says so instead of nothing happening.
bool openExternally(kit::ViewController *controller, const QUrl &url);

enum class ErrorCause;

// Presents the error page over `controller`; its retry goes to `delegate` (held weakly). Without
// a cause the page says the service could not be reached.
void showErrorScreen(kit::ViewController *controller, ErrorViewControllerDelegate *delegate);
// A reason, when the reply said why, replaces the page's general text.
void showErrorScreen(kit::ViewController *controller, ErrorViewControllerDelegate *delegate,
                     ErrorCause cause, const QString &reason = {});
// The error page's text when something that only the backend can take (a rating, a message) did
// not reach it: it says that the network is needed and that what was entered is still there.
[[nodiscard]] QString offlineNeedsNetworkText();
