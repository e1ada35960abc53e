#include "ButtonExtensions.h"

#include "kit/ui/app/Assets.h"
#include "kit/ui/views/View.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <cmath>
#include <utility>

namespace {

constexpr char idProperty[] = "kitButtonId";
constexpr char normalProperty[] = "kitButtonNormal";
constexpr char disabledProperty[] = "kitButtonDisabled";
constexpr char fullTextProperty[] = "kitButtonFullText";

// Legible text, as for any other text on the screens.
constexpr double legibleContrast = 4.5;

QString cssColor(const QColor &c) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alpha());
}

double luminance(const QColor &color) {
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

QColor mix(const QColor &from, const QColor &to, double share) {
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * share),
                            float(from.greenF() + (to.greenF() - from.greenF()) * share),
                            float(from.blueF() + (to.blueF() - from.blueF()) * share));
}

// `top` at its alpha laid over the opaque `bottom`.
QColor over(const QColor &top, const QColor &bottom) {
    return mix(bottom, QColor::fromRgbF(top.redF(), top.greenF(), top.blueF()), top.alphaF());
}

// What shows through a clear button, and the screens' text colour that goes on it: the nearest
// enclosing view with a background colour of its own, otherwise the screens' background, both
// from the catalogue for the button's appearance.
std::pair<QColor, QColor> backdrop(const QWidget *button) {
    const QPalette own = button->palette();
    const QColor text = kit::Assets::color(QStringLiteral("OrvaneText"), button)
                            .value_or(own.color(QPalette::Active, QPalette::WindowText));
    for (const QWidget *w = button->parentWidget(); w; w = w->parentWidget()) {
        if (const auto fill = kit::backgroundColor(w); fill && fill->alpha() == 255)
            return {*fill, text};
    }
    return {kit::Assets::color(QStringLiteral("OrvaneBackground"), button)
                .value_or(own.color(QPalette::Active, QPalette::Window)),
            text};
}

// Rewrites this helper's block of the button's style sheet. The kit draws borders with a style
// sheet of its own, and once a widget has one the palette no longer paints its background, so the
// per-state backgrounds are style-sheet rules too. The block always goes first: the kit's border
// rule has the same weight as our "border: none" and, coming later, wins over it.
void restyleStates(QAbstractButton *button) {
    static quint64 nextId = 0;
    if (!button->property(idProperty).isValid())
        button->setProperty(idProperty, ++nextId);
    const QString begin = QStringLiteral("/*kit-button*/");
    const QString end = QStringLiteral("/*kit-button-end*/");
    const QString id = u"[kitButtonId=\"" % button->property(idProperty).toString() % u"\"]";

    // Without any border rule the native bevel would be drawn over the fill.
    QString rules = u'*' % id % u" { border: none; } ";
    const QVariant normal = button->property(normalProperty);
    if (normal.isValid())
        rules += u"QAbstractButton" % id % u":enabled { background-color: " %
                 cssColor(normal.value<QColor>()) % u"; } ";
    // The disabled state is always spelled out, more specific than any other rule for the
    // button's title or border, so that nothing makes it look pressable.
    const auto [behind, text] = backdrop(button);
    const QVariant disabled = button->property(disabledProperty);
    const QColor fill = disabled.isValid() ? disabled.value<QColor>() : QColor(Qt::transparent);
    const QColor faded = disabledTitleColor(text, over(fill, behind));
    rules += u"QAbstractButton" % id % u":disabled { background-color: " % cssColor(fill) %
             u"; color: " % cssColor(faded) % u"; border-color: " % cssColor(faded) % u"; } ";

    QString sheet = button->styleSheet();
    const qsizetype from = sheet.indexOf(begin);
    const qsizetype to = sheet.indexOf(end);
    if (from >= 0 && to > from)
        sheet.remove(from, to + end.size() - from);
    button->setStyleSheet(begin % rules % end % sheet);
}

// The width the title has inside the button, beside its icon.
int titleWidth(const QAbstractButton *button) {
    int width = button->contentsRect().width();
    if (const auto *push = qobject_cast<const QPushButton *>(button)) {
        QStyleOptionButton option;
        option.initFrom(push);
        option.features = push->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
        width = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push).width();
    }
    if (!button->icon().isNull())
        width -= button->iconSize().width() + 8;
    // Style sheets add padding the style's rectangle does not know of.
    return std::max(0, width - 8);
}

void elide(QAbstractButton *button) {
    const QString whole = button->property(fullTextProperty).toString();
    const QString shown =
        QFontMetrics(button->font()).elidedText(whole, Qt::ElideRight, titleWidth(button));
    if (button->text() != shown)
        button->setText(shown);
}

// Shortens the title again whenever the room for it changes.
class ElideOnResize final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::Resize || type == QEvent::FontChange || type == QEvent::StyleChange)
            elide(static_cast<QAbstractButton *>(watched));
        return false;
    }
};

} // namespace

double contrastRatio(const QColor &a, const QColor &b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor disabledTitleColor(const QColor &text, const QColor &behind) {
    QColor faded = QColor(text.rgb());
    for (int step = 1; step <= 20; ++step) {
        const QColor next(mix(text, behind, step / 20.0).rgb());
        if (contrastRatio(next, behind) < legibleContrast)
            break;
        faded = next;
    }
    return faded;
}

void setBackgroundColor(QAbstractButton *button, const QColor &color, ButtonState state) {
    if (!button)
        return;
    button->setProperty(state == ButtonState::Disabled ? disabledProperty : normalProperty, color);
    restyleStates(button);
}

void setElidedText(QAbstractButton *button, const QString &text) {
    if (!button)
        return;
    if (!button->property(fullTextProperty).isValid()) {
        button->installEventFilter(new ElideOnResize(button));
        // The layout gives the width; the whole text must not widen the page beyond the screen.
        QSizePolicy policy = button->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        button->setSizePolicy(policy);
    }
    button->setProperty(fullTextProperty, text);
    button->setToolTip(text);
    elide(button);
}

QString fullText(const QAbstractButton *button) {
    if (!button)
        return {};
    const QVariant whole = button->property(fullTextProperty);
    return whole.isValid() ? whole.toString() : button->text();
}
