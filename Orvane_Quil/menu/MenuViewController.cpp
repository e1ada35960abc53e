/*
 * Base for screens that carry the menu button. viewDidLoad puts the button on this screen's
 * navigation item, and viewWillAppear also puts one on the enclosing tab bar controller's item.
 * The button opens a bottom sheet with this controller as its delegate and transitioning delegate.
 * A choice dismisses the sheet and, in the completion, opens the contact screen, the privacy
 * notice in the browser or an about alert, each presented from this screen.
 */
#include "MenuViewController.h"

#include "BottomSheetViewController.h"
#include "api/AppVersion.h"
#include "api/Console.h"
#include "components/HalfSizePresentationController.h"

#include "components/ViewControllerExtensions.h"
#include "kit/core/Environment.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Assets.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/TabBarController.h"

using namespace Qt::StringLiterals;

MenuViewController::MenuViewController(QObject *parent) : kit::ViewController(parent) {}

MenuViewController::~MenuViewController() = default;

// Each call makes a new item whose action calls back into this screen, even when the item sits on
// the tab bar controller's navigation item.
kit::BarButtonItem *MenuViewController::makeMenuItem() {
    auto *item =
        new kit::BarButtonItem(kit::Assets::image(u"actionsheet"_s), [this] { showActionSheet(); });
    //% "Menu"
    item->setAccessibleName(qtTrId("str_menu"));
    return item;
}

void MenuViewController::viewDidLoad() {
    kit::ViewController::viewDidLoad();
    if (kit::NavigationController *stack = navigationController())
        stack->setNavigationBarHidden(false);
    navigationItem()->setHidesBackButton(true);
    navigationItem()->setRightBarButtonItem(makeMenuItem());
}

void MenuViewController::viewWillAppear(bool animated) {
    kit::ViewController::viewWillAppear(animated);
    // A tab screen that sits in the navigation stack itself shows its own navigation item, not
    // its tabs': the tab on screen lends it the menu.
    auto *tabs = qobject_cast<kit::TabBarController *>(parentViewController());
    // A screen outside a tab bar controller, or tabs that are not in a navigation stack, leave the
    // bar as viewDidLoad set it.
    if (!tabs || !navigationController())
        return;
    navigationController()->setNavigationBarHidden(false);
    tabs->navigationItem()->setHidesBackButton(true);
    // This runs on every appearance, so changing tabs hands the tab bar's item a new menu item
    // bound to the tab now shown.
    tabs->navigationItem()->setRightBarButtonItem(makeMenuItem());
}

void MenuViewController::showActionSheet() {
    auto *sheet = qobject_cast<BottomSheetViewController *>(
        kit::Storyboard(u"Main"_s).instantiateViewController(u"BottomSheetViewController"_s));
    if (!sheet)
        return;
    // The sheet reports choices to didSelectScreen and asks presentationControllerFor for its
    // half-height presentation.
    sheet->setDelegate(this);
    sheet->setModalPresentationStyle(kit::ModalPresentationStyle::Custom);
    sheet->setTransitioningDelegate(this);
    present(sheet, true);
}

kit::PresentationController *MenuViewController::presentationControllerFor(
    kit::ViewController *presented, kit::ViewController *presenting, kit::ViewController *) {
    return new HalfSizePresentationController(presented, presenting,
                                              &BottomSheetViewController::heightForSession);
}

void MenuViewController::dismissPresentedController(std::function<void()> completion) {
    // With nothing presented the completion is dropped, so a choice arriving then opens no
    // destination.
    if (!presentedViewController())
        return;
    dismiss(true, std::move(completion));
}

void MenuViewController::didSelectScreen(ScreenType screenType) {
    // The screen may be destroyed while the sheet animates away, so the completion checks the
    // guarded pointer before opening anything.
    QPointer<MenuViewController> self(this);
    dismissPresentedController([self, screenType] {
        if (!self)
            return;
        switch (screenType) {
        case ScreenType::suggestBenefit:
            self->openContact(ContactControllerMode::suggestBenefit);
            break;
        case ScreenType::contactUs:
            self->openContact(ContactControllerMode::contactUs);
            break;
        case ScreenType::privacyNotice:
            self->openPrivacyNotice();
            break;
        case ScreenType::about:
            self->showAbout();
            break;
        }
    });
}

void MenuViewController::openContact(ContactControllerMode mode) {
    kit::ViewController *contact =
        kit::Storyboard(u"Main"_s).instantiateViewController(u"ContactViewController"_s);
    if (!contact)
        return;
    // False means the contact screen has no "mode" property or the value did not convert; this is
    // logged and the screen is presented anyway.
    if (!contact->setProperty("mode", QVariant::fromValue(mode)))
        Console::write(u"The contact screen takes no mode"_s);
    present(contact, true);
}

// The desktop has no in-app browser: the page opens in the platform's browser. Only a secure
// page is opened, whatever the configuration says.
void MenuViewController::openPrivacyNotice() {
    // Without a configuration the address is an empty, invalid URL and the check below rejects it.
    const QUrl page = kit::env().config ? kit::env().config->privacyNoticeUrl : QUrl();
    if (!page.isValid() || page.scheme() != u"https"_s || page.host().isEmpty()) {
        Console::write(u"Privacy notice not opened: its address is not an https page"_s);
        return;
    }
    openExternally(this, page);
}

void MenuViewController::showAbout() {
    const QString version = appVersionText();
    const QUrl backend = kit::env().config ? kit::env().config->baseUrl : QUrl();
    // port() is -1 when the URL names none: a base URL on port 8443 gives its host plus ":8443",
    // otherwise the host alone. With no configuration the server text is empty.
    const QString host = backend.port() < 0
                             ? backend.host()
                             : backend.host() + u':' + QString::number(backend.port());
    //% "Orvane Quil"
    auto *alert = new kit::AlertController(qtTrId("str_app_name"),
                                           //% "Version: %1\nServer: %2"
                                           qtTrId("str_about_message").arg(version, host),
                                           kit::AlertControllerStyle::Alert);
    //% "OK"
    alert->addAction({qtTrId("str_about_ok"), kit::AlertActionStyle::Default, {}});
    present(alert, true);
}
