/*
 * Hides widgets from screen readers and hides the widgets lying under a full-window layer.
 * setAccessibilityHidden tags a widget with a property, and a factory installed once gives each
 * tagged widget an invisible, nameless, childless interface. ConcealedBeneath records what it hid
 * so that showBeneath can show those widgets again.
 */
#include "Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace {

const char *const hiddenProperty = "accessibilityHidden";

class HiddenElement final : public QAccessibleWidget {
public:
    explicit HiddenElement(QWidget *widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}
    [[nodiscard]] QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        state.focusable = false;
        return state;
    }
    [[nodiscard]] QString text(QAccessible::Text) const override { return {}; }
    [[nodiscard]] int childCount() const override { return 0; }
    [[nodiscard]] QAccessibleInterface *child(int) const override { return nullptr; }
};

// Untagged widgets get null here, so Qt builds their interfaces in its usual way.
QAccessibleInterface *hiddenElementFactory(const QString &, QObject *object) {
    auto *widget = qobject_cast<QWidget *>(object);
    if (widget && widget->property(hiddenProperty).toBool())
        return new HiddenElement(widget);
    return nullptr;
}

} // namespace

void setAccessibilityHidden(QWidget *widget, bool hidden) {
    // Installed once, on the first call, even when that call passes a null widget.
    static const bool installed = [] {
        QAccessible::installFactory(hiddenElementFactory);
        return true;
    }();
    Q_UNUSED(installed)
    if (!widget)
        return;
    // Set before anything asks for the widget's interface: Qt keeps the first one it made.
    widget->setProperty(hiddenProperty, hidden);
}

void ConcealedBeneath::hideBeneath(const QWidget *layer) {
    QWidget *host = layer ? layer->parentWidget() : nullptr;
    if (!host)
        return;
    const QObjectList &children = host->children();
    // A widget's children are kept in stacking order, so those before the layer lie under it; a
    // layer missing from the list gives -1, and nothing is hidden.
    const qsizetype at = children.indexOf(layer);
    for (qsizetype i = 0; i < at; ++i) {
        auto *widget = qobject_cast<QWidget *>(children.at(i));
        // Widgets that were already hidden are not recorded, so showBeneath leaves them hidden.
        if (!widget || widget->isWindow() || widget->isHidden())
            continue;
        widget->hide();
        hidden.append(widget);
    }
}

void ConcealedBeneath::showBeneath() {
    for (const QPointer<QWidget> &widget : std::as_const(hidden))
        if (widget)
            widget->show();
    hidden.clear();
}
