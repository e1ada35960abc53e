/*
 * Holds a bar button's image or title, tint, spoken name, enabled flag and action. The setters for
 * image, tint, name and enabled emit changed after storing the new value; setAction does not.
 */
#include "BarButtonItem.h"

namespace kit {

BarButtonItem::BarButtonItem(const QPixmap &image, std::function<void()> action, QObject *parent)
    : QObject(parent), picture(image), handler(std::move(action)) {}

BarButtonItem::BarButtonItem(const QString &title, std::function<void()> action, QObject *parent)
    : QObject(parent), text(title), handler(std::move(action)) {}

void BarButtonItem::setImage(const QPixmap &image) {
    picture = image;
    emit changed();
}

void BarButtonItem::setTintColor(const std::optional<QColor> &color) {
    tint = color;
    emit changed();
}

QString BarButtonItem::accessibleName() const {
    // An item made from an image has an empty title, so a screen reader gets a name only after
    // setAccessibleName.
    return spoken.isEmpty() ? text : spoken;
}

void BarButtonItem::setAccessibleName(const QString &name) {
    spoken = name;
    emit changed();
}

void BarButtonItem::setEnabled(bool on) {
    enabled = on;
    emit changed();
}

void BarButtonItem::trigger() {
    if (!enabled || !handler)
        return;
    auto run = handler; // the action may replace or delete this item
    run();
}

} // namespace kit
