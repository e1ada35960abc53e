/*
 * Implements the toast and error-page helpers that screens use to report outcomes. showToast
 * builds a white-text label at the bottom of the controller's root view, announces it to assistive
 * technology as an alert, then hands it to kit::animate, which fades it to transparent and, when
 * finished, runs the caller's completion before deleting the label. openExternally reports a
 * refused link with a toast. showErrorScreen instantiates the error page from the "Main"
 * storyboard and presents it over the current screen with the delegate, cause and reason set.
 */
#include "ViewControllerExtensions.h"

#include "ErrorViewController.h"
#include "kit/core/Environment.h"
#include "kit/core/UrlOpener.h"

#include "kit/ui/app/Assets.h"
#include "kit/ui/app/Storyboard.h"
#include "kit/ui/app/ViewController.h"
#include "kit/ui/motion/Animation.h"
#include "kit/ui/views/View.h"

#include <QAccessible>
#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
Q_LOGGING_CATEGORY(lcScreens, "orvane.screens")
}

// One function-local instance is shared by every toast, so a change made through this reference
// holds for all later toasts.
ToastDefaults &toastDefaults() {
    static ToastDefaults defaults;
    return defaults;
}

void showToast(kit::ViewController *controller, const QString &message, std::optional<QFont> font,
               std::optional<QColor> color, std::function<void()> completion) {
    if (!controller)
        return;
    QWidget *root = controller->view();
    const ToastDefaults &defaults = toastDefaults();
    if (!font)
        font = kit::Assets::font(defaults.fontName, defaults.fontSize);
    if (!color) {
        // The default alpha is applied only to a catalogue colour; a colour passed by the caller
        // keeps its own alpha.
        color = kit::Assets::color(defaults.colorName, root);
        if (color)
            color->setAlphaF(float(defaults.colorAlpha));
    }

    auto *label = new QLabel(root);
    label->setObjectName(u"toastLabel"_s);
    if (font)
        label->setFont(*font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(pal);
    kit::setBackgroundColor(label, color);
    label->setAlignment(Qt::AlignCenter);
    // A message too long for one line grows the toast upwards, line by line, so that it can be
    // read in full; its bottom edge stays 30 points above the screen's.
    label->setWordWrap(true);
    label->setContentsMargins(8, 4, 8, 4);
    label->setText(message);
    // Worked example on a 400×600 root: width 360; a need of 25 rises to 40, a need of 500 is
    // capped at 300, giving y = 600 − 30 − 300 = 270.
    const int width = root->width() - 40;
    const int needed = label->heightForWidth(width);
    // std::max keeps the upper bound at least 40 on roots shorter than 80, so clamp's bounds stay
    // ordered.
    const int height = std::clamp(needed, 40, std::max(40, root->height() / 2));
    label->setGeometry(20, root->height() - 30 - height, width, height);
    label->setAccessibleName(message);
    // Clicks pass through the toast to whatever lies beneath it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->show();
    label->raise();
    QAccessibleEvent announce(label, QAccessible::Alert);
    QAccessible::updateAccessibility(&announce);

    // If the label was already destroyed along with its root, guarded is null and the delete below
    // does nothing.
    QPointer<QLabel> guarded(label);
    kit::animate(
        toastFadeDuration, toastVisibleDuration, {kit::AnimationCurve::EaseOut},
        [label] { kit::setAlpha(label, 0.0); },
        [guarded, completion = std::move(completion)](bool) {
            if (completion)
                completion();
            delete guarded.data();
        });
}

void showToast(kit::ViewController *controller, const QString &message, const QColor &color,
               std::function<void()> completion) {
    showToast(controller, message, std::nullopt, color, std::move(completion));
}

bool openExternally(kit::ViewController *controller, const QUrl &url) {
    // When the opener takes the link, no toast appears.
    if (kit::env().urlOpener->open(url))
        return true;
    if (controller)
        //% "Nothing on this computer could open this link."
        showToast(controller, qtTrId("str_open_failed"));
    return false;
}

void showErrorScreen(kit::ViewController *controller, ErrorViewControllerDelegate *delegate) {
    showErrorScreen(controller, delegate, ErrorCause::Unreachable);
}

void showErrorScreen(kit::ViewController *controller, ErrorViewControllerDelegate *delegate,
                     ErrorCause cause, const QString &reason) {
    if (!controller)
        return;
    // A missing registration or a page of another type yields null here, and nothing is presented.
    auto *page = qobject_cast<ErrorViewController *>(
        kit::Storyboard(u"Main"_s).instantiateViewController(u"ErrorViewController"_s));
    if (!page) {
        qCWarning(lcScreens) << "The error page is not registered";
        return;
    }
    page->setModalPresentationStyle(kit::ModalPresentationStyle::OverCurrentContext);
    page->setDelegate(delegate);
    page->setCause(cause);
    page->setReason(reason);
    controller->present(page, true);
}

QString offlineNeedsNetworkText() {
    //% "You are offline, and this needs a connection. What you entered is kept: try again once"
    //% " you are back online."
    return qtTrId("str_offline_needs_network");
}
