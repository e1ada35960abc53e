#pragma once

#include "Accessibility.h"
#include "kit/ui/presentation/PresentationController.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace kit {
class BlurEffectView;
class TapGestureRecognizer;
} // namespace kit

// Presents a screen as a short sheet along the bottom edge of the window, over a dark blurred
// picture of the screen beneath; a tap on that backdrop closes the sheet. The sheet's height is
// the caller's to say (asked at every layout, so it can follow what the caller follows), which
// keeps this presentation free of any one sheet's rules.
class HalfSizePresentationController final : public kit::PresentationController {
    Q_OBJECT

public:
    HalfSizePresentationController(kit::ViewController *presentedViewController,
                                   kit::ViewController *presenting, std::function<int()> height);
    ~HalfSizePresentationController() override;
    Q_DISABLE_COPY_MOVE(HalfSizePresentationController)

    QPointer<kit::BlurEffectView> blurEffectView;

    // Full width, flush with the bottom edge, as high as the caller says at this call.
    [[nodiscard]] QRect frameOfPresentedViewInContainerView() const override;
    void presentationTransitionWillBegin() override;
    void presentationTransitionDidEnd(bool completed) override;
    void dismissalTransitionWillBegin() override;
    void handleTap(kit::TapGestureRecognizer &recognizer);

private:
    // The backdrop is a picture: while the sheet is up, the live screens beneath are hidden, so
    // neither Tab nor a screen reader reaches them.
    ConcealedBeneath beneath;
    std::function<int()> sheetHeight;
};
