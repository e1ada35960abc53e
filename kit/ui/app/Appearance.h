#pragma once

class QWidget;

namespace kit {

// Light or dark appearance. A window may override it; otherwise the system's palette decides.
enum class InterfaceStyle { Unspecified = 0, Light = 1, Dark = 2 };

// The appearance the widget is shown in: its window's override, else the application's palette.
[[nodiscard]] InterfaceStyle effectiveInterfaceStyle(const QWidget *widget);

// Sets the override on a top-level window and tells every widget in it that its appearance changed
// (each receives a QEvent::PaletteChange with the window's new palette).
void setInterfaceStyleOverride(QWidget *window, InterfaceStyle style);
[[nodiscard]] InterfaceStyle interfaceStyleOverride(const QWidget *window);

} // namespace kit
