#pragma once

#include <functional>

class QWidget;

namespace kit {

class ViewController;

// Shows presented screens inside the presenter's window, stacked above it, and takes them away.
class Presentation final {
public:
    static void present(ViewController *source, ViewController *controller, bool animated,
                        std::function<void()> completion);
    // Dismisses what `presenter` presents (and whatever that presents in turn).
    static void dismissPresented(ViewController *presenter, bool animated,
                                 std::function<void()> completion);

private:
    static void returnFocus(QWidget *previous, ViewController *presenter);
};

} // namespace kit
