#pragma once

#include "kit/ui/TabBarController.h"

// The main screen of a signed-in employee or visitor: the tabs Benefits, Search, ID card and
// Settings.
class MainTabBarController final : public kit::TabBarController {
    Q_OBJECT

public:
    explicit MainTabBarController(QObject *parent = nullptr);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void traitCollectionDidChange(const kit::TraitCollection &previous) override;

private:
    void applyColors();
    void colorNavigationBar();
    void orderTabStops();

    // The first appearance follows sign-in: the focus starts on the content.
    bool appearedBefore = false;
};
