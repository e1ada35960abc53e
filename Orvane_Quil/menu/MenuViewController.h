#pragma once

#include "BottomSheetViewControllerDelegate.h"
#include "feedback/ContactControllerMode.h"

#include <QWidget>

#include "kit/ui/PresentationController.h"
#include "kit/ui/ViewController.h"

#include <functional>

namespace kit {
class BarButtonItem;
}

// The base of the main screens: a menu button at the right of the navigation bar opens a short
// sheet with suggest-a-benefit, privacy notice, about and contact us, and the chosen destination
// opens once the sheet has gone.
class MenuViewController : public kit::ViewController,
                           public BottomSheetViewControllerDelegate,
                           public kit::ViewControllerTransitioningDelegate {
    Q_OBJECT

public:
    explicit MenuViewController(QObject *parent = nullptr);
    ~MenuViewController() override;
    Q_DISABLE_COPY_MOVE(MenuViewController)

    virtual void showActionSheet();
    // Dismisses what this screen presents and runs `completion` when it has gone; with nothing
    // presented, nothing happens and `completion` does not run.
    virtual void dismissPresentedController(std::function<void()> completion);

    void didSelectScreen(ScreenType screenType) override;
    [[nodiscard]] kit::PresentationController *
    presentationControllerFor(kit::ViewController *presented, kit::ViewController *presenting,
                              kit::ViewController *source) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    [[nodiscard]] kit::BarButtonItem *makeMenuItem();
    void openContact(ContactControllerMode mode);
    void openPrivacyNotice();
    void showAbout();
};
