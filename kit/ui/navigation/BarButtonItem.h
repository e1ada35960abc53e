#pragma once

#include <QColor>
#include <QObject>
#include <QPixmap>
#include <QString>

#include <functional>
#include <optional>

namespace kit {

// A button of a navigation bar: an image or a title, a tint, and the action run when tapped.
class BarButtonItem final : public QObject {
    Q_OBJECT

public:
    BarButtonItem(const QPixmap &image, std::function<void()> action, QObject *parent = nullptr);
    BarButtonItem(const QString &title, std::function<void()> action, QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(BarButtonItem)

    [[nodiscard]] QPixmap image() const { return picture; }
    // A picture that tells a state (a bookmark, empty or filled) changes with it.
    void setImage(const QPixmap &image);
    [[nodiscard]] QString title() const { return text; }
    // Absent: the bar's tint colour is used.
    [[nodiscard]] std::optional<QColor> tintColor() const { return tint; }
    void setTintColor(const std::optional<QColor> &color);
    // What a screen reader says; defaults to the title.
    [[nodiscard]] QString accessibleName() const;
    void setAccessibleName(const QString &name);
    [[nodiscard]] bool isEnabled() const { return enabled; }
    void setEnabled(bool enabled);
    void setAction(std::function<void()> action) { handler = std::move(action); }

    // Runs the action as a tap would (nothing when disabled or without action).
    void trigger();

signals:
    void changed();

private:
    QPixmap picture;
    QString text;
    std::optional<QColor> tint;
    QString spoken;
    bool enabled = true;
    std::function<void()> handler;
};

} // namespace kit
