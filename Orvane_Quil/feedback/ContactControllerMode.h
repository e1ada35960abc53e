#pragma once

#include <QObject>

// What the contact screen is opened for. Whoever opens the screen registered as
// "ContactViewController" sets its "mode" property, by value or by the value's key ("contactUs"),
// so the menu can open it without depending on this room.
namespace ContactMode {
Q_NAMESPACE

enum class ContactControllerMode { contactUs, suggestBenefit, none };
Q_ENUM_NS(ContactControllerMode)

} // namespace ContactMode

using ContactMode::ContactControllerMode;
