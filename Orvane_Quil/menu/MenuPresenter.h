#pragma once

#include "BottomSheetViewControllerDelegate.h"

#include "kit/ui/presentation/PresentationController.h"

#include <QObject>
#include <QPointer>

class MenuButtonViewController;

// The menu of the main screens: a short sheet with suggest-a-benefit, privacy notice, about and
// contact us, and the chosen destination opened once the sheet has gone. One lives beside each
// screen that opened the menu (a child of it), as the sheet's delegate; the shell hands open() to
// the screens' menu button.
class MenuPresenter final : public QObject,
                            public BottomSheetViewControllerDelegate,
                            public kit::ViewControllerTransitioningDelegate {
    Q_OBJECT

public:
    // Shows the sheet over the screen.
    static void open(MenuButtonViewController &screen);

    void didSelectScreen(ScreenType screenType) override;
    [[nodiscard]] kit::PresentationController *
    presentationControllerFor(kit::ViewController *presented, kit::ViewController *presenting,
                              kit::ViewController *source) override;

private:
    explicit MenuPresenter(MenuButtonViewController &screen);
    void openContact(const QString &mode);
    void openPrivacyNotice();
    void showAbout();

    QPointer<MenuButtonViewController> screen;
};
