/*
 * Gives the main screens a menu button on the right of the navigation bar, whose press calls one
 * process-wide presenter set through setMenuPresenter. The button goes in the screen's own bar
 * when its view loads, and in the parent tab controller's bar each time the screen appears inside
 * a navigation stack. retranslate renames every right item of both bars.
 */
#include "MenuButtonViewController.h"

#include "kit/ui/app/Assets.h"
#include "kit/ui/navigation/BarButtonItem.h"
#include "kit/ui/navigation/NavigationController.h"
#include "kit/ui/navigation/NavigationItem.h"
#include "kit/ui/navigation/TabBarController.h"

using namespace Qt::StringLiterals;

namespace {
// A function-local static, so the presenter starts empty and every screen shares the one set last.
MenuButtonViewController::MenuPresenter &installedPresenter() {
    static MenuButtonViewController::MenuPresenter presenter;
    return presenter;
}
} // namespace

void MenuButtonViewController::setMenuPresenter(MenuPresenter presenter) {
    installedPresenter() = std::move(presenter);
}

MenuButtonViewController::MenuButtonViewController(QObject *parent) : kit::ViewController(parent) {}

MenuButtonViewController::~MenuButtonViewController() = default;

// Each call makes a new item; the lambda captures this, so the item's press reaches this screen's
// showActionSheet.
kit::BarButtonItem *MenuButtonViewController::makeMenuItem() {
    auto *item =
        new kit::BarButtonItem(kit::Assets::image(u"actionsheet"_s), [this] { showActionSheet(); });
    //% "Menu"
    item->setAccessibleName(qtTrId("str_menu"));
    return item;
}

void MenuButtonViewController::viewDidLoad() {
    kit::ViewController::viewDidLoad();
    if (kit::NavigationController *stack = navigationController())
        stack->setNavigationBarHidden(false);
    navigationItem()->setHidesBackButton(true);
    navigationItem()->setRightBarButtonItem(makeMenuItem());
}

// The menu button this screen put in its own bar, or lent its tabs' bar.
void MenuButtonViewController::retranslate() {
    kit::ViewController::retranslate();
    QList<kit::NavigationItem *> bars{navigationItem()};
    if (auto *tabs = qobject_cast<kit::TabBarController *>(parentViewController()))
        bars.append(tabs->navigationItem());
    for (kit::NavigationItem *bar : bars)
        for (kit::BarButtonItem *item : bar->rightBarButtonItems())
            item->setAccessibleName(qtTrId("str_menu"));
}

void MenuButtonViewController::viewWillAppear(bool animated) {
    kit::ViewController::viewWillAppear(animated);
    // A tab screen that sits in the navigation stack itself shows its own navigation item, not
    // its tabs': the tab on screen lends it the menu.
    auto *tabs = qobject_cast<kit::TabBarController *>(parentViewController());
    // Outside a tab controller, or with no navigation stack, the screen's own bar set in
    // viewDidLoad is enough.
    if (!tabs || !navigationController())
        return;
    navigationController()->setNavigationBarHidden(false);
    tabs->navigationItem()->setHidesBackButton(true);
    tabs->navigationItem()->setRightBarButtonItem(makeMenuItem());
}

void MenuButtonViewController::showActionSheet() {
    // An empty std::function tests false, so before setMenuPresenter is called a press does
    // nothing.
    if (const MenuPresenter &presenter = installedPresenter())
        presenter(*this);
}

void MenuButtonViewController::dismissPresentedController(std::function<void()> completion) {
    if (!presentedViewController())
        return;
    dismiss(true, std::move(completion));
}
