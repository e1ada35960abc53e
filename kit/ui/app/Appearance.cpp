/*
 * Switches a window between a fixed light palette, a fixed dark palette and the application's own,
 * and reports which appearance a widget ends up in. The chosen style is stored as an int dynamic
 * property on the top-level window, so any widget resolves it through window(). Without an
 * override, the lightness of the application palette's window colour decides.
 */
#include "Appearance.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace kit {

namespace {

constexpr const char *overrideProperty = "kitInterfaceStyle";

QPalette lightPalette() {
    QPalette p;
    p.setColor(QPalette::Window, QColor(0xff, 0xff, 0xff));
    p.setColor(QPalette::WindowText, QColor(0x1c, 0x1c, 0x1e));
    p.setColor(QPalette::Base, QColor(0xff, 0xff, 0xff));
    p.setColor(QPalette::AlternateBase, QColor(0xf2, 0xf2, 0xf7));
    p.setColor(QPalette::Text, QColor(0x1c, 0x1c, 0x1e));
    p.setColor(QPalette::PlaceholderText, QColor(0x8e, 0x8e, 0x93));
    p.setColor(QPalette::Button, QColor(0xf2, 0xf2, 0xf7));
    p.setColor(QPalette::ButtonText, QColor(0x1c, 0x1c, 0x1e));
    p.setColor(QPalette::Highlight, QColor(0x0a, 0x84, 0xff));
    p.setColor(QPalette::HighlightedText, QColor(0xff, 0xff, 0xff));
    p.setColor(QPalette::Mid, QColor(0xc6, 0xc6, 0xc8));
    p.setColor(QPalette::Dark, QColor(0x8e, 0x8e, 0x93));
    p.setColor(QPalette::ToolTipBase, QColor(0xff, 0xff, 0xff));
    p.setColor(QPalette::ToolTipText, QColor(0x1c, 0x1c, 0x1e));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0xae, 0xae, 0xb2));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0xae, 0xae, 0xb2));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0xae, 0xae, 0xb2));
    return p;
}

QPalette darkPalette() {
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x00, 0x00, 0x00));
    p.setColor(QPalette::WindowText, QColor(0xff, 0xff, 0xff));
    p.setColor(QPalette::Base, QColor(0x1c, 0x1c, 0x1e));
    p.setColor(QPalette::AlternateBase, QColor(0x2c, 0x2c, 0x2e));
    p.setColor(QPalette::Text, QColor(0xff, 0xff, 0xff));
    p.setColor(QPalette::PlaceholderText, QColor(0x8e, 0x8e, 0x93));
    p.setColor(QPalette::Button, QColor(0x2c, 0x2c, 0x2e));
    p.setColor(QPalette::ButtonText, QColor(0xff, 0xff, 0xff));
    p.setColor(QPalette::Highlight, QColor(0x0a, 0x84, 0xff));
    p.setColor(QPalette::HighlightedText, QColor(0xff, 0xff, 0xff));
    p.setColor(QPalette::Mid, QColor(0x3a, 0x3a, 0x3c));
    p.setColor(QPalette::Dark, QColor(0x63, 0x63, 0x66));
    p.setColor(QPalette::ToolTipBase, QColor(0x2c, 0x2c, 0x2e));
    p.setColor(QPalette::ToolTipText, QColor(0xff, 0xff, 0xff));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x63, 0x63, 0x66));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x63, 0x63, 0x66));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x63, 0x63, 0x66));
    return p;
}

// Qt 6.4 has no colour-scheme hint, so the system's choice is read from its palette.
InterfaceStyle styleOfPalette(const QPalette &palette) {
    // Lightness runs from 0 to 255: a black window background (0) reads as Dark and a white one
    // (255) as Light, with 128 the first value counted as Light.
    return palette.color(QPalette::Window).lightness() < 128 ? InterfaceStyle::Dark
                                                              : InterfaceStyle::Light;
}

} // namespace

InterfaceStyle interfaceStyleOverride(const QWidget *window) {
    if (!window)
        return InterfaceStyle::Unspecified;
    // A window never given a style has no such property; the invalid QVariant converts to 0, which
    // is Unspecified.
    return static_cast<InterfaceStyle>(window->property(overrideProperty).toInt());
}

InterfaceStyle effectiveInterfaceStyle(const QWidget *widget) {
    if (widget) {
        // Looked up on the widget's top-level window, where setInterfaceStyleOverride stores it; a
        // child widget's own property is never read.
        const InterfaceStyle chosen = interfaceStyleOverride(widget->window());
        if (chosen != InterfaceStyle::Unspecified)
            return chosen;
    }
    // Null widgets and windows without an override both end up here.
    return styleOfPalette(QApplication::palette());
}

void setInterfaceStyleOverride(QWidget *window, InterfaceStyle style) {
    if (!window)
        return;
    // Stored before the palette changes, so anything reacting to the palette change already reads
    // the new style.
    window->setProperty(overrideProperty, static_cast<int>(style));
    switch (style) {
    case InterfaceStyle::Light:
        // The window's palette propagates to its children, except for roles a child has set
        // itself.
        window->setPalette(lightPalette());
        break;
    case InterfaceStyle::Dark:
        window->setPalette(darkPalette());
        break;
    case InterfaceStyle::Unspecified:
        // An empty palette resolves nothing itself: the window follows the application again.
        window->setPalette(QPalette());
        break;
    }
}

} // namespace kit
