/*
 * Applies the forms' shared look to widgets: each function asks kit::Assets for fonts and colours
 * by name and skips what the catalogue lacks, except the title colour on orange, which falls back
 * to white. stylePrimaryButtonTitle calls stylePrimaryButton first, so it alone styles the whole
 * button.
 */
#include "FormStyle.h"

#include "components/ButtonExtensions.h"
#include "kit/ui/app/Assets.h"
#include "kit/ui/motion/Animation.h"
#include "kit/ui/views/ActivityIndicatorView.h"
#include "kit/ui/views/View.h"

#include <QAbstractButton>
#include <QPalette>

namespace {
// The catalogue name of the brand orange, shared by the fill, the border and the disabled title.
const QString orange = QStringLiteral("Orvane Orange");
} // namespace

void stylePrimaryButton(QAbstractButton *button) {
    const auto color = kit::Assets::color(orange, button);
    kit::setBorder(button, 1, color);
    if (color)
        setBackgroundColor(button, *color, ButtonState::Normal);
    // Set even when orange is missing, so a disabled button never keeps a fill.
    setBackgroundColor(button, QColor(Qt::transparent), ButtonState::Disabled);
}

void styleText(QWidget *widget, const QString &colorName, qreal points) {
    if (auto font = kit::Assets::font(QStringLiteral("Roboto-Light"), points))
        widget->setFont(*font);
    QPalette palette = widget->palette();
    if (auto color = kit::Assets::color(colorName, widget)) {
        // All three roles, so labels, line edits and buttons all take the colour.
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(role, *color);
    }
    widget->setPalette(palette);
}

void stylePrimaryButtonTitle(QAbstractButton *button, qreal points) {
    // The fill and border follow the appearance as the title does.
    stylePrimaryButton(button);
    if (auto font = kit::Assets::font(QStringLiteral("Roboto-Light"), points))
        button->setFont(*font);
    QPalette palette = button->palette();
    const QColor onOrange =
        kit::Assets::color(QStringLiteral("OrvaneOnOrange"), button).value_or(QColor(Qt::white));
    // Only Active and Inactive get the colour on orange; Disabled gets orange, readable on the
    // transparent fill.
    palette.setColor(QPalette::Active, QPalette::ButtonText, onOrange);
    palette.setColor(QPalette::Inactive, QPalette::ButtonText, onOrange);
    if (auto color = kit::Assets::color(orange, button))
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, *color);
    button->setPalette(palette);
}

void showBusy(bool show, QWidget *primaryButton, kit::ActivityIndicatorView *indicator) {
    // The indicator starts before it fades in, and stops at once on hide, so it fades out already
    // still.
    if (show)
        indicator->startAnimating();
    else
        indicator->stopAnimating();
    // The closure captures show and both pointers by value, since the animation runs after this
    // returns.
    kit::animate(kit::seconds(0.2), [=] {
        kit::setAlpha(primaryButton, show ? 0 : 1);
        kit::setAlpha(indicator, show ? 1 : 0);
    });
}
