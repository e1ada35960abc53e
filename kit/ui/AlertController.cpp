/*
 * Shows a modal alert or action sheet over a dimmed backdrop: a card with an optional title and
 * message and one button per added action. Buttons are rebuilt whenever actions are added after
 * the view loads, ordered by style, and recoloured from the window's palette when the appearance
 * changes. A choice is taken once: choose() sets a flag, dismisses the controller when it was
 * presented and runs the action's handler after dismissal, or at once when nothing presented it.
 * An event filter on the view maps Escape to the cancel action and places the card on each resize.
 */
#include "AlertController.h"

#include "View.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace kit {

namespace {

// The dimmed full-window backdrop behind the card.
class Backdrop final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 0, 0, 100));
    }
};

// Dynamic property under which each button keeps its action's style, so applyColors() can colour
// it without finding the action.
constexpr const char *actionStyleProperty = "kitAlertActionStyle";

// Only destructive actions get a fixed red; cancel and default both use the palette's highlight.
QColor actionColor(AlertActionStyle style, const QPalette &palette) {
    switch (style) {
    case AlertActionStyle::Destructive:
        return QColor(0xff, 0x3b, 0x30);
    case AlertActionStyle::Cancel:
    case AlertActionStyle::Default:
        break;
    }
    return palette.color(QPalette::Highlight);
}

} // namespace

AlertController::AlertController(const QString &title, const QString &message,
                                 AlertControllerStyle preferred, QObject *parent)
    : ViewController(parent), text(message), style(preferred) {
    setTitle(title);
    setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
    setModalTransitionStyle(ModalTransitionStyle::CrossDissolve);
}

void AlertController::addAction(AlertAction action) {
    choices.append(std::move(action));
    // Before the view loads the action is only stored; loadView() then builds all buttons at once.
    if (isViewLoaded())
        buildButtons();
}

void AlertController::loadView() {
    auto *root = new Backdrop;
    root->setObjectName(QStringLiteral("alertBackdrop"));
    card = new QWidget(root);
    card->setObjectName(QStringLiteral("alertCard"));
    card->setAutoFillBackground(true);
    // With no title, the message serves as the accessible name.
    card->setAccessibleName(title().isEmpty() ? text : title());
    card->setAccessibleDescription(text);
    setCornerRadius(card, 14);

    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 20, 16, 8);
    column->setSpacing(6);
    // Labels are added only for non-empty text, so an empty title or message leaves no blank row.
    if (!title().isEmpty()) {
        auto *heading = new QLabel(title(), card);
        heading->setObjectName(QStringLiteral("alertTitle"));
        heading->setAlignment(Qt::AlignCenter);
        heading->setWordWrap(true);
        QFont f = heading->font();
        f.setPointSizeF(13.5);
        f.setWeight(QFont::DemiBold);
        heading->setFont(f);
        column->addWidget(heading);
    }
    if (!text.isEmpty()) {
        auto *body = new QLabel(text, card);
        body->setObjectName(QStringLiteral("alertMessage"));
        body->setAlignment(Qt::AlignCenter);
        body->setWordWrap(true);
        column->addWidget(body);
    }
    column->addSpacing(10);
    buttonArea = new QWidget(card);
    column->addWidget(buttonArea);
    setView(root);
    // Runs last because it needs buttonArea and the card in place.
    buildButtons();
}

void AlertController::traitCollectionDidChange(const TraitCollection &previous) {
    ViewController::traitCollectionDidChange(previous);
    applyColors();
}

// The view is made before it reaches a window, and widgets inside a style sheet (the card's) take
// the application's palette rather than the window's: the card's colours are set from the
// window's palette whenever the appearance changes.
void AlertController::applyColors() {
    // Before the view loads there is no card; the colours are applied when loadView() calls
    // buildButtons().
    if (!card)
        return;
    const QPalette window = view()->palette();
    // A style rule replaced before the card was first polished would not take effect.
    card->ensurePolished();
    setBackgroundColor(card, window.color(QPalette::Base));
    // A palette set on the texts is undone when the card is polished again; rules of their own
    // are not.
    const auto textRule = [](const QColor &color) {
        return QStringLiteral("color: %1;").arg(color.name(QColor::HexRgb));
    };
    for (QLabel *label : card->findChildren<QLabel *>())
        label->setStyleSheet(textRule(window.color(QPalette::WindowText)));
    for (QPushButton *button : std::as_const(buttons))
        button->setStyleSheet(textRule(
            actionColor(AlertActionStyle(button->property(actionStyleProperty).toInt()), window)));
}

