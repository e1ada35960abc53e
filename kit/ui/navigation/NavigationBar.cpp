/*
 * Draws a navigation bar for one NavigationItem: a centred title, a back button or the item's left
 * button, and the item's right buttons, over a filled or image background with a bottom line.
 * setContent attaches the item and the back action. rebuild then discards every button, makes new
 * ones from the item's current state while keeping keyboard focus in the same slot, and relayout
 * places them. Fonts, colours and the back image come from the bar's own setting first, then from
 * the shared appearance(), then from the palette or the widget font.
 */
#include "NavigationBar.h"

#include "BarButtonItem.h"
#include "NavigationItem.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace kit {

namespace {

// Bar images are templates: their shape, drawn in the tint colour.
QIcon tinted(const QPixmap &image, const QColor &color) {
    // A null image gives an empty icon.
    if (image.isNull())
        return {};
    QPixmap out(image.size());
    out.setDevicePixelRatio(image.devicePixelRatio());
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.drawPixmap(0, 0, image);
    // SourceIn keeps the fill only where the image is opaque, so the shape stays and its colours
    // become the tint.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), color);
    return QIcon(out);
}

void styleButton(QToolButton *button, const QColor &color) {
    QPalette pal = button->palette();
    pal.setColor(QPalette::ButtonText, color);
    button->setPalette(pal);
}

} // namespace

NavigationBar::Appearance &NavigationBar::appearance() {
    // One instance for the whole program: the defaults every bar uses where it has no setting of
    // its own.
    static Appearance shared;
    return shared;
}

NavigationBar::NavigationBar(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("navigationBar"));
    titleLabel = new QLabel(this);
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setObjectName(QStringLiteral("navigationTitle"));
    titleLabel->setAccessibleName(QString());
    setFixedHeight(height);
}

void NavigationBar::setVisible(bool visible) {
    // True only when the visibility actually flips, so a repeated call sends no visibilityChanged.
    const bool changed = hiddenFlag == visible;
    hiddenFlag = !visible;
    QWidget::setVisible(visible);
    if (changed)
        emit visibilityChanged(hiddenFlag);
}

void NavigationBar::setTitleFont(const std::optional<QFont> &font) {
    ownTitleFont = font;
    rebuild();
}

void NavigationBar::setTitleColor(const std::optional<QColor> &color) {
    ownTitleColor = color;
    rebuild();
}

// The fallback is the widget's own font at 16 points, demibold.
QFont NavigationBar::titleFont() const {
    if (ownTitleFont)
        return *ownTitleFont;
    if (appearance().titleFont)
        return *appearance().titleFont;
    QFont f = font();
    f.setPointSizeF(16);
    f.setWeight(QFont::DemiBold);
    return f;
}

QColor NavigationBar::titleColor() const {
    if (ownTitleColor)
        return *ownTitleColor;
    if (appearance().titleColor)
        return *appearance().titleColor;
    return palette().color(QPalette::WindowText);
}

void NavigationBar::setBackIndicatorImage(const QPixmap &image) {
    ownBackIndicator = image;
    rebuild();
}

QPixmap NavigationBar::backIndicatorImage() const {
    // A null image of its own means none was set, so the shared one is used.
    return ownBackIndicator.isNull() ? appearance().backIndicatorImage : ownBackIndicator;
}

void NavigationBar::setBackgroundImage(const std::optional<QPixmap> &image) {
    background = image;
    update();
}

void NavigationBar::setShadowImage(const std::optional<QPixmap> &image) {
    shadow = image;
    update();
}

void NavigationBar::setTranslucent(bool on) {
    // Returns early, so layoutChanged is sent only on a real change.
    if (translucent == on)
        return;
    translucent = on;
    update();
    emit layoutChanged();
}

void NavigationBar::setTintColor(const std::optional<QColor> &color) {
    tint = color;
    rebuild();
}

QColor NavigationBar::tintColor() const {
    // Without a tint of its own, the bar uses the palette's highlight colour.
    return tint.value_or(palette().color(QPalette::Highlight));
}

void NavigationBar::setBarTintColor(const std::optional<QColor> &color) {
    barTint = color;
    update();
}

