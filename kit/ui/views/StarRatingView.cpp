/*
 * Draws five star outlines and fills as many as filledStars says. Clicks, drags and keys map to
 * whole-star choices, and accessibility runs through a factory installed with the first view.
 * starGeometry serves both painting and hit testing in starAt, so a star's drawn cell and its
 * clickable cell match. Every selection by the person goes through choose: it clamps to 1–5,
 * repaints and raises accessibility events through valueChanged only when something changed, and
 * calls didTouchCell each time. setRating is the separate path for values set by code and never
 * calls didTouchCell. An accessible value change is sent as a digit key press, so it takes the
 * same key path.
 */
#include "StarRatingView.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace kit {

namespace {

// Star side and gap used when no target side is set.
constexpr qreal starSide = 18;
constexpr qreal starGap = 4;
// The share of a touch cell left around its star.
constexpr qreal cellAir = 0.15;

// Traces ten corners 36° apart, starting straight up, alternating between the outer radius and an
// inner radius of 0.42 of it. An 18-pixel box gives radii of 9 and 3.78.
QPainterPath starPath(const QRectF &box) {
    QPainterPath path;
    const QPointF centre = box.center();
    const qreal outer = std::min(box.width(), box.height()) / 2;
    const qreal inner = outer * 0.42;
    for (int point = 0; point < 10; ++point) {
        const qreal radius = point % 2 == 0 ? outer : inner;
        const qreal angle = -std::numbers::pi / 2 + point * std::numbers::pi / 5;
        const QPointF corner(centre.x() + radius * std::cos(angle),
                             centre.y() + radius * std::sin(angle));
        if (point == 0)
            path.moveTo(corner);
        else
            path.lineTo(corner);
    }
    path.closeSubpath();
    return path;
}

class StarRatingAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    // The role is chosen from the editable state at construction, and role() reads it again on
    // each query.
    explicit StarRatingAccessible(StarRatingView *view)
        : QAccessibleWidget(view,
                            view->isEditable() ? QAccessible::Slider : QAccessible::StaticText) {}

    [[nodiscard]] QAccessible::Role role() const override {
        return stars()->isEditable() ? QAccessible::Slider : QAccessible::StaticText;
    }

    [[nodiscard]] QString text(QAccessible::Text kind) const override {
        // A read-only rating without an accessible name also uses its spoken value as its name, so
        // it is announced rather than left unnamed.
        if (kind == QAccessible::Value)
            return stars()->spokenValue();
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty() &&
            !stars()->isEditable())
            return stars()->spokenValue();
        return QAccessibleWidget::text(kind);
    }

    void *interface_cast(QAccessible::InterfaceType type) override {
        // Only an editable rating offers the value interface, so a read-only one is never
        // presented as adjustable.
        if (type == QAccessible::ValueInterface && stars()->isEditable())
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    [[nodiscard]] QVariant currentValue() const override { return stars()->filledStars(); }
    void setCurrentValue(const QVariant &newValue) override {
        // The wanted value is sent as the digit key Key_0 + wanted; Key_1 to Key_5 are
        // consecutive, so keyPressEvent handles it like a typed digit and goes through choose.
        const int wanted = std::clamp(newValue.toInt(), 1, StarRatingView::starCount);
        QKeyEvent jump(QEvent::KeyPress, Qt::Key_0 + wanted, Qt::NoModifier);
        QCoreApplication::sendEvent(stars(), &jump);
    }
    [[nodiscard]] QVariant maximumValue() const override { return StarRatingView::starCount; }
    // The minimum is 1, matching choose, which never picks zero stars.
    [[nodiscard]] QVariant minimumValue() const override { return 1; }
    [[nodiscard]] QVariant minimumStepSize() const override { return 1; }

private:
    [[nodiscard]] StarRatingView *stars() const { return static_cast<StarRatingView *>(widget()); }
};

QAccessibleInterface *starRatingAccessibleFactory(const QString &, QObject *object) {
    // Returns null for other objects, so other installed factories still handle them.
    if (auto *view = qobject_cast<StarRatingView *>(object))
        return new StarRatingAccessible(view);
    return nullptr;
}

void installAccessibleFactoryOnce() {
    // A function-local static is initialised once, so the factory is installed a single time
    // however many views are built.
    static const bool installed = [] {
        QAccessible::installFactory(starRatingAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed)
}

} // namespace

StarRatingView::StarRatingView(QWidget *parent) : QWidget(parent) {
    installAccessibleFactoryOnce();
    // A new view starts read-only, so it takes no focus until setEditable turns editing on.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void StarRatingView::setRating(double newValue) {
    // NaN is stored as 0. An unchanged value returns before repaint or accessibility events.
    if (std::isnan(newValue))
        newValue = 0;
    if (newValue == value)
        return;
    value = newValue;
    valueChanged();
}

int StarRatingView::filledStars() const {
    // Zero and negative values show no star.
    if (!(value > 0))
        return 0;
    // Rounds half up, then caps at five: 3.6 gives floor(4.1) = 4, 2.5 gives 3, 0.4 gives 0, and 7
    // gives 5.
    return static_cast<int>(std::min<double>(starCount, std::floor(value + 0.5)));
}

