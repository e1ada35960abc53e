#include "ButtonExtensions.h"

#include <QAbstractButton>

namespace {

constexpr char idProperty[] = "kitButtonId";
constexpr char normalProperty[] = "kitButtonNormal";
constexpr char disabledProperty[] = "kitButtonDisabled";

QString cssColor(const QColor &c) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alpha());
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
    const std::pair<QLatin1String, const char *> states[] = {
        {QLatin1String(":enabled"), normalProperty}, {QLatin1String(":disabled"), disabledProperty}};
    for (const auto &[state, key] : states) {
        const QVariant color = button->property(key);
        if (color.isValid())
            rules += u"QAbstractButton" % id % state % u" { background-color: "
                     % cssColor(color.value<QColor>()) % u"; } ";
    }

    QString sheet = button->styleSheet();
    const qsizetype from = sheet.indexOf(begin);
    const qsizetype to = sheet.indexOf(end);
    if (from >= 0 && to > from)
        sheet.remove(from, to + end.size() - from);
    button->setStyleSheet(begin % rules % end % sheet);
}

} // namespace

void setBackgroundColor(QAbstractButton *button, const QColor &color, ButtonState state) {
    if (!button)
        return;
    button->setProperty(state == ButtonState::Disabled ? disabledProperty : normalProperty, color);
    restyleStates(button);
}
