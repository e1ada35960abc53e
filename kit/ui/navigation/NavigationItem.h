#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "BarButtonItem.h"

namespace kit {

// What a screen shows in the navigation bar while it is on top: title and bar buttons. It owns
// the items set on it.
class NavigationItem final : public QObject {
    Q_OBJECT

public:
    explicit NavigationItem(QObject *parent = nullptr) : QObject(parent) {}
    Q_DISABLE_COPY_MOVE(NavigationItem)

    [[nodiscard]] QString title() const { return text; }
    void setTitle(const QString &title);

    [[nodiscard]] BarButtonItem *leftBarButtonItem() const { return left; }
    // Replaces the automatic back button.
    void setLeftBarButtonItem(BarButtonItem *item);
    [[nodiscard]] QList<BarButtonItem *> rightBarButtonItems() const;
    // Right to left, as on the phone: the first item sits at the right edge.
    void setRightBarButtonItems(const QList<BarButtonItem *> &items);
    void setRightBarButtonItem(BarButtonItem *item);

    [[nodiscard]] bool hidesBackButton() const { return hidesBack; }
    void setHidesBackButton(bool hides);

signals:
    void changed();

private:
    void adopt(BarButtonItem *item);
    void release(BarButtonItem *item, const QList<BarButtonItem *> &kept);

    QString text;
    QPointer<BarButtonItem> left;
    QList<QPointer<BarButtonItem>> right;
    bool hidesBack = false;
};

} // namespace kit
