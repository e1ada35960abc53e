/*
 * Installs a prompt on the LocationSource that presents a two-choice alert over the key window's
 * topmost screen and reports the choice through `answer`: false for the cancel choice, true for
 * the other. With no key window or root controller, the prompt returns false and nothing is shown.
 */
#include "LocationPermissionAlert.h"

#include "AlertController.h"
#include "kit/core/location/LocationSource.h"
#include "kit/ui/app/Window.h"

#include <QGuiApplication>

namespace kit {

void installLocationPermissionAlert(LocationSource &source) {
    source.setAuthorizationPrompt([](const std::function<void(bool)> &answer) {
        Window *window = Window::keyWindow();
        ViewController *top = window ? window->rootViewController() : nullptr;
        if (!top)
            return false;
        // Screens already on their way out are passed over, so the alert is not put on one that is
        // leaving.
        while (top->presentedViewController() &&
               !top->presentedViewController()->isBeingDismissed())
            top = top->presentedViewController();
        auto *alert = new AlertController(QString(), QString(), AlertControllerStyle::Alert);
        alert->addAction({QString(), AlertActionStyle::Cancel, [answer] { answer(false); }});
        alert->addAction({QString(), AlertActionStyle::Default, [answer] { answer(true); }});
        // The texts come from a function so that retranslate can run it again. Indexes 0 and 1
        // follow the addAction order: deny first, then allow.
        alert->setTexts([](AlertController &shown) {
            shown.setTitle(
                qtTrId("str_kit_location_title").arg(QGuiApplication::applicationDisplayName()));
            shown.setMessage(qtTrId("str_kit_location_message"));
            shown.setActionTitle(0, qtTrId("str_kit_location_deny"));
            shown.setActionTitle(1, qtTrId("str_kit_location_allow"));
        });
        top->present(alert, true);
        return true;
    });
}

} // namespace kit
