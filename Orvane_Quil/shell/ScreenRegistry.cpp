/*
 * Connects the screen identifiers used by kit::Storyboard to the code that builds each screen, and
 * declares the named transitions between screens. Each registration ties a collection name ("Main"
 * or "LoginFlow") and an identifier to a lambda that constructs a fresh controller on every call.
 * Each segue is keyed by its source screen's collection, identifier and segue name, and leads to a
 * destination given by the same collection and identifier strings used when that destination was
 * registered. Lookups compare these strings exactly, so renaming a class means changing its
 * registration, every segue that names it, and every caller that asks for it.
 */
#include "ScreenRegistry.h"

#include "catalogue/BenefitDetailsViewController.h"
#include "catalogue/BenefitsViewController.h"
#include "catalogue/CategoriesViewController.h"
#include "catalogue/RateViewController.h"
#include "catalogue/SearchViewController.h"
#include "components/ErrorViewController.h"
#include "components/MenuButtonViewController.h"
#include "feedback/ContactViewController.h"
#include "idcard/OrvaneIdViewController.h"
#include "menu/BottomSheetViewController.h"
#include "menu/MenuPresenter.h"
#include "settings/SettingsViewController.h"
#include "shell/MainTabBarController.h"
#include "signin/CreateAccountViewController.h"
#include "signin/LandingViewController.h"
#include "signin/LoginViewController.h"
#include "signin/NewPasswordViewController.h"
#include "signin/ResetPasswordViewController.h"

#include "kit/ui/app/Storyboard.h"

using namespace Qt::StringLiterals;

// Hands the menu presenter to MenuButtonViewController, then registers every screen and segue with
// kit::Storyboard. Call it before any screen is requested by identifier.
void registerScreens() {
    using kit::SegueKind;
    using kit::SegueRoute;
    using kit::Storyboard;

    // The main screens' menu button opens the menu's sheet.
    MenuButtonViewController::setMenuPresenter(&MenuPresenter::open);

    // Every factory below builds a new controller on each call, so a screen shown twice gets two
    // separate instances.
    Storyboard::registerViewController(u"Main"_s, u"ErrorViewController"_s,
                                       [] { return new ErrorViewController; });
    Storyboard::registerViewController(u"Main"_s, u"MainTabBarController"_s,
                                       [] { return new MainTabBarController; });
    Storyboard::registerViewController(u"Main"_s, u"BottomSheetViewController"_s,
                                       [] { return new BottomSheetViewController; });
    Storyboard::registerViewController(u"Main"_s, u"ContactViewController"_s,
                                       [] { return new ContactViewController; });

    // The destination of the "showBenefits" segue further down; that route names this exact
    // collection and identifier.
    Storyboard::registerViewController(u"Main"_s, u"BenefitsViewController"_s,
                                       [] { return new BenefitsViewController; });
    // Benefit details and its rating dialog.
    Storyboard::registerViewController(u"Main"_s, u"BenefitDetailsViewController"_s,
                                       [] { return new BenefitDetailsViewController; });
    Storyboard::registerViewController(u"Main"_s, u"RateViewController"_s,
                                       [] { return new RateViewController; });
    Storyboard::registerViewController(u"Main"_s, u"SearchViewController"_s,
                                       [] { return new SearchViewController; });
    Storyboard::registerViewController(u"Main"_s, u"SettingsViewController"_s,
                                       [] { return new SettingsViewController; });
    Storyboard::registerViewController(u"Main"_s, u"OrvaneIdViewController"_s,
                                       [] { return new OrvaneIdViewController; });

    // The catalogue's entry; its all-offers button opens the list of every benefit.
    Storyboard::registerViewController(u"Main"_s, u"CategoriesViewController"_s,
                                       [] { return new CategoriesViewController; });
    // Pushing CategoriesViewController's "showBenefits" segue builds a BenefitsViewController
    // through the factory registered above.
    Storyboard::registerSegue(u"Main"_s, u"CategoriesViewController"_s, u"showBenefits"_s,
                              SegueRoute{u"Main"_s, u"BenefitsViewController"_s, SegueKind::Push});

    // The sign-in screens live in their own "LoginFlow" collection, so a request for them must
    // name that collection rather than "Main".
    Storyboard::registerViewController(u"LoginFlow"_s, u"LandingViewController"_s,
                                       [] { return new LandingViewController; });
    Storyboard::registerViewController(u"LoginFlow"_s, u"LoginViewController"_s,
                                       [] { return new LoginViewController; });
    Storyboard::registerViewController(u"LoginFlow"_s, u"CreateAccountViewController"_s,
                                       [] { return new CreateAccountViewController; });
    Storyboard::registerViewController(u"LoginFlow"_s, u"ResetPasswordViewController"_s,
                                       [] { return new ResetPasswordViewController; });
    Storyboard::registerViewController(u"LoginFlow"_s, u"NewPasswordViewController"_s,
                                       [] { return new NewPasswordViewController; });

    // The login screen's links to registration and to the reset request.
    Storyboard::registerSegue(
        u"LoginFlow"_s, u"LoginViewController"_s, u"showCreateAccount"_s,
        SegueRoute{u"LoginFlow"_s, u"CreateAccountViewController"_s, SegueKind::Push});
    // Both login segues are pushes, so CreateAccountViewController and ResetPasswordViewController
    // sit above the login screen in the same navigation stack.
    Storyboard::registerSegue(
        u"LoginFlow"_s, u"LoginViewController"_s, u"showResetPassword"_s,
        SegueRoute{u"LoginFlow"_s, u"ResetPasswordViewController"_s, SegueKind::Push});
}
