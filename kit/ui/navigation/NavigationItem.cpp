/*
 * Holds a screen's title, left and right bar items and back-button flag, emitting changed after
 * each real change and whenever an adopted item changes. Items set on it are reparented to it and
 * deleted later once replaced, unless still used.
 */
#include "NavigationItem.h"

#include "BarButtonItem.h"

namespace kit {

void NavigationItem::setTitle(const QString &title) {
    // An equal title emits nothing.
    if (text == title)
        return;
    text = title;
    emit changed();
}

void NavigationItem::adopt(BarButtonItem *item) {
    if (!item)
        return;
    // Reparenting gives ownership; UniqueConnection keeps an item adopted twice from forwarding
    // its signal twice.
    item->setParent(this);
    connect(item, &BarButtonItem::changed, this, &NavigationItem::changed, Qt::UniqueConnection);
}

void NavigationItem::release(BarButtonItem *item, const QList<BarButtonItem *> &kept) {
    // Only items still parented here and not kept are deleted, so one taken over elsewhere is left
    // alone.
    if (item && item->parent() == this && !kept.contains(item))
        item->deleteLater();
}

void NavigationItem::setLeftBarButtonItem(BarButtonItem *item) {
    if (left == item)
        return;
    release(left, {item});
    left = item;
    adopt(item);
    emit changed();
}

QList<BarButtonItem *> NavigationItem::rightBarButtonItems() const {
    QList<BarButtonItem *> items;
    for (const auto &item : right)
        if (item)
            items.append(item);
    return items;
}

void NavigationItem::setRightBarButtonItems(const QList<BarButtonItem *> &items) {
    for (BarButtonItem *old : rightBarButtonItems())
        release(old, items + QList<BarButtonItem *>{left.data()});
    right.clear();
    for (BarButtonItem *item : items) {
        adopt(item);
        right.append(item);
    }
    emit changed();
}

void NavigationItem::setRightBarButtonItem(BarButtonItem *item) {
    // A null item clears the right items.
    setRightBarButtonItems(item ? QList<BarButtonItem *>{item} : QList<BarButtonItem *>{});
}

void NavigationItem::setHidesBackButton(bool hides) {
    if (hidesBack == hides)
        return;
    hidesBack = hides;
    emit changed();
}

} // namespace kit
