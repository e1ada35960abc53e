#pragma once

#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <QObject>
#include <QPointer>

#include <memory>

class FloatingButtonController;

// The window-scene delegate: builds the one window and its root navigation stack, and chooses the
// first screen from the stored session.
class SceneDelegate final : public QObject {
    Q_OBJECT

public:
    SceneDelegate() = default;
    ~SceneDelegate() override;
    Q_DISABLE_COPY_MOVE(SceneDelegate)

    void sceneWillConnect();
    void sceneDidBecomeActive();

    [[nodiscard]] kit::Window *window() const { return windowPtr.get(); }
    FloatingButtonController *floatingButtonController = nullptr;
    // The appearance the window starts in (the desktop's --appearance); unspecified follows the
    // system.
    kit::InterfaceStyle initialInterfaceStyle = kit::InterfaceStyle::Unspecified;

private:
    std::unique_ptr<kit::Window> windowPtr;
};
