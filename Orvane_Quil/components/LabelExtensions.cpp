#include "LabelExtensions.h"

#include <QFile>
#include <QFont>
#include <QFontMetrics>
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

void fitTextInCircle(QLabel *label, const QString &text, qreal largest, qreal smallest) {
    if (!label)
        return;
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setText(text);
    const int diameter = std::min(label->width(), label->height());
    // The square inside the circle: its side is the diameter over the square root of two.
    const int side = int(diameter / std::sqrt(2.0));
    const int inset = (diameter - side) / 2;
    label->setContentsMargins(inset, inset, inset, inset);
    QFont font = label->font();
    qreal size = largest;
    for (; size > smallest; size -= 0.5) {
        font.setPointSizeF(size);
        const QRect needed = QFontMetrics(font).boundingRect(
            QRect(0, 0, side, 10 * diameter), Qt::AlignCenter | Qt::TextWordWrap, text);
        if (needed.width() <= side && needed.height() <= side)
            break;
    }
    font.setPointSizeF(std::max(size, smallest));
    label->setFont(font);
}
