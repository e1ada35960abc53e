#pragma once

#include <optional>

// Where a choice of the menu's sheet leads. The raw value is also the tag of the sheet's button.
enum class ScreenType : int {
    suggestBenefit = 0,
    privacyNotice = 1,
    about = 2,
    contactUs = 3,
};

// The screen type with this raw value; none for any other integer.
[[nodiscard]] constexpr std::optional<ScreenType> screenTypeFromRawValue(int rawValue) {
    switch (rawValue) {
    case static_cast<int>(ScreenType::suggestBenefit):
    case static_cast<int>(ScreenType::privacyNotice):
    case static_cast<int>(ScreenType::about):
    case static_cast<int>(ScreenType::contactUs):
        return static_cast<ScreenType>(rawValue);
    default:
        return std::nullopt;
    }
}
