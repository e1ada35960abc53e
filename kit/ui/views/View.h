#pragma once

#include <QAccessible>
#include <QColor>
#include <QRect>

#include <optional>

class QWidget;

namespace kit {

// View properties the screens set as they would on a phone. Alpha and frame are model values: a
// getter returns the new value at once, even while an animation (kit::animate) is still drawing
// its way there.

void setAlpha(QWidget *widget, qreal alpha);
[[nodiscard]] qreal alpha(const QWidget *widget);
// The opacity drawn right now (follows the clock during an animation).
[[nodiscard]] qreal presentationAlpha(const QWidget *widget);

void setFrame(QWidget *widget, const QRect &frame);
[[nodiscard]] QRect frame(const QWidget *widget);

// Layer-like decoration, kept in the widget's own style sheet block (other rules stay).
void setBackgroundColor(QWidget *widget, const std::optional<QColor> &color);
[[nodiscard]] std::optional<QColor> backgroundColor(const QWidget *widget);
// An absent colour draws the layer default, opaque black, as the phone does.
void setBorder(QWidget *widget, qreal width, const std::optional<QColor> &color);
[[nodiscard]] qreal borderWidth(const QWidget *widget);
[[nodiscard]] std::optional<QColor> borderColor(const QWidget *widget);
void setCornerRadius(QWidget *widget, qreal radius);
[[nodiscard]] qreal cornerRadius(const QWidget *widget);

// What a screen reader is told the widget is (a plain widget says "filler"). Takes effect only
// before anything has asked for the widget's accessible interface: set it when making the widget.
void setAccessibleRole(QWidget *widget, QAccessible::Role role);

} // namespace kit
