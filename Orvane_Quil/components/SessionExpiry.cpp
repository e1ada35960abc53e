/*
 * Shows the session-expired alert and, when its single action is taken, makes the named sign-in
 * screen the root of the navigation stack found beneath the screen, then pops back to it. The
 * action holds the screen through a QPointer, so a tap after that screen is gone does nothing.
 */
#include "SessionExpiry.h"

#include "kit/ui/app/Storyboard.h"
#include "kit/ui/navigation/NavigationController.h"
#include "kit/ui/presentation/AlertController.h"

#include <QPointer>

namespace SessionExpiry {

namespace {

// The navigation stack the reaction returns on: the screen's own, or, for a screen shown modally
// outside any stack, the stack of the screen that presented it.
kit::NavigationController *stackBeneath(kit::ViewController *screen) {
    // Walks up the chain of presenters; at each screen it first takes the screen's own stack, then
    // checks whether the screen is itself a stack.
    for (kit::ViewController *s = screen; s; s = s->presentingViewController()) {
        if (auto *stack = s->navigationController())
            return stack;
        if (auto *stack = qobject_cast<kit::NavigationController *>(s))
            return stack;
    }
    return nullptr;
}

void returnToSignIn(kit::ViewController *from, const QString &signInIdentifier) {
    kit::NavigationController *stack = stackBeneath(from);
    if (!stack)
        return;
    auto *signIn =
        kit::Storyboard(QStringLiteral("LoginFlow")).instantiateViewController(signInIdentifier);
    if (!signIn)
        return;
    // A modal screen outside any stack is dismissed at once, without animation, so that the stack
    // beneath is the one that shows the pop.
    if (from->presentingViewController() && !from->navigationController())
        from->dismiss(false);
    auto screens = stack->viewControllers();
    // Inserting at index 0 makes sign-in the root; the animated pop then removes every other
    // screen above it.
    screens.insert(0, signIn);
    stack->setViewControllers(screens, false);
    stack->popToRootViewController(true);
}

} // namespace

QString message() {
    return qtTrId("str_session_expired");
}

void displaySessionExpiredError(kit::ViewController *from, const QString &signInIdentifier) {
    auto *alert = new kit::AlertController(QString(), QString(), kit::AlertControllerStyle::Alert);
    QPointer<kit::ViewController> screen = from;
    // The action starts with an empty title; its title is set as action 0 in setTexts below,
    // together with the message.
    alert->addAction({QString(), kit::AlertActionStyle::Default, [screen, signInIdentifier] {
                          if (screen)
                              returnToSignIn(screen, signInIdentifier);
                      }});
    alert->setTexts([](kit::AlertController &shown) {
        shown.setMessage(message());
        shown.setActionTitle(0, qtTrId("str_ok"));
    });
    from->present(alert, true);
}

} // namespace SessionExpiry
