#include "LabelExtensions.h"

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace {

// What addImage rendered last, kept on the label so that a second call can build on it.
constexpr char renderedProperty[] = "orvaneLabelRendered";
constexpr char imagesProperty[] = "orvaneLabelImages";
constexpr char textProperty[] = "orvaneLabelText";

// True while the label still shows what addImage rendered (the screen has not set a new text).
bool showsRenderedText(const QLabel *label) {
    const QVariant rendered = label->property(renderedProperty);
    return rendered.isValid() && rendered.toString() == label->text();
}

QString imageTag(const QString &name, int side) {
    // A missing asset still takes its place, as an empty attachment would.
    QString source;
    for (const auto suffix : {u".svg", u".png"}) {
        if (const QString path = u":/assets/images/" % name % suffix; QFile::exists(path)) {
            source = path;
            break;
        }
    }
    return u"<img src=\"" % source.toHtmlEscaped() % u"\" width=\"" % QString::number(side)
           % u"\" height=\"" % QString::number(side)
           % u"\" style=\"vertical-align: middle\" alt=\"" % name.toHtmlEscaped() % u"\">";
}

} // namespace

void addImage(QLabel *label, const QString &imageName) {
    if (!label)
        return;
    QStringList images = labelImageNames(label);
    const QString text = labelPlainText(label);
    images.prepend(imageName);

    const int side = QFontMetrics(label->font()).height();
    QString html;
    for (const QString &name : std::as_const(images))
        html += imageTag(name, side) % u' ';
    html += text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));

    label->setTextFormat(Qt::RichText);
    label->setText(html);
    label->setProperty(renderedProperty, html);
    label->setProperty(imagesProperty, images);
    label->setProperty(textProperty, text);
}

QString labelPlainText(const QLabel *label) {
    if (!label)
        return {};
    return showsRenderedText(label) ? label->property(textProperty).toString() : label->text();
}

QStringList labelImageNames(const QLabel *label) {
    if (!label || !showsRenderedText(label))
        return {};
    return label->property(imagesProperty).toStringList();
}

namespace {

// Breaks the words into at most `lines` lines, centred on the circle's middle, each no wider than
// the circle's chord across its band (less a little air); empty when they do not fit.
QStringList wrapInCircle(const QStringList &words, const QFontMetricsF &metrics, qreal diameter,
                         int lines) {
    const qreal radius = diameter / 2;
    const qreal lineHeight = metrics.lineSpacing();
    const qreal top = radius - lines * lineHeight / 2;
    constexpr qreal air = 4;
    QStringList out;
    qsizetype next = 0;
    for (int i = 0; i < lines && next < words.size(); ++i) {
        // The band's edge farther from the middle is where the circle is narrowest.
        const qreal upper = top + i * lineHeight;
        const qreal lower = upper + lineHeight;
        const qreal offset = std::max(std::abs(upper - radius), std::abs(lower - radius));
        if (offset >= radius)
            return {};
        const qreal room = 2 * std::sqrt(radius * radius - offset * offset) - air;
        QString line = words.at(next);
        if (metrics.horizontalAdvance(line) > room)
            return {};
        ++next;
        while (next < words.size()) {
            const QString longer = line + u' ' + words.at(next);
            if (metrics.horizontalAdvance(longer) > room)
                break;
            line = longer;
            ++next;
        }
        out.append(line);
    }
    return next == words.size() ? out : QStringList();
}

} // namespace

void fitTextInCircle(QLabel *label, const QString &text, qreal largest, qreal smallest) {
    if (!label)
        return;
    label->setWordWrap(false);
    label->setAlignment(Qt::AlignCenter);
    label->setContentsMargins(0, 0, 0, 0);
    // What a screen reader reads is the text as given, without the line breaks.
    label->setAccessibleName(text);
    const qreal diameter = std::min(label->width(), label->height());
    const QStringList words = text.simplified().split(u' ', Qt::SkipEmptyParts);
    QFont font = label->font();
    QStringList lines;
    for (qreal size = largest; size >= smallest && lines.isEmpty(); size -= 0.5) {
        font.setPointSizeF(size);
        const QFontMetricsF metrics(font);
        const int most = int(diameter / metrics.lineSpacing());
        for (int count = 1; count <= most && lines.isEmpty(); ++count)
            lines = wrapInCircle(words, metrics, diameter, count);
    }
    if (lines.isEmpty()) {
        // Too long even at the smallest size: that size, and the label's own wrapping.
        font.setPointSizeF(smallest);
        label->setWordWrap(true);
        lines = QStringList{text};
    }
    label->setFont(font);
    label->setText(lines.join(u'\n'));
}
