#include "PresentationController.h"

#include "kit/ui/app/ViewController.h"

#include <QWidget>

namespace kit {

PresentationController::PresentationController(ViewController *presented,
                                               ViewController *presenting)
    : presentedCtl(presented), presentingCtl(presenting) {}

PresentationController::~PresentationController() {
    // The layer goes with the presentation, also when the screens are destroyed mid-way.
    delete container.data();
}

QRect PresentationController::frameOfPresentedViewInContainerView() const {
    return container ? container->rect() : QRect();
}

} // namespace kit
