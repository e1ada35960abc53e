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
    return u"<img src=\"" % source.toHtmlEscaped() % u"\" width=\"" % QString::number(side) %
           u"\" height=\"" % QString::number(side) % u"\" style=\"vertical-align: middle\" alt=\"" %
           name.toHtmlEscaped() % u"\">";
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

// The width of the circle's chord across the line band `index` of `lines` centred on its middle,
// less a little air; negative when the band leaves the circle.
qreal roomOnLine(const QFontMetricsF &metrics, qreal diameter, int lines, int index) {
    const qreal radius = diameter / 2;
    const qreal lineHeight = metrics.lineSpacing();
    const qreal top = radius - lines * lineHeight / 2;
    constexpr qreal air = 4;
    // The band's edge farther from the middle is where the circle is narrowest.
    const qreal upper = top + index * lineHeight;
    const qreal lower = upper + lineHeight;
    const qreal offset = std::max(std::abs(upper - radius), std::abs(lower - radius));
    if (offset >= radius)
        return -1;
    return 2 * std::sqrt(radius * radius - offset * offset) - air;
}

// Breaks the words into at most `lines` lines, each no wider than its band allows. With
// `shorten`, what does not fit ends the last line that has room, after an ellipsis; otherwise
// nothing is returned unless every word fits whole.
QStringList wrapInCircle(const QStringList &words, const QFontMetricsF &metrics, qreal diameter,
                         int lines, bool shorten = false) {
    QStringList out;
    qsizetype next = 0;
    for (int i = 0; i < lines && next < words.size(); ++i) {
        const qreal room = roomOnLine(metrics, diameter, lines, i);
        if (room <= 0)
            return {};
        const bool last = i == lines - 1;
        QString line = words.at(next);
        if (metrics.horizontalAdvance(line) > room) {
            if (!shorten)
                return {};
            out.append(
                metrics.elidedText(QStringList(words.mid(next)).join(u' '), Qt::ElideRight, room));
            return out;
        }
        ++next;
        while (next < words.size()) {
            const QString longer = line + u' ' + words.at(next);
            if (metrics.horizontalAdvance(longer) > room)
                break;
            line = longer;
            ++next;
        }
        if (shorten && last && next < words.size()) {
            line = metrics.elidedText(line + u' ' + QStringList(words.mid(next)).join(u' '),
                                      Qt::ElideRight, room);
            next = words.size();
        }
        out.append(line);
    }
    if (shorten)
        return out;
    return next == words.size() ? out : QStringList();
}

} // namespace

bool fitTextInCircle(QLabel *label, const QString &text, qreal largest, qreal smallest) {
    if (!label)
        return true;
    label->setWordWrap(false);
    label->setAlignment(Qt::AlignCenter);
    label->setContentsMargins(0, 0, 0, 0);
    // What a screen reader reads is the text as given, without line breaks or ellipsis.
    label->setAccessibleName(text);
    // Before the first layout the label has no size of its own yet, only its bounds.
    const QSize size =
        label->size().expandedTo(label->minimumSize()).boundedTo(label->maximumSize());
    const qreal diameter = std::min(size.width(), size.height());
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
    const bool whole = !lines.isEmpty() || words.isEmpty();
    if (!whole) {
        // Too long even at the smallest size: the number of lines that shows the most of it (more
        // lines are not always more room: the outer ones are short chords).
        font.setPointSizeF(smallest);
        const QFontMetricsF metrics(font);
        const int most = std::max(1, int(diameter / metrics.lineSpacing()));
        qsizetype shown = -1;
        for (int count = most; count >= 1; --count) {
            const QStringList candidate = wrapInCircle(words, metrics, diameter, count, true);
            const qsizetype length = candidate.join(QString()).remove(u'…').size();
            if (length > shown) {
                lines = candidate;
                shown = length;
            }
        }
    }
    label->setFont(font);
    label->setText(lines.join(u'\n'));
    return whole;
}