void StarRatingView::setEditable(bool isEditable) {
    editable = isEditable;
    // Focus and cursor follow editability, so a read-only rating is skipped by Tab.
    setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(editable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (QAccessible::isActive()) {
        // ObjectReorder prompts assistive tools to query the role and interfaces again, since both
        // depend on editability.
        QAccessibleEvent event(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
}

void StarRatingView::setStarColor(const QColor &color) {
    tint = color;
    update();
}

void StarRatingView::setTargetSide(int side) {
    // Negative sides become 0, the packed mode. updateGeometry is needed because sizeHint depends
    // on the side.
    target = std::max(0, side);
    updateGeometry();
    update();
}

QSize StarRatingView::sizeHint() const {
    // A target of 44 asks for 220×44. The packed default is 5·18 + 4·4 = 106 by 18.
    if (target > 0)
        return {starCount * target, target};
    return {static_cast<int>(starCount * starSide + (starCount - 1) * starGap),
            static_cast<int>(starSide)};
}

StarRatingView::Geometry StarRatingView::starGeometry() const {
    if (target > 0) {
        // The cell shrinks when the widget is narrower than five targets. With a target of 44 and
        // a width of 220, the pitch is 44, the air 6.6, the star side 30.8, and the first star
        // sits at x = 6.6.
        const qreal pitch = std::min<qreal>(target, qreal(width()) / starCount);
        const qreal air = pitch * cellAir;
        return {pitch, pitch - 2 * air, QPointF(air, (height() - pitch) / 2 + air)};
    }
    // In packed mode the star side is limited by the height and by the width left after the gaps.
    // A 106×18 widget gives side 18 and pitch 22.
    const qreal side = std::min<qreal>(height(), (width() - (starCount - 1) * starGap) / starCount);
    return {side + starGap, side, QPointF(0, (height() - side) / 2)};
}

QSize StarRatingView::minimumSizeHint() const {
    // With the fixed size policy, this keeps layouts from squeezing the stars below their hint.
    return sizeHint();
}

QString StarRatingView::spokenValue() const {
    // Any value below 0.5 rounds to zero stars and is spoken as not rated.
    if (filledStars() == 0)
        //% "not rated yet"
        return qtTrId("str_kit_rating_none");
    //: Spoken value of a star rating; %1 is the number of stars shown, %2 how many there are.
    return qtTrId("str_kit_rating_value").arg(filledStars()).arg(starCount);
}

int StarRatingView::starAt(qreal x) const {
    // Cells are counted from the widget's left edge. With a pitch of 22, x = 50 gives floor(2.27)
    // + 1 = 3. Positions left of the first cell or past the last clamp to 1 or 5.
    const int index = static_cast<int>(std::floor(x / starGeometry().pitch)) + 1;
    return std::clamp(index, 1, starCount);
}

void StarRatingView::choose(int stars) {
    stars = std::clamp(stars, 1, starCount);
    // Comparing the raw value too means a stored 3.6 (shown as four) chosen as 4 still counts as a
    // change, because the value becomes exactly 4.
    const bool changed = stars != filledStars() || value != stars;
    value = stars;
    if (changed)
        valueChanged();
    // didTouchCell runs even when nothing changed, so a repeated choice is still reported.
    if (didTouchCell)
        didTouchCell(value);
}

void StarRatingView::valueChanged() {
    update();
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, filledStars());
        QAccessible::updateAccessibility(&event);
        // The name can be the spoken value (read-only, unnamed), so a name change is announced
        // along with the value change.
        QAccessibleEvent nameEvent(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&nameEvent);
    }
}

void StarRatingView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Geometry at = starGeometry();
    const int filled = filledStars();
    const QColor colour = tint.isValid() ? tint : palette().color(QPalette::Highlight);
    QPen outline(colour, 1.2);
    for (int index = 0; index < starCount; ++index) {
        // The half-pixel inset and one-pixel shrink keep the outline inside each star's cell.
        const QRectF box(at.origin.x() + index * at.pitch + 0.5, at.origin.y() + 0.5, at.side - 1,
                         at.side - 1);
        const QPainterPath path = starPath(box);
        painter.setPen(outline);
        painter.setBrush(index < filled ? QBrush(colour) : QBrush(Qt::NoBrush));
        painter.drawPath(path);
    }
    if (editable && hasFocus()) {
        QPen focus(palette().color(QPalette::Highlight), 1, Qt::DotLine);
        painter.setPen(focus);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void StarRatingView::mousePressEvent(QMouseEvent *event) {
    // Other buttons, and all clicks on a read-only rating, go to the base class unhandled.
    if (!editable || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    choose(starAt(event->position().x()));
    event->accept();
}

void StarRatingView::mouseMoveEvent(QMouseEvent *event) {
    if (!editable || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const int stars = starAt(event->position().x());
    // Only crossing into a different star calls choose, so dragging within one cell does not fire
    // didTouchCell again.
    if (stars != filledStars())
        choose(stars);
    event->accept();
}

void StarRatingView::keyPressEvent(QKeyEvent *event) {
    if (!editable) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Steps start from the shown star count, not the raw value. choose clamps, so Left from zero
    // stars gives one, and Right at five stays at five but still reports.
    const int current = filledStars();
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Plus:
        choose(current + 1);
        break;
    case Qt::Key_Left:
    case Qt::Key_Down:
    case Qt::Key_Minus:
        choose(current - 1);
        break;
    case Qt::Key_Home:
        choose(1);
        break;
    case Qt::Key_End:
        choose(starCount);
        break;
    default:
        // Only the digits 1 to 5 are taken; other keys reach the base class without being
        // accepted.
        if (event->key() >= Qt::Key_1 && event->key() < Qt::Key_1 + starCount) {
            choose(event->key() - Qt::Key_0);
            break;
        }
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

} // namespace kit
