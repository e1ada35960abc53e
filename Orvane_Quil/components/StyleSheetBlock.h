#pragma once

#include <QColor>
#include <QString>
#include <QStringBuilder>
#include <QWidget>

// Once a widget has a style sheet (the kit draws borders with one) its palette no longer colours
// its text: a screen's own rules go into a block of their own, replaced whole on each call, so
// that an appearance change can restyle without piling rules up or touching the kit's.
inline void setStyleSheetBlock(QWidget *widget, const QString &name, const QString &rules) {
    if (!widget)
        return;
    const QString begin = u"/*" % name % u"*/";
    const QString end = u"/*" % name % u"-end*/";
    QString sheet = widget->styleSheet();
    const qsizetype from = sheet.indexOf(begin);
    const qsizetype to = sheet.indexOf(end);
    if (from >= 0 && to > from)
        sheet.remove(from, to + end.size() - from);
    widget->setStyleSheet(sheet % begin % rules % end);
}

inline QString cssColor(const QColor &color) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}
