#pragma once

#include <QObject>

// What the contact screen is opened for. The menu hands it to the screen registered as
// "ContactViewController" through that screen's "mode" property.
namespace ContactMode {
Q_NAMESPACE

enum class ContactControllerMode { contactUs, suggestBenefit, none };
Q_ENUM_NS(ContactControllerMode)

} // namespace ContactMode

using ContactMode::ContactControllerMode;
