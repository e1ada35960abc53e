#pragma once

#include <QDateTime>
#include <QLabel>
#include <QPointer>

// The bar on top of a screen that shows what was kept because the network is away: "Offline —
// as of 14 Dec, 10:32" (the date and time the kept copy was received, in the user's locale). It
// sits above the screen's layout, which moves down by the bar's height while it is shown. Read by
// screen readers as a status text, and announced when it appears.
class OfflineBar final : public QLabel {
    Q_OBJECT

public:
    static constexpr int height = 28;

    // Made hidden on top of `screen` (a screen's root view).
    static OfflineBar *install(QWidget *screen);
    // The bar of the screen, if it has one.
    static OfflineBar *of(const QWidget *screen);

    // Shows the bar for a copy kept at `keptAt`.
    void showKeptAt(const QDateTime &keptAt);
    // Shows the bar with a text of its own ("Offline results").
    void showText(const QString &text);
    void dismiss();
    // The text for a copy kept at `keptAt`.
    [[nodiscard]] static QString textFor(const QDateTime &keptAt);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    // Takes the colours of the appearance now in use (the screen calls it on a change).
    void applyColors();

private:
    explicit OfflineBar(QWidget *screen);
    void place();

    QPointer<QWidget> screen;
};
