/*
 * Stores view-like attributes on any QWidget as dynamic properties and applies them through an
 * opacity effect, the geometry, a block of the style sheet, or an accessibility factory. While an
 * animation block is current, setAlpha and setFrame record an AnimatedChange instead of applying
 * it, and drawAnimatedChange draws the in-between values for a progress p. Each of these setters
 * bumps a per-widget generation, and a recorded change draws only while its generation is still
 * the widget's latest, so a newer setting silences an older animation. alpha and frame give the
 * value last set, while presentationAlpha gives what is drawn.
 */
#include "View.h"

#include "kit/ui/motion/AnimationContext.h"

#include <QAccessibleWidget>
#include <QGraphicsOpacityEffect>
#include <QVariant>
#include <QWidget>

namespace kit {

namespace {

constexpr const char *alphaProperty = "kitAlpha";
constexpr const char *alphaGenerationProperty = "kitAlphaGeneration";
constexpr const char *blocksInputProperty = "kitAlphaBlocksInput";
constexpr const char *frameProperty = "kitFrame";
constexpr const char *frameGenerationProperty = "kitFrameGeneration";
constexpr const char *backgroundProperty = "kitBackgroundColor";
constexpr const char *borderWidthProperty = "kitBorderWidth";
constexpr const char *borderColorProperty = "kitBorderColor";
constexpr const char *radiusProperty = "kitCornerRadius";
constexpr const char *styleIdProperty = "kitViewId";

// The vector that setAlpha and setFrame append to; null outside an animation block. One pointer
// serves all widgets.
std::vector<detail::AnimatedChange> *activeBlock = nullptr;

quint64 bumpGeneration(QWidget *widget, const char *property) {
    // A property never set reads as 0, so the first generation is 1.
    const quint64 next = widget->property(property).toULongLong() + 1;
    widget->setProperty(property, next);
    return next;
}

void drawAlpha(QWidget *widget, qreal a) {
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    if (a >= 1.0) {
        // Fully opaque needs no effect; dropping it keeps ordinary widgets cheap to paint.
        if (effect)
            widget->setGraphicsEffect(nullptr);
        return;
    }
    // The effect is parented to the widget, and setGraphicsEffect replaces any other effect
    // already on it.
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(a);
}

QString colorText(const QColor &c) {
    // Channels, alpha included, are written as 0–255 integers.
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alpha());
}

// Rewrites this helper's block of the widget's style sheet, leaving the other rules alone.
void restyle(QWidget *widget) {
    static quint64 nextId = 0;
    // The id is assigned once per widget, from 1 upward, and lets the rule select this widget
    // alone by property.
    if (!widget->property(styleIdProperty).isValid())
        widget->setProperty(styleIdProperty, ++nextId);
    const QString begin = QStringLiteral("/*kit-view*/");
    const QString end = QStringLiteral("/*kit-view-end*/");

    QString rules;
    if (const auto bg = backgroundColor(widget))
        rules += u"background-color: " + colorText(*bg) + u"; ";
    const qreal width = borderWidth(widget);
    if (width > 0) {
        // A border without a colour is drawn black. Widths and radii of zero or less add no rule.
        const QColor color = borderColor(widget).value_or(QColor(Qt::black));
        rules += QStringLiteral("border: %1px solid ").arg(width) + colorText(color) + u"; ";
    }
    const qreal radius = cornerRadius(widget);
    if (radius > 0)
        rules += QStringLiteral("border-radius: %1px; ").arg(radius);

    QString sheet = widget->styleSheet();
    const qsizetype from = sheet.indexOf(begin);
    const qsizetype to = sheet.indexOf(end);
    // The old block is cut out only when both markers are present in order; the rest of the sheet
    // is kept.
    if (from >= 0 && to > from)
        sheet.remove(from, to + end.size() - from);
    // With no rules left, the old block is removed and nothing is added in its place.
    if (!rules.isEmpty()) {
        const QString selector = QStringLiteral("*[kitViewId=\"%1\"]")
                                     .arg(widget->property(styleIdProperty).toULongLong());
        sheet += begin + selector + u" { " + rules + u"}" + end;
    }
    widget->setStyleSheet(sheet);
}

} // namespace

namespace detail {

std::vector<AnimatedChange> *currentAnimationBlock() {
    return activeBlock;
}

void setCurrentAnimationBlock(std::vector<AnimatedChange> *block) {
    activeBlock = block;
}

void drawAnimatedChange(const AnimatedChange &change, double p) {
    QWidget *w = change.widget;
    // A change whose widget is null is skipped.
    if (!w)
        return;
    if (change.kind == AnimatedChange::Kind::Alpha) {
        // A change older than the widget's latest alpha setting draws nothing, leaving the newer
        // value in charge.
        if (w->property(alphaGenerationProperty).toULongLong() != change.generation)
            return;
        // Interpolates linearly: from 0.2 to 1.0 at p = 0.5 gives 0.6.
        drawAlpha(w, change.fromAlpha + (change.toAlpha - change.fromAlpha) * p);
        return;
    }
    if (w->property(frameGenerationProperty).toULongLong() != change.generation)
        return;
    // Each edge is rounded separately: x going from 0 to 101 at p = 0.5 gives 0 + qRound(50.5) =
    // 51.
    const auto mix = [p](int a, int b) { return a + qRound((b - a) * p); };
    const QRect &a = change.fromFrame;
    const QRect &b = change.toFrame;
    w->setGeometry(mix(a.x(), b.x()), mix(a.y(), b.y()), mix(a.width(), b.width()),
                   mix(a.height(), b.height()));
    // At the end the stored target is cleared, so frame() reads the real geometry again.
    if (p >= 1.0)
        w->setProperty(frameProperty, QVariant());
}

} // namespace detail

