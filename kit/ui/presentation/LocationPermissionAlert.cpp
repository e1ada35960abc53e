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
        while (top->presentedViewController() &&
               !top->presentedViewController()->isBeingDismissed())
            top = top->presentedViewController();
        auto *alert = new AlertController(
            qtTrId("str_kit_location_title").arg(QGuiApplication::applicationDisplayName()),
            qtTrId("str_kit_location_message"), AlertControllerStyle::Alert);
        alert->addAction({qtTrId("str_kit_location_deny"), AlertActionStyle::Cancel,
                          [answer] { answer(false); }});
        alert->addAction({qtTrId("str_kit_location_allow"), AlertActionStyle::Default,
                          [answer] { answer(true); }});
        top->present(alert, true);
        return true;
    });
}

} // namespace kit
