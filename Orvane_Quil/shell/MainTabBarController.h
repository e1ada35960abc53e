#pragma once

#include "kit/ui/navigation/TabBarController.h"

// The container the shell puts under the root navigation stack after sign-in: it holds one screen
// from each feature room (catalogue, search, ID card, settings) as tabs, so the rooms need not
// know of each other, and it owns the tab bar's colours and keyboard order.
class MainTabBarController final : public kit::TabBarController {
    Q_OBJECT

public:
    explicit MainTabBarController(QObject *parent = nullptr);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void traitCollectionDidChange(const kit::TraitCollection &previous) override;
    void retranslate() override;

private:
    void applyColors();
    void colorNavigationBar();
    void orderTabStops();

    // The first appearance follows sign-in: the focus starts on the content.
    bool appearedBefore = false;
};
