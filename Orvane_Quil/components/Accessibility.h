#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// Keeps a purely decorative widget (an icon beside a text it only repeats) out of what screen
// readers announce: it reports itself invisible and nameless, and its children with it.
void setAccessibilityHidden(QWidget *widget, bool hidden = true);

// A full layer over the window (a page, a sheet over a picture of the screen): hides what lies
// under `layer` among its parent's children, so neither Tab nor a screen reader reaches it; a
// later layer (a toast, another page) stays. `showBeneath` shows again what it hid.
class ConcealedBeneath {
public:
    void hideBeneath(const QWidget *layer);
    void showBeneath();

private:
    QList<QPointer<QWidget>> hidden;
};
