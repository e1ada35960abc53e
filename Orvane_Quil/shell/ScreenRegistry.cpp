#include "ScreenRegistry.h"

#include "components/ErrorViewController.h"

#include "kit/ui/Storyboard.h"

using namespace Qt::StringLiterals;

void registerScreens() {
    using kit::Storyboard;
    // Collection "Main".
    Storyboard::registerViewController(u"Main"_s, u"ErrorViewController"_s,
                                       [] { return new ErrorViewController; });
}