void NavigationBar::setContent(NavigationItem *newItem, std::function<void()> back) {
    // The old item is disconnected so that its later changes no longer rebuild this bar.
    if (item)
        disconnect(item, nullptr, this, nullptr);
    item = newItem;
    backAction = std::move(back);
    if (item)
        connect(item, &NavigationItem::changed, this, &NavigationBar::rebuild);
    rebuild();
}

QString NavigationBar::displayedTitle() const {
    return titleLabel->text();
}

QList<QToolButton *> NavigationBar::rightButtons() const {
    QList<QToolButton *> out;
    // Buttons that have already been deleted are skipped.
    for (const auto &b : rightItemButtons)
        if (b)
            out.append(b);
    return out;
}

QToolButton *NavigationBar::makeButton() {
    auto *button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIconSize(QSize(24, 24));
    button->setCursor(Qt::PointingHandCursor);
    // Shown explicitly, because a child created after its parent is visible stays hidden
    // otherwise.
    button->show();
    return button;
}

void NavigationBar::rebuild() {
    // Deferred: rebuilding often happens inside the click of one of these very buttons.
    const auto retire = [](QToolButton *b) {
        if (!b)
            return;
        b->hide();
        b->deleteLater();
    };
    // A button that changes (its picture, its name) is made anew: the focus stays where it was,
    // on the button in the same place, so that a keyboard user can press it again.
    enum class Slot { none, back, left, right };
    Slot focusedSlot = Slot::none;
    qsizetype focusedRight = -1;
    // Only a focused direct child counts. For a right button its index is kept, so focus can
    // return to whichever button now sits in that place.
    if (const QWidget *focused = QApplication::focusWidget();
        focused && focused->parent() == this) {
        if (focused == back)
            focusedSlot = Slot::back;
        else if (focused == leftItemButton)
            focusedSlot = Slot::left;
        else if ((focusedRight = rightItemButtons.indexOf(focused)) >= 0)
            focusedSlot = Slot::right;
    }
    // Retired buttons are hidden at once, so they never show beside their replacements.
    retire(back);
    retire(leftItemButton);
    for (const auto &b : std::as_const(rightItemButtons))
        retire(b);
    back = nullptr;
    leftItemButton = nullptr;
    rightItemButtons.clear();

    titleLabel->setFont(titleFont());
    QPalette pal = titleLabel->palette();
    pal.setColor(QPalette::WindowText, titleColor());
    titleLabel->setPalette(pal);
    titleLabel->setText(item ? item->title() : QString());
    // An empty title is nothing to read: kept out of the accessibility tree.
    titleLabel->setVisible(!titleLabel->text().isEmpty());

    const auto setUp = [this](QToolButton *button, BarButtonItem *source) {
        // The item's own tint wins over the bar's.
        const QColor color = source->tintColor().value_or(tintColor());
        if (!source->image().isNull()) {
            button->setIcon(tinted(source->image(), color));
        } else {
            button->setText(source->title());
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        }
        styleButton(button, color);
        button->setEnabled(source->isEnabled());
        button->setAccessibleName(source->accessibleName());
        button->setToolTip(source->accessibleName());
        QPointer<BarButtonItem> guarded(source);
        // The item is the connection's context, so the connection ends when the item is destroyed;
        // the guard checks the item again before triggering it.
        connect(button, &QToolButton::clicked, source, [guarded] {
            if (guarded)
                guarded->trigger();
        });
    };

    // A left item takes the back button's place. The back button appears only when there is a back
    // action and the item does not hide it.
    if (item && item->leftBarButtonItem()) {
        leftItemButton = makeButton();
        setUp(leftItemButton, item->leftBarButtonItem());
    } else if (backAction && !(item && item->hidesBackButton())) {
        back = makeButton();
        back->setObjectName(QStringLiteral("backButton"));
        const QString label = qtTrId("str_back");
        const QPixmap indicator = backIndicatorImage();
        if (!indicator.isNull()) {
            back->setIcon(tinted(indicator, tintColor()));
        } else {
            back->setText(u"\u2039 " + label);
            back->setToolButtonStyle(Qt::ToolButtonTextOnly);
        }
        styleButton(back, tintColor());
        back->setAccessibleName(label);
        back->setToolTip(label);
        connect(back, &QToolButton::clicked, this, [this] {
            if (backAction)
                backAction();
        });
    }
    if (item) {
        // Right buttons are placed from the right edge inward in list order, so the first item
        // sits furthest right.
        for (BarButtonItem *source : item->rightBarButtonItems()) {
            auto *button = makeButton();
            setUp(button, source);
            rightItemButtons.append(button);
        }
    }
    relayout();
    QToolButton *refocus = nullptr;
    // The button in the same slot gets the focus back; a right index at or past the new count gets
    // none.
    if (focusedSlot == Slot::back)
        refocus = back;
    else if (focusedSlot == Slot::left)
        refocus = leftItemButton;
    else if (focusedSlot == Slot::right && focusedRight < rightItemButtons.size())
        refocus = rightItemButtons.at(focusedRight);
    if (refocus)
        refocus->setFocus(Qt::OtherFocusReason);
}

