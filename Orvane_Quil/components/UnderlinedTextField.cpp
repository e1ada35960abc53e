#include "UnderlinedTextField.h"

#include "AccessibilityEvents.h"

#include "kit/ui/app/Assets.h"

#include <QFocusEvent>
#include <QPainter>
#include <QToolButton>

namespace {
constexpr int buttonSide = 25;
constexpr int buttonIconSide = 20;
constexpr int buttonGap = 4;
} // namespace

UnderlinedTextField::UnderlinedTextField(QWidget *parent) : QLineEdit(parent) {
    // A password typed here reaches a screen reader only as the masks the field shows, and the
    // field is announced before its caret when it takes the focus.
    filterAccessibilityEvents();
    editingDelegate = this;
    setFrame(false);
    // Only the underline is drawn; whatever is behind the field shows through.
    QPalette transparent = palette();
    transparent.setColor(QPalette::Base, Qt::transparent);
    setPalette(transparent);
    applyPlaceholderColor();
}

void UnderlinedTextField::setLineColor(const QColor &color) {
    resting = color;
    // In dark appearance the underline stays white whatever the resting colour is.
    setBorderColor(forAppearance(resting));
}

// In dark appearance the underline is white whatever colour it was given, editing or not: the
// given colours are chosen for a light background.
QColor UnderlinedTextField::forAppearance(const QColor &color) const {
    return kit::effectiveInterfaceStyle(this) == kit::InterfaceStyle::Dark ? QColor(Qt::white)
                                                                           : color;
}

void UnderlinedTextField::setSelectedLineColor(const QColor &color) {
    // Takes effect when editing next begins.
    selected = color;
}

void UnderlinedTextField::setLineHeight(qreal height) {
    stripHeight = height;
    update();
}

QRectF UnderlinedTextField::underlineFrame() const {
    return {0, height() - stripHeight, qreal(width()), qreal(height())};
}

void UnderlinedTextField::setDelegate(QObject *delegate) {
    editingDelegate = delegate;
}

void UnderlinedTextField::setBorderColor(const QColor &color) {
    if (border == color)
        return;
    border = color;
    update();
}

// Right-side buttons

QToolButton *UnderlinedTextField::makeRightButton(const QString &imageName) {
    delete trailing;
    isToggle = false;
    trailing = new QToolButton(this);
    trailing->setAutoRaise(true);
    trailing->setCursor(Qt::ArrowCursor);
    // Reachable with Tab, but a click leaves the keyboard focus (and the editing) in the field.
    trailing->setFocusPolicy(Qt::TabFocus);
    trailing->setIconSize({buttonIconSide, buttonIconSide});
    trailing->setIcon(kit::Assets::icon(imageName));
    trailing->setStyleSheet(
        QStringLiteral("QToolButton { border: none; background: transparent; }"));
    trailing->resize(buttonSide, buttonSide);
    QMargins margins = textMargins();
    margins.setRight(buttonSide + buttonGap);
    setTextMargins(margins);
    layoutRightButton();
    trailing->show();
    return trailing;
}

void UnderlinedTextField::layoutRightButton() {
    if (!trailing)
        return;
    const int above = qMax(0, int(height() - stripHeight));
    trailing->move(width() - buttonSide, (above - buttonSide) / 2);
}

void UnderlinedTextField::addSecureEntryToggleButton() {
    QToolButton *toggle = makeRightButton(QStringLiteral("hide_password"));
    // Not selected at first: "hide_password" shows while a secure field hides its text.
    toggleSelected = false;
    isToggle = true;
    // "Show password", on or off: checked while the text can be read.
    toggle->setCheckable(true);
    //% "Show password"
    toggle->setAccessibleName(qtTrId("str_show_password"));
    toggle->setToolTip(toggle->accessibleName());
    connect(toggle, &QToolButton::clicked, this, [this, toggle] { toggleSecureEntry(toggle); });
    updateToggleState();
}

void UnderlinedTextField::addClearButton() {
    QToolButton *clear = makeRightButton(QStringLiteral("close"));
    //% "Clear text"
    clear->setAccessibleName(qtTrId("str_clear_text"));
    clear->setToolTip(clear->accessibleName());
    connect(clear, &QToolButton::clicked, this, &UnderlinedTextField::clearText);
}

