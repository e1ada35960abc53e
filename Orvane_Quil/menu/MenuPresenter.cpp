/*
 * Lets a screen show the menu sheet without a menu base class. open() builds the sheet from the
 * Main storyboard and makes a presenter, a child of the screen, its delegate and transitioning
 * delegate. A choice dismisses the sheet, then opens the contact screen, the privacy notice in the
 * browser or an about alert, each presented from that same screen.
 */
#include "MenuPresenter.h"

#include "BottomSheetViewController.h"
#include "api/AppVersion.h"
#include "api/Console.h"
#include "components/HalfSizePresentationController.h"
#include "components/MenuButtonViewController.h"
#include "components/ViewControllerExtensions.h"

#include "kit/core/Environment.h"
#include "kit/ui/app/Storyboard.h"
#include "kit/ui/presentation/AlertController.h"

using namespace Qt::StringLiterals;

MenuPresenter::MenuPresenter(MenuButtonViewController &screen)
    : QObject(&screen), screen(&screen) {}

void MenuPresenter::open(MenuButtonViewController &screen) {
    auto *sheet = qobject_cast<BottomSheetViewController *>(
        kit::Storyboard(u"Main"_s).instantiateViewController(u"BottomSheetViewController"_s));
    // A missing storyboard entry, or one that is not a bottom sheet, shows nothing.
    if (!sheet)
        return;
    // Only direct children are searched, so a screen keeps at most one presenter however often the
    // menu opens: the first call creates it and later calls reuse it.
    auto *menu = screen.findChild<MenuPresenter *>(QString(), Qt::FindDirectChildrenOnly);
    if (!menu)
        menu = new MenuPresenter(screen);
    sheet->setDelegate(menu);
    sheet->setModalPresentationStyle(kit::ModalPresentationStyle::Custom);
    sheet->setTransitioningDelegate(menu);
    screen.present(sheet, true);
}

kit::PresentationController *
MenuPresenter::presentationControllerFor(kit::ViewController *presented,
                                         kit::ViewController *presenting, kit::ViewController *) {
    // The sheet's height comes from the sheet class's heightForSession; the source controller is
    // not used.
    return new HalfSizePresentationController(presented, presenting,
                                              &BottomSheetViewController::heightForSession);
}

void MenuPresenter::didSelectScreen(ScreenType screenType) {
    // A choice that arrives after the screen is destroyed is ignored.
    if (!screen)
        return;
    // The completion runs after the dismissal, when the presenter or its screen may be gone, so
    // both are checked again inside it.
    QPointer<MenuPresenter> self(this);
    screen->dismissPresentedController([self, screenType] {
        if (!self || !self->screen)
            return;
        // The contact screen takes its mode by the key of its enum, so the menu needs nothing
        // of the contact screen's room.
        switch (screenType) {
        case ScreenType::suggestBenefit:
            self->openContact(u"suggestBenefit"_s);
            break;
        case ScreenType::contactUs:
            self->openContact(u"contactUs"_s);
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

void MenuPresenter::openContact(const QString &mode) {
    kit::ViewController *contact =
        kit::Storyboard(u"Main"_s).instantiateViewController(u"ContactViewController"_s);
    if (!contact)
        return;
    // False means the property is missing or the text did not convert; this is logged and the
    // screen is presented anyway.
    if (!contact->setProperty("mode", mode))
        Console::write(u"The contact screen takes no mode"_s);
    screen->present(contact, true);
}

// The desktop has no in-app browser: the page opens in the platform's browser. Only a secure
// page is opened, whatever the configuration says.
void MenuPresenter::openPrivacyNotice() {
    // With no configuration the address is an empty URL, which fails the check below.
    const QUrl page = kit::env().config ? kit::env().config->privacyNoticeUrl : QUrl();
    if (!page.isValid() || page.scheme() != u"https"_s || page.host().isEmpty()) {
        Console::write(u"Privacy notice not opened: its address is not an https page"_s);
        return;
    }
    openExternally(screen, page);
}

void MenuPresenter::showAbout() {
    const QString version = appVersionText();
    const QUrl backend = kit::env().config ? kit::env().config->baseUrl : QUrl();
    // port() is -1 when the URL names none: a base URL on port 8443 shows its host followed by
    // ":8443", one without a port the host alone.
    const QString host = backend.port() < 0
                             ? backend.host()
                             : backend.host() + u':' + QString::number(backend.port());
    auto *alert = new kit::AlertController(QString(), QString(), kit::AlertControllerStyle::Alert);
    // The one action closes the alert; its empty title is filled as index 0 by the text callback
    // below.
    alert->addAction({QString(), kit::AlertActionStyle::Default, {}});
    alert->setTexts([version, host](kit::AlertController &shown) {
        //% "Orvane Quil"
        shown.setTitle(qtTrId("str_app_name"));
        //% "Version: %1\nServer: %2"
        shown.setMessage(qtTrId("str_about_message").arg(version, host));
        //% "OK"
        shown.setActionTitle(0, qtTrId("str_about_ok"));
    });
    screen->present(alert, true);
}