void AlertController::buildButtons() {
    // Old buttons and layout go first: a widget that already has a layout would not take the new
    // one.
    qDeleteAll(buttons);
    buttons.clear();
    delete buttonArea->layout();

    // Two plain choices sit side by side with cancel on the left; otherwise they stack with
    // cancel last, as on the phone.
    QList<int> order;
    for (int i = 0; i < choices.size(); ++i)
        if (choices[i].style != AlertActionStyle::Cancel)
            order.append(i);
    const bool sideBySide = style == AlertControllerStyle::Alert && choices.size() == 2;
    for (int i = 0; i < choices.size(); ++i) {
        if (choices[i].style == AlertActionStyle::Cancel) {
            if (sideBySide)
                order.prepend(i);
            else
                order.append(i);
        }
    }
    QBoxLayout *row = sideBySide ? static_cast<QBoxLayout *>(new QHBoxLayout(buttonArea))
                                 : static_cast<QBoxLayout *>(new QVBoxLayout(buttonArea));
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    for (int index : order) {
        const AlertAction &action = choices[index];
        auto *button = new QPushButton(action.title, buttonArea);
        button->setFlat(true);
        button->setAutoDefault(true);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setMinimumHeight(44);
        button->setCursor(Qt::PointingHandCursor);
        button->setAccessibleName(action.title);
        QFont f = button->font();
        f.setPointSizeF(13.5);
        if (action.style == AlertActionStyle::Cancel)
            f.setWeight(QFont::DemiBold);
        button->setFont(f);
        button->setProperty(actionStyleProperty, int(action.style));
        // The lambda captures the index into choices, not the button's position, so the reordering
        // doesn't change which action runs.
        connect(button, &QPushButton::clicked, this, [this, index] { choose(index); });
        row->addWidget(button);
        buttons.append(button);
    }
    // Keep the list in action order, so tests and lookups see what was added.
    std::sort(buttons.begin(), buttons.end(), [this](QPushButton *a, QPushButton *b) {
        return buttonArea->layout()->indexOf(a) < buttonArea->layout()->indexOf(b);
    });
    applyColors();
}

QPushButton *AlertController::button(const QString &title) {
    // Loads first so a lookup before presentation still finds buttons; it matches the shown text,
    // so with duplicate titles the first button in the list wins.
    loadViewIfNeeded();
    for (QPushButton *b : std::as_const(buttons))
        if (b->text() == title)
            return b;
    return nullptr;
}

bool AlertController::tapAction(const QString &title) {
    for (int i = 0; i < choices.size(); ++i) {
        if (choices[i].title == title) {
            // Only the first action with a matching title counts; once a choice was made, this
            // returns false and runs nothing.
            if (chosen)
                return false;
            choose(i);
            return true;
        }
    }
    return false;
}

void AlertController::choose(int index) {
    // Makes a second tap, Escape after a tap, or an out-of-range index do nothing.
    if (chosen || index < 0 || index >= choices.size())
        return;
    chosen = true;
    // The handler is copied out, so the dismissal callback does not read back from this
    // controller's list.
    auto handler = choices[index].handler;
    // When nothing presented the alert, there is nothing to dismiss and the handler runs at once.
    if (!presentingViewController()) {
        if (handler)
            handler();
        return;
    }
    dismiss(true, [handler] {
        if (handler)
            handler();
    });
}

void AlertController::viewDidAppear(bool) {
    // Fallback when every button is a cancel action: the first button.
    QWidget *first = buttons.isEmpty() ? nullptr : buttons.first();
    // Focus the first choice that is not cancel: Enter confirms, Escape cancels.
    for (int i = 0; i < buttons.size(); ++i) {
        // Buttons are matched to actions by title, so with two actions of one title the first
        // action's style decides.
        const auto it = std::find_if(choices.begin(), choices.end(), [&](const AlertAction &a) {
            return a.title == buttons[i]->text();
        });
        if (it != choices.end() && it->style != AlertActionStyle::Cancel) {
            first = buttons[i];
            break;
        }
    }
    if (first)
        first->setFocus(Qt::OtherFocusReason);
    // Announces the card as an alert to assistive technology once it is on screen.
    QAccessibleEvent event(card, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

bool AlertController::eventFilter(QObject *watched, QEvent *event) {
    if (watched == view() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // The first cancel action wins; with none, Escape falls through to the base filter.
        for (int i = 0; i < choices.size(); ++i) {
            if (choices[i].style == AlertActionStyle::Cancel) {
                choose(i);
                return true;
            }
        }
    }
    if (watched == view() && event->type() == QEvent::Resize) {
        const QRect area = view()->rect();
        if (style == AlertControllerStyle::Alert) {
            // The alert card is at most 270 wide and keeps 20 each side: in a 250-wide view it is
            // 210 wide at x = 20, centred vertically.
            const int w = std::min(270, area.width() - 40);
            card->setFixedWidth(w);
            card->adjustSize();
            card->move((area.width() - w) / 2, (area.height() - card->height()) / 2);
        } else {
            // The sheet spans the width less 8 on each side and sits 8 above the bottom.
            const int w = area.width() - 16;
            card->setFixedWidth(w);
            card->adjustSize();
            card->move(8, area.height() - card->height() - 8);
        }
    }
    // Every event, handled resizes included, still passes on to the base filter.
    return ViewController::eventFilter(watched, event);
}

} // namespace kit
