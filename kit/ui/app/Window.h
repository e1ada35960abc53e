#pragma once

#include "Appearance.h"

#include <QPointer>
#include <QWidget>

namespace kit {

class ViewController;

// The application's window: phone-sized, shows one root screen and hosts everything presented
// over it, and carries the light/dark override.
class Window final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize phoneSize{390, 844};

    explicit Window(QWidget *parent = nullptr);
    ~Window() override;
    Q_DISABLE_COPY_MOVE(Window)

    // The window owns its root screen; a replaced root is deleted.
    void setRootViewController(ViewController *controller);
    [[nodiscard]] ViewController *rootViewController() const { return root; }

    void makeKeyAndVisible();
    [[nodiscard]] bool isKeyWindow() const { return keyWindow() == this; }
    [[nodiscard]] static Window *keyWindow();

    // The window is named after the screen in front (the topmost presented screen with a title,
    // else the root's), the application's name when none has one. Screen readers speak the new
    // name of the active window, so containers and presentations call this when they bring a
    // screen on screen, before they move the focus into it.
    void screenDidChange();
    // The same for the window that holds `widget`, when it is one of ours.
    static void screenDidChange(QWidget *widget);

    // Light or dark for everything in the window; Unspecified follows the system.
    void setOverrideUserInterfaceStyle(InterfaceStyle style);
    [[nodiscard]] InterfaceStyle overrideUserInterfaceStyle() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    QPointer<ViewController> root;
};

} // namespace kit
