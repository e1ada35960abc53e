#include "ButtonExtensions.h"

#include <QAbstractButton>
#include <QPushButton>

namespace {

QString cssColor(const QColor &c) {
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(
        c.alpha());
}

// A style sheet on the button (the kit draws borders with one) overrides the palette, so the
// per-state backgrounds are also written as a style-sheet block of their own, keyed by state.
void restyleStates(QAbstractButton *button) {
    static quint64 nextId = 0;
    const char *idProperty = "kitButtonId";
    if (!button->property(idProperty).isValid())
        button->setProperty(idProperty, ++nextId);
    const QString begin = QStringLiteral("/*kit-button*/");
    const QString end = QStringLiteral("/*kit-button-end*/");
    const QString selector = QStringLiteral("QAbstractButton[kitButtonId=\"%1\"]")
                                 .arg(button->property(idProperty).toULongLong());
    QString rules;
    const std::pair<QString, const char *> states[] = {{QStringLiteral("enabled"), "kitButtonNormal"},
                                                       {QStringLiteral("disabled"), "kitButtonDisabled"}};
    for (const auto &[state, key] : states) {
        const QVariant color = button->property(key);
        if (color.isValid())
            rules += selector + u':' + state + u" { background-color: " +
                     cssColor(color.value<QColor>()) + u"; } ";
    }
    QString sheet = button->styleSheet();
    const qsizetype from = sheet.indexOf(begin);
    const qsizetype to = sheet.indexOf(end);
    if (from >= 0 && to > from)
        sheet.remove(from, to + end.size() - from);
    button->setStyleSheet(begin + rules + end + sheet);
}

} // namespace

void setBackgroundColor(QAbstractButton *button, const QColor &color, ButtonState state) {
    if (!button)
        return;
    // The palette's colour groups are the per-state backgrounds: the widget paints its background
    // from the group matching its enabled state, so no style sheet has to be rewritten per state.
    QPalette palette = button->palette();
    if (state == ButtonState::Disabled) {
        palette.setColor(QPalette::Disabled, QPalette::Button, color);
    } else {
        palette.setColor(QPalette::Active, QPalette::Button, color);
        palette.setColor(QPalette::Inactive, QPalette::Button, color);
    }
    button->setPalette(palette);
    button->setProperty(state == ButtonState::Disabled ? "kitButtonDisabled" : "kitButtonNormal",
                        color);
    restyleStates(button);
    button->setBackgroundRole(QPalette::Button);
    button->setAutoFillBackground(true);
    // The style would otherwise draw its own bevelled panel over the fill.
    if (auto push = qobject_cast<QPushButton *>(button))
        push->setFlat(true);
}
