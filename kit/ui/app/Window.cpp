#include "Window.h"

#include "ViewController.h"
#include "kit/ui/views/View.h"

#include <QAccessible>
#include <QEvent>
#include <QGuiApplication>

namespace kit {

namespace {
QPointer<Window> &currentKeyWindow() {
    static QPointer<Window> key;
    return key;
}
} // namespace

Window::Window(QWidget *parent) : QWidget(parent) {
    resize(phoneSize);
    setMinimumSize(320, 480);
    setAutoFillBackground(true);
    // A frame, as screen readers expect of an application's window (not a "filler").
    setAccessibleRole(this, QAccessible::Window);
}

Window::~Window() {
    if (root && root->parent() == this)
        delete root.data();
}

void Window::setRootViewController(ViewController *controller) {
    if (root == controller)
        return;
    ViewController *old = root;
    const bool onScreen = isVisible();
    if (old && onScreen)
        old->beginAppearanceTransition(false, false);
    root = controller;
    if (controller) {
        controller->removeFromParentViewController();
        controller->setParent(this);
        QWidget *v = controller->view();
        v->setParent(this);
        v->setGeometry(rect());
        v->show();
        v->lower();
        if (onScreen)
            controller->beginAppearanceTransition(true, false);
    }
    if (old) {
        if (onScreen)
            old->endAppearanceTransition();
        old->deleteLater();
    }
    if (controller && onScreen)
        controller->endAppearanceTransition();
    screenDidChange();
}

void Window::makeKeyAndVisible() {
    currentKeyWindow() = this;
    const bool wasVisible = isVisible();
    if (root && !wasVisible)
        root->beginAppearanceTransition(true, false);
    screenDidChange();
    show();
    activateWindow();
    if (root && !wasVisible)
        root->endAppearanceTransition();
}

Window *Window::keyWindow() {
    return currentKeyWindow();
}

void Window::screenDidChange() {
    QString name;
    for (ViewController *shown = root; shown; shown = shown->presentedViewController()) {
        const QString title = shown->accessibilityTitle();
        if (!title.isEmpty())
            name = title;
    }
    if (name.isEmpty())
        name = QGuiApplication::applicationDisplayName();
    if (name == windowTitle())
        return;
    // The window's accessible name is its title (the desktop adds the application's name in the
    // title bar); the change is told as a name change of the frame.
    setWindowTitle(name);
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
}

// The screens set their texts as the change reaches them, the window's own widgets first; the
// window is named after the screen in front once they all have.
bool Window::event(QEvent *event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LanguageChange)
        screenDidChange();
    return handled;
}

void Window::screenDidChange(QWidget *widget) {
    if (auto *window = widget ? qobject_cast<Window *>(widget->window()) : nullptr)
        window->screenDidChange();
}

void Window::setOverrideUserInterfaceStyle(InterfaceStyle style) {
    setInterfaceStyleOverride(this, style);
}

InterfaceStyle Window::overrideUserInterfaceStyle() const {
    return interfaceStyleOverride(this);
}

void Window::resizeEvent(QResizeEvent *event) {
    if (root && root->isViewLoaded())
        root->view()->setGeometry(rect());
    QWidget::resizeEvent(event);
}

} // namespace kit
