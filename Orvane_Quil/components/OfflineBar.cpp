/*
 * Pins a label across the top of its parent screen saying the app is offline as of a given time.
 * showText pushes the screen's content down by height, places and raises the bar, and raises an
 * accessibility alert when the bar appears or its message changes; dismiss hides it and clears
 * that margin. A filter on the parent keeps the bar as wide as the screen.
 */
#include "OfflineBar.h"

#include "kit/ui/app/Assets.h"

#include <QAccessible>
#include <QEvent>
#include <QLocale>
#include <QRegularExpression>

// Starts hidden; parent must be non-null, since its event filter is installed without a check.
OfflineBar::OfflineBar(QWidget *parent) : QLabel(parent), screen(parent) {
    setObjectName(QStringLiteral("offlineBar"));
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
    setHidden(true);
    if (auto font = kit::Assets::font(QStringLiteral("Roboto-Regular"), 13))
        setFont(*font);
    applyColors();
    parent->installEventFilter(this);
}

OfflineBar *OfflineBar::install(QWidget *screen) {
    if (OfflineBar *existing = of(screen))
        return existing;
    return new OfflineBar(screen);
}

OfflineBar *OfflineBar::of(const QWidget *screen) {
    return screen ? screen->findChild<OfflineBar *>(QString(), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

QString OfflineBar::textFor(const QDateTime &keptAt) {
    const QLocale locale;
    const QDateTime local = keptAt.toLocalTime();
    // The day as the locale writes it, without weekday and year, the month short: "14 Dec",
    // "Dec 14", "14. Dez.".
    static const QRegularExpression edges(QStringLiteral("^[^dM]+|[^dM]+$"));
    // Example: "dddd, MMMM d, yyyy" loses weekday and year to ", MMMM d, ", becomes ", MMM d, ",
    // and the edges pattern strips the leading and trailing characters that are neither d nor M,
    // leaving "MMM d".
    QString format = locale.dateFormat(QLocale::LongFormat);
    format.remove(QStringLiteral("dddd")).remove(QStringLiteral("yyyy"));
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM")).remove(edges);
    const QString day = locale.toString(local.date(), format);
    // To the minute, also where the locale's short time has seconds.
    QString time = locale.timeFormat(QLocale::ShortFormat);
    // Only a ":ss" part is removed; "HH:mm:ss" becomes "HH:mm".
    time.remove(QStringLiteral(":ss"));
    //% "Offline — as of %1"
    return qtTrId("str_offline_as_of")
        .arg(day + QStringLiteral(", ") + locale.toString(local.time(), time));
}

void OfflineBar::showKeptAt(const QDateTime &keptAt) {
    showText(textFor(keptAt));
}

void OfflineBar::showText(const QString &text) {
    // Read before setText, so the alert below fires only for a bar newly shown or a changed
    // message, not a repeat.
    const bool appearing = isHidden() || this->text() != text;
    setText(text);
    setAccessibleName(text);
    applyColors();
    if (screen)
        screen->setContentsMargins(0, height, 0, 0);
    place();
    show();
    raise();
    if (appearing) {
        QAccessibleEvent event(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&event);
    }
}

void OfflineBar::dismiss() {
    if (isHidden())
        return;
    hide();
    if (screen)
        screen->setContentsMargins(0, 0, 0, 0);
}

bool OfflineBar::eventFilter(QObject *watched, QEvent *event) {
    if (watched == screen && event->type() == QEvent::Resize)
        place();
    return QLabel::eventFilter(watched, event);
}

void OfflineBar::place() {
    if (screen)
        setGeometry(0, 0, screen->width(), height);
}

void OfflineBar::applyColors() {
    QPalette palette = this->palette();
    if (auto background = kit::Assets::color(QStringLiteral("OrvaneDarkGrey"), this))
        palette.setColor(QPalette::Window, *background);
    if (auto text = kit::Assets::color(QStringLiteral("OrvaneBackground"), this))
        palette.setColor(QPalette::WindowText, *text);
    setPalette(palette);
}
