#include "ElidedText.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QTextLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const char *const fullTextProperty = "elidedFullText";
const QString ellipsis = u"\u2026"_s;

// The longest start of `line` that ends at a word and leaves room for the ellipsis.
QString lastLineWithEllipsis(const QString &line, const QFontMetricsF &metrics, qreal width) {
    const QString trimmed = line.trimmed();
    for (qsizetype end = trimmed.size(); end > 0;) {
        end = trimmed.lastIndexOf(u' ', end - 1);
        if (end <= 0)
            break;
        QString kept = trimmed.left(end).trimmed();
        // "Coffee, …" reads worse than "Coffee…".
        while (!kept.isEmpty() && kept.back().isPunct())
            kept.chop(1);
        if (kept.isEmpty())
            continue;
        const QString candidate = kept + ellipsis;
        if (metrics.horizontalAdvance(candidate) <= width)
            return candidate;
    }
    // Not even the first word fits: cut it where the line ends.
    return metrics.elidedText(trimmed, Qt::ElideRight, width);
}

int linesThatFit(const QWidget *widget, const QFontMetricsF &metrics, qreal height) {
    const auto *label = qobject_cast<const QLabel *>(widget);
    if (!label || !label->wordWrap())
        return 1;
    return std::max(1, static_cast<int>(std::floor(height / metrics.lineSpacing())));
}

// Shows as much of the widget's full text as fits its room now.
void applyElision(QWidget *widget) {
    const QString text = fullText(widget);
    const QFontMetricsF metrics(widget->font());
    QString shown = text;
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        const QRect room = label->contentsRect();
        const qreal width = room.width() - 2 * label->margin() - std::max(0, label->indent());
        if (width > 0)
            shown = elideAtWord(text, label->font(), width,
                                linesThatFit(label, metrics, room.height()));
        if (label->text() != shown)
            label->setText(shown);
    } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        // The icon and the gap after it come off the room for the text.
        const qreal iconRoom = button->icon().isNull() ? 0 : button->iconSize().width() + 12;
        const qreal width = button->contentsRect().width() - iconRoom;
        if (width > 0)
            shown = elideAtWord(text, button->font(), width, 1);
        if (button->text() != shown)
            button->setText(shown);
    }
}

// Shortens the text again whenever the widget's size or font changes.
class Elider final : public QObject {
public:
    explicit Elider(QWidget *widget) : QObject(widget) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)
            applyElision(static_cast<QWidget *>(watched));
        return false;
    }
};

} // namespace

QString elideAtWord(const QString &text, const QFont &font, qreal width, int lines) {
    const QFontMetricsF metrics(font);
    // A row or a tile is no place for paragraphs: breaks and runs of spaces count as one space.
    const QString flat = text.simplified();
    if (flat.isEmpty() || width <= 0)
        return flat;
    QTextLayout layout(flat, font);
    QTextOption option;
    option.setWrapMode(lines > 1 ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList shown;
    bool cut = false;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (shown.size() == lines - 1) {
            // The last line there is room for takes the rest of the text, or as much as fits.
            const QString rest = flat.mid(line.textStart()).trimmed();
            cut = metrics.horizontalAdvance(rest) > width;
            shown.append(cut ? lastLineWithEllipsis(rest, metrics, width) : rest);
            break;
        }
        shown.append(flat.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return cut ? shown.join(u'\n') : flat;
}

void setElidedText(QWidget *widget, const QString &text) {
    if (!widget)
        return;
    const bool watched = widget->property(fullTextProperty).isValid();
    widget->setProperty(fullTextProperty, text);
    widget->setAccessibleName(text);
    if (!watched)
        new Elider(widget);
    applyElision(widget);
}

QString fullText(const QWidget *widget) {
    return widget ? widget->property(fullTextProperty).toString() : QString();
}