void NavigationBar::relayout() {
    constexpr int margin = 8;
    int leftEdge = margin;
    for (QToolButton *b : {back.data(), leftItemButton.data()}) {
        if (!b)
            continue;
        // Each button is at least height wide and height - 4 tall, centred vertically, and the
        // buttons are packed from the left margin.
        const QSize s = b->sizeHint().expandedTo(QSize(height, height - 4));
        b->setGeometry(leftEdge, (height - s.height()) / 2, s.width(), s.height());
        leftEdge += s.width();
    }
    int rightEdge = width() - margin;
    for (QToolButton *b : rightButtons()) {
        const QSize s = b->sizeHint().expandedTo(QSize(height, height - 4));
        rightEdge -= s.width();
        b->setGeometry(rightEdge, (height - s.height()) / 2, s.width(), s.height());
    }
    // The title stays centred on the bar, whatever sits on either side.
    const int side = std::max(leftEdge, width() - rightEdge) + 4;
    // E.g. a bar 400 wide with a 60-wide back button and one 44-wide right button: leftEdge is 68
    // and rightEdge is 348, so side is max(68, 52) + 4 = 72, and the title spans x 72 to 328.
    titleLabel->setGeometry(side, 0, std::max(0, width() - 2 * side), height);
}

void NavigationBar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    // A background image that is set replaces the fill; one that is set but null means no
    // background is painted at all.
    if (background) {
        if (!background->isNull())
            p.drawPixmap(rect(), *background);
    } else {
        QColor fill = barTint.value_or(palette().color(QPalette::Window));
        // A translucent bar is filled at 94% opacity.
        if (translucent)
            fill.setAlphaF(0.94f);
        p.fillRect(rect(), fill);
    }
    // A null shadow image likewise removes the line; with none set, a one-pixel line in the text
    // colour at 15% opacity marks the bottom edge.
    if (shadow) {
        if (!shadow->isNull())
            p.drawPixmap(QRect(0, height - shadow->height(), width(), shadow->height()), *shadow);
    } else {
        QColor line = palette().color(QPalette::WindowText);
        line.setAlphaF(0.15f);
        p.fillRect(QRect(0, height - 1, width(), 1), line);
    }
}

void NavigationBar::resizeEvent(QResizeEvent *) {
    relayout();
}

void NavigationBar::changeEvent(QEvent *event) {
    // The default tint and title colour come from the palette, so a palette change rebuilds every
    // button.
    if (event->type() == QEvent::PaletteChange)
        rebuild();
    // Renamed in place: rebuilding would take the focus from the back button.
    if (event->type() == QEvent::LanguageChange && back) {
        const QString label = qtTrId("str_back");
        // Only the text form shows the label; an image back button keeps its icon.
        if (back->toolButtonStyle() == Qt::ToolButtonTextOnly)
            back->setText(u"\u2039 " + label);
        back->setAccessibleName(label);
        back->setToolTip(label);
    }
    QWidget::changeEvent(event);
}

} // namespace kit
