#pragma once

#include "ScreenType.h"

// Told which choice the user made in the menu's sheet.
class BottomSheetViewControllerDelegate {
public:
    virtual ~BottomSheetViewControllerDelegate() = default;
    virtual void didSelectScreen(ScreenType screenType) = 0;
};