void setAlpha(QWidget *widget, qreal a) {
    if (!widget)
        return;
    a = std::clamp<qreal>(a, 0.0, 1.0);
    // Captured before the new value is stored, so an animation starts from what is on screen.
    const qreal drawn = presentationAlpha(widget);
    widget->setProperty(alphaProperty, a);
    const quint64 generation = bumpGeneration(widget, alphaGenerationProperty);

    // Like the phone, a view that is (almost) fully transparent no longer takes touches.
    const bool blocks = a < 0.01;
    // Input blocking follows the new value at once, not the end of a fade. The attribute is
    // touched only when the blocking state flips.
    if (blocks != widget->property(blocksInputProperty).toBool()) {
        widget->setProperty(blocksInputProperty, blocks);
        widget->setAttribute(Qt::WA_TransparentForMouseEvents, blocks);
    }

    if (auto *block = detail::currentAnimationBlock()) {
        detail::AnimatedChange change{
            detail::AnimatedChange::Kind::Alpha, widget, drawn, a, {}, {}, generation};
        block->push_back(change);
        return;
    }
    drawAlpha(widget, a);
}

qreal alpha(const QWidget *widget) {
    if (!widget)
        return 0.0;
    const QVariant v = widget->property(alphaProperty);
    // A widget whose alpha was never set counts as opaque; a null widget gives 0.
    return v.isValid() ? v.toReal() : 1.0;
}

qreal presentationAlpha(const QWidget *widget) {
    if (!widget)
        return 0.0;
    // Reads the drawn opacity from the effect; no effect means fully opaque.
    if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect()))
        return effect->opacity();
    return 1.0;
}

void setFrame(QWidget *widget, const QRect &rect) {
    if (!widget)
        return;
    const quint64 generation = bumpGeneration(widget, frameGenerationProperty);
    if (auto *block = detail::currentAnimationBlock()) {
        // During a block the target is kept in a property, so frame() already answers with it
        // while the animation runs.
        widget->setProperty(frameProperty, rect);
        // The change animates from the current geometry to the target; its alpha fields are
        // unused.
        detail::AnimatedChange change{detail::AnimatedChange::Kind::Frame,
                                      widget,
                                      1.0,
                                      1.0,
                                      widget->geometry(),
                                      rect,
                                      generation};
        block->push_back(change);
        return;
    }
    // An immediate setting clears any pending target, so frame() matches the geometry.
    widget->setProperty(frameProperty, QVariant());
    widget->setGeometry(rect);
}

QRect frame(const QWidget *widget) {
    if (!widget)
        return {};
    const QVariant v = widget->property(frameProperty);
    return v.isValid() ? v.toRect() : widget->geometry();
}

void setBackgroundColor(QWidget *widget, const std::optional<QColor> &color) {
    if (!widget)
        return;
    // Passing no colour clears the property, so restyle drops the rule.
    widget->setProperty(backgroundProperty, color ? QVariant(*color) : QVariant());
    restyle(widget);
}

std::optional<QColor> backgroundColor(const QWidget *widget) {
    const QVariant v = widget ? widget->property(backgroundProperty) : QVariant();
    if (!v.isValid())
        return std::nullopt;
    return v.value<QColor>();
}

void setBorder(QWidget *widget, qreal width, const std::optional<QColor> &color) {
    if (!widget)
        return;
    // The width is stored as given; restyle adds a border only when it is above zero.
    widget->setProperty(borderWidthProperty, width);
    widget->setProperty(borderColorProperty, color ? QVariant(*color) : QVariant());
    restyle(widget);
}

qreal borderWidth(const QWidget *widget) {
    return widget ? widget->property(borderWidthProperty).toReal() : 0.0;
}

std::optional<QColor> borderColor(const QWidget *widget) {
    const QVariant v = widget ? widget->property(borderColorProperty) : QVariant();
    if (!v.isValid())
        return std::nullopt;
    return v.value<QColor>();
}

void setCornerRadius(QWidget *widget, qreal radius) {
    if (!widget)
        return;
    widget->setProperty(radiusProperty, radius);
    restyle(widget);
}

qreal cornerRadius(const QWidget *widget) {
    return widget ? widget->property(radiusProperty).toReal() : 0.0;
}

namespace {

constexpr const char *accessibleRoleProperty = "kitAccessibleRole";

QAccessibleInterface *roleFactory(const QString &, QObject *object) {
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    const QVariant role = widget->property(accessibleRoleProperty);
    // Widgets without a stored role return null and fall through to other factories.
    if (!role.isValid())
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Role(role.toInt()));
}

} // namespace

void setAccessibleRole(QWidget *widget, QAccessible::Role role) {
    // The factory is installed on the first call, even when the widget passed is null.
    static const bool installed = [] {
        QAccessible::installFactory(roleFactory);
        return true;
    }();
    Q_UNUSED(installed)
    if (widget)
        widget->setProperty(accessibleRoleProperty, int(role));
}

} // namespace kit
