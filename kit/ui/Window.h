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

    // Light or dark for everything in the window; Unspecified follows the system.
    void setOverrideUserInterfaceStyle(InterfaceStyle style);
    [[nodiscard]] InterfaceStyle overrideUserInterfaceStyle() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<ViewController> root;
};

} // namespace kit