void UnderlinedTextField::clearText() {
    // setText emits textChanged but not textEdited, so the screens' editing handlers stay quiet.
    setText(QString());
}

void UnderlinedTextField::toggleSecureEntry(QToolButton *sender) {
    const int cursor = cursorPosition();
    const int selectionStart = this->selectionStart();
    const int selectionLength = this->selectionLength();
    const bool backwards = selectionStart >= 0 && cursor == selectionStart;

    setEchoMode(echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password);
    if (sender == trailing && isToggle) {
        toggleSelected = !toggleSelected;
        sender->setIcon(kit::Assets::icon(toggleSelected ? QStringLiteral("show_password")
                                                         : QStringLiteral("hide_password")));
    }
    updateToggleState();

    // Keep the caret and the selection where the user left them.
    if (selectionStart >= 0 && selectionLength > 0) {
        if (backwards)
            setSelection(selectionStart + selectionLength, -selectionLength);
        else
            setSelection(selectionStart, selectionLength);
    } else {
        setCursorPosition(cursor);
    }
}

void UnderlinedTextField::updateToggleState() {
    if (!trailing || !isToggle)
        return;
    // A click has flipped the checked state already; a call from code has not.
    trailing->setChecked(echoMode() != QLineEdit::Password);
}

// Editing and appearance

void UnderlinedTextField::focusInEvent(QFocusEvent *event) {
    QLineEdit::focusInEvent(event);
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    if (ownsEditingCallbacks())
        setBorderColor(forAppearance(selected));
    emit didBeginEditing();
}

void UnderlinedTextField::focusOutEvent(QFocusEvent *event) {
    QLineEdit::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    if (ownsEditingCallbacks())
        setBorderColor(forAppearance(resting));
    emit didEndEditing();
}

bool UnderlinedTextField::event(QEvent *event) {
    const bool handled = QLineEdit::event(event);
    if (event->type() == QEvent::Polish)
        followAppearance();
    return handled;
}

void UnderlinedTextField::changeEvent(QEvent *event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        followAppearance();
    // The screen names the field; the button at its right is the field's own.
    if (event->type() == QEvent::LanguageChange && trailing) {
        trailing->setAccessibleName(isToggle ? qtTrId("str_show_password")
                                             : qtTrId("str_clear_text"));
        trailing->setToolTip(trailing->accessibleName());
    }
}

void UnderlinedTextField::followAppearance() {
    // A palette change is also what our own placeholder colour causes; only a change of
    // appearance moves the underline.
    const kit::InterfaceStyle style = kit::effectiveInterfaceStyle(this);
    if (style == seenStyle)
        return;
    seenStyle = style;
    setBorderColor(forAppearance(hasFocus() && ownsEditingCallbacks() ? selected : resting));
    applyPlaceholderColor();
}

void UnderlinedTextField::applyPlaceholderColor() {
    // Set even without placeholder text, so a placeholder given later shows in the same colour.
    const auto blue = kit::Assets::color(QStringLiteral("OrvaneBlue"), this);
    if (!blue || palette().color(QPalette::PlaceholderText) == *blue)
        return;
    QPalette updated = palette();
    updated.setColor(QPalette::PlaceholderText, *blue);
    setPalette(updated);
}

// Drawing

void UnderlinedTextField::resizeEvent(QResizeEvent *event) {
    QLineEdit::resizeEvent(event);
    layoutRightButton();
}

void UnderlinedTextField::paintEvent(QPaintEvent *event) {
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    painter.setClipRect(rect());
    // The edges of the underline frame, stroked inside it; the field's bounds cut off everything
    // below the strip, which leaves the top edge and two short stubs at the ends.
    const QRectF frame = underlineFrame();
    const qreal w = strokeWidth;
    painter.fillRect(QRectF(frame.left(), frame.top(), frame.width(), w), border);
    painter.fillRect(QRectF(frame.left(), frame.top(), w, frame.height()), border);
    painter.fillRect(QRectF(frame.right() - w, frame.top(), w, frame.height()), border);
    painter.fillRect(QRectF(frame.left(), frame.bottom() - w, frame.width(), w), border);
}
