#pragma once

#include <QColor>
#include <QLineEdit>
#include <QPointer>

#include "kit/ui/app/Appearance.h"

class QToolButton;

// The text field of the sign-in, search and contact screens: a borderless line edit underlined by
// a thin strip whose colour follows editing and the appearance, with an optional show/hide or
// clear button at its right.
//
// "Editing changed" for the screens is QLineEdit::textEdited (user edits only): clearText() and
// every other programmatic change emit textChanged alone.
//
// The field is its own delegate at first, so the underline turns selectedLineColor while the field
// has focus and lineColor when it loses it. A screen that takes over the editing callbacks calls
// setDelegate(screen) and listens to didBeginEditing/didEndEditing; from then on the underline no
// longer follows editing (only the appearance and lineColor changes move it).
class UnderlinedTextField final : public QLineEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UnderlinedTextField)
    Q_PROPERTY(QColor lineColor READ lineColor WRITE setLineColor)
    Q_PROPERTY(QColor selectedLineColor READ selectedLineColor WRITE setSelectedLineColor)
    Q_PROPERTY(qreal lineHeight READ lineHeight WRITE setLineHeight)

public:
    explicit UnderlinedTextField(QWidget *parent = nullptr);

    [[nodiscard]] QColor lineColor() const { return resting; }
    void setLineColor(const QColor &color);
    [[nodiscard]] QColor selectedLineColor() const { return selected; }
    void setSelectedLineColor(const QColor &color);
    [[nodiscard]] qreal lineHeight() const { return stripHeight; }
    void setLineHeight(qreal height);

    // The colour the underline is drawn in now.
    [[nodiscard]] QColor borderColor() const { return border; }
    // The underline's frame: (0, height - lineHeight, width, height). The field clips it, so only a
    // strip lineHeight high shows, and a 1-point stroke runs along the frame's edges inside it.
    [[nodiscard]] QRectF underlineFrame() const;
    static constexpr qreal strokeWidth = 1.0;

    // Who handles the editing callbacks; the field itself until a screen takes over.
    void setDelegate(QObject *delegate);
    [[nodiscard]] QObject *delegate() const { return editingDelegate; }
    [[nodiscard]] bool ownsEditingCallbacks() const { return editingDelegate == this; }

    // Show/hide toggle or clear button at the right; a later call replaces the earlier button.
    void addSecureEntryToggleButton();
    void addClearButton();
    [[nodiscard]] QToolButton *rightButton() const { return trailing; }
    // The toggle's selected state: true while it shows "show_password".
    [[nodiscard]] bool isSecureToggleSelected() const { return isToggle && toggleSelected; }
    // Empties the field without an editing-changed (textEdited) signal.
    void clearText();
    void toggleSecureEntry(QToolButton *sender);

signals:
    void didBeginEditing();
    void didEndEditing();

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *makeRightButton(const QString &imageName);
    void layoutRightButton();
    void updateToggleState();
    void followAppearance();
    void applyPlaceholderColor();
    void setBorderColor(const QColor &color);

    [[nodiscard]] QColor forAppearance(const QColor &color) const;

    QColor resting = Qt::black;
    QColor selected = Qt::black;
    QColor border = Qt::black;
    qreal stripHeight = 1.0;
    QPointer<QObject> editingDelegate;
    QToolButton *trailing = nullptr;
    bool isToggle = false;
    bool toggleSelected = false;
    kit::InterfaceStyle seenStyle = kit::InterfaceStyle::Unspecified;
};
