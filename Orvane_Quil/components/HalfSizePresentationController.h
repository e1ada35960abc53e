#pragma once

#include "Accessibility.h"
#include "kit/ui/PresentationController.h"

#include <QPointer>
#include <QWidget>

namespace kit {
class BlurEffectView;
class TapGestureRecognizer;
} // namespace kit

// Presents a screen as a short sheet along the bottom edge of the window, over a dark blurred
// picture of the screen beneath; a tap on that backdrop closes the sheet.
class HalfSizePresentationController final : public kit::PresentationController {
    Q_OBJECT

public:
    static constexpr int sheetHeight = 220;
    static constexpr int visitorSheetHeight = 110;

    HalfSizePresentationController(kit::ViewController *presentedViewController,
                                   kit::ViewController *presenting);
    ~HalfSizePresentationController() override;
    Q_DISABLE_COPY_MOVE(HalfSizePresentationController)

    QPointer<kit::BlurEffectView> blurEffectView;

    // Full width, flush with the bottom edge; the height follows the session at every call.
    [[nodiscard]] QRect frameOfPresentedViewInContainerView() const override;
    void presentationTransitionWillBegin() override;
    void presentationTransitionDidEnd(bool completed) override;
    void dismissalTransitionWillBegin() override;
    void handleTap(kit::TapGestureRecognizer &recognizer);

private:
    // The backdrop is a picture: while the sheet is up, the live screens beneath are hidden, so
    // neither Tab nor a screen reader reaches them.
    ConcealedBeneath beneath;
};
