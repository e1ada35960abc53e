#include "HalfSizePresentationController.h"

#include "kit/ui/app/Assets.h"
#include "kit/ui/app/ViewController.h"
#include "kit/ui/motion/Animation.h"
#include "kit/ui/motion/TapGestureRecognizer.h"
#include "kit/ui/views/BlurEffectView.h"
#include "kit/ui/views/View.h"

#include <QWidget>

using namespace Qt::StringLiterals;

HalfSizePresentationController::HalfSizePresentationController(
    kit::ViewController *presentedViewController, kit::ViewController *presenting,
    std::function<int()> height)
    : kit::PresentationController(presentedViewController, presenting),
      sheetHeight(std::move(height)) {}

HalfSizePresentationController::~HalfSizePresentationController() {
    beneath.showBeneath();
}

QRect HalfSizePresentationController::frameOfPresentedViewInContainerView() const {
    const QWidget *container = containerView();
    if (!container)
        return {};
    const int height = sheetHeight();
    const QRect bounds = container->rect();
    return {0, bounds.height() - height, bounds.width(), height};
}

void HalfSizePresentationController::presentationTransitionWillBegin() {
    QWidget *container = containerView();
    if (!container)
        return;
    auto *backdrop = new kit::BlurEffectView(kit::BlurEffectView::Style::Dark, container);
    backdrop->setObjectName(u"blurEffectView"_s);
    if (auto tint = kit::Assets::color(u"OrvaneBackdropTint"_s, container))
        backdrop->setTintColor(*tint);
    // The picture is of the window as it is now, without this presentation's (still empty)
    // layer in it.
    if (QWidget *window = container->parentWidget()) {
        container->setVisible(false);
        backdrop->captureBackdrop(window);
        container->setVisible(true);
    }
    new kit::TapGestureRecognizer(backdrop,
                                  [this](kit::TapGestureRecognizer &tap) { handleTap(tap); });
    backdrop->lower();
    backdrop->show();
    blurEffectView = backdrop;
}

void HalfSizePresentationController::presentationTransitionDidEnd(bool completed) {
    if (completed)
        beneath.hideBeneath(containerView());
}

void HalfSizePresentationController::dismissalTransitionWillBegin() {
    // The screens come back before the backdrop fades off them.
    beneath.showBeneath();
    kit::BlurEffectView *backdrop = blurEffectView;
    if (!backdrop)
        return;
    // The sheet is gone sooner than the backdrop has faded: the backdrop moves beneath the
    // presentation's layer, which leaves with the sheet, and removes itself when it has faded.
    // A tap on it while it fades does nothing.
    backdrop->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (QWidget *container = containerView(); container && container->parentWidget()) {
        const QRect at = backdrop->geometry();
        backdrop->setParent(container->parentWidget());
        backdrop->setGeometry(at);
        backdrop->stackUnder(container);
        backdrop->show();
    }
    QPointer<kit::BlurEffectView> fading(backdrop);
    kit::animate(
        kit::seconds(0.8), [backdrop] { kit::setAlpha(backdrop, 0.0); },
        [fading](bool) {
            if (fading)
                fading->deleteLater();
        });
}

void HalfSizePresentationController::handleTap(kit::TapGestureRecognizer &) {
    if (kit::ViewController *presenting = presentingViewController())
        presenting->dismiss(true);
}
