#pragma once

#include "kit/ui/app/ViewController.h"

namespace kit {

class TabBar;

// A screen of tabs: one child screen shown at a time, chosen with the tab bar at the bottom.
class TabBarController : public ViewController {
    Q_OBJECT

public:
    explicit TabBarController(QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(TabBarController)

    [[nodiscard]] QList<ViewController *> viewControllers() const { return tabs; }
    // Screens left out of the new list are released; the selection stays where it can.
    void setViewControllers(const QList<ViewController *> &controllers, bool animated = false);
    [[nodiscard]] int selectedIndex() const { return selected; }
    void setSelectedIndex(int index);
    [[nodiscard]] ViewController *selectedViewController() const;
    void setSelectedViewController(ViewController *controller);
    [[nodiscard]] TabBar *tabBar();
    // The selected screen's.
    [[nodiscard]] QString accessibilityTitle() const override;
    // Whether the tab bar is shown now (it hides while a pushed screen asks for it).
    [[nodiscard]] bool isTabBarVisible() const;

signals:
    void selectedIndexChanged(int index);

protected:
    void loadView() override;
    void viewDidLayoutSubviews() override;
    [[nodiscard]] QList<ViewController *> appearanceChildren() const override;

private:
    void refreshTabs();
    void layoutContent();
    void watchStack(ViewController *controller);

    QList<ViewController *> tabs;
    int selected = -1;
    TabBar *bar = nullptr;
    QWidget *content = nullptr;
};

} // namespace kit
