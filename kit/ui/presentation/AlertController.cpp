#include "AlertController.h"

#include "kit/ui/views/View.h"

#include <QAccessible>
#include <QApplication>
#include <QBoxLayout>
#include <QFontMetrics>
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

constexpr const char *actionStyleProperty = "kitAlertActionStyle";

// The choices' text colours, deep enough to read at 4.5:1 on the card in either appearance (the
// palette's highlight blue and the system red are lighter than that on white).
QColor actionColor(AlertActionStyle style, const QColor &card) {
    const bool dark = card.lightness() < 128;
    if (style == AlertActionStyle::Destructive)
        return dark ? QColor(0xff, 0x69, 0x61) : QColor(0xc5, 0x22, 0x1f);
    return dark ? QColor(0x40, 0x9c, 0xff) : QColor(0x00, 0x62, 0xcc);
}

constexpr int buttonSpacing = 4;
constexpr int cardSideMargin = 16;

QFont actionFont(const QFont &base, AlertActionStyle style) {
    QFont f = base;
    f.setPointSizeF(13.5);
    if (style == AlertActionStyle::Cancel)
        f.setWeight(QFont::DemiBold);
    return f;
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
    if (isViewLoaded())
        buildButtons();
}

void AlertController::setMessage(const QString &message) {
    text = message;
    showTexts();
}

void AlertController::setActionTitle(int index, const QString &title) {
    if (index < 0 || index >= choices.size())
        return;
    choices[index].title = title;
    showTexts();
}

void AlertController::setTexts(std::function<void(AlertController &)> texts) {
    textSource = std::move(texts);
    if (textSource)
        textSource(*this);
}

void AlertController::retranslate() {
    if (textSource)
        textSource(*this);
}

// Brings the card up to the texts once it exists; the focused choice keeps the focus.
void AlertController::showTexts() {
    if (!card)
        return;
    card->setAccessibleName(title().isEmpty() ? text : title());
    card->setAccessibleDescription(title().isEmpty() ? QString() : text);
    if (auto *heading = card->findChild<QLabel *>(QStringLiteral("alertTitle")))
        heading->setText(title());
    if (auto *body = card->findChild<QLabel *>(QStringLiteral("alertMessage")))
        body->setText(text);
    const auto it = std::find(buttons.begin(), buttons.end(), QApplication::focusWidget());
    const qsizetype focused = it != buttons.end() ? it - buttons.begin() : -1;
    buildButtons();
    if (focused >= 0 && focused < buttons.size())
        buttons[focused]->setFocus(Qt::OtherFocusReason);
    placeCard();
}

void AlertController::loadView() {
    auto *root = new Backdrop;
    root->setObjectName(QStringLiteral("alertBackdrop"));
    card = new QWidget(root);
    setAccessibleRole(card, QAccessible::AlertMessage);
    card->setObjectName(QStringLiteral("alertCard"));
    card->setAutoFillBackground(true);
    // A titled alert is named by its title and described by its message; one without a title is
    // named by its message (the question it asks) alone, so a screen reader says it once.
    card->setAccessibleName(title().isEmpty() ? text : title());
    card->setAccessibleDescription(title().isEmpty() ? QString() : text);
    setCornerRadius(card, 14);

    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(cardSideMargin, 20, cardSideMargin, 8);
    column->setSpacing(6);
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
        button->setStyleSheet(
            textRule(actionColor(AlertActionStyle(button->property(actionStyleProperty).toInt()),
                                 window.color(QPalette::Base))));
}

// Two choices share a row only when both titles fit in half of it; a long one ("Allow While
// Using App") would be cut, so they stack instead.
bool AlertController::choicesFitSideBySide(int cardWidth) const {
    if (style != AlertControllerStyle::Alert || choices.size() != 2)
        return false;
    const int half = (cardWidth - 2 * cardSideMargin - buttonSpacing) / 2;
    constexpr int padding = 16;
    for (const AlertAction &action : choices) {
        const QFontMetrics metrics(actionFont(card->font(), action.style));
        if (metrics.horizontalAdvance(action.title) + padding > half)
            return false;
    }
    return true;
}

void AlertController::buildButtons() {
    qDeleteAll(buttons);
    buttons.clear();
    delete buttonArea->layout();

    // Two plain choices sit side by side with cancel on the left; otherwise they stack with
    // cancel last, as on the phone.
    QList<int> order;
    for (int i = 0; i < choices.size(); ++i)
        if (choices[i].style != AlertActionStyle::Cancel)
            order.append(i);
    const bool sideBySide = choicesFitSideBySide(cardWidth());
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
    row->setSpacing(buttonSpacing);
    for (int index : order) {
        const AlertAction &action = choices[index];
        auto *button = new QPushButton(action.title, buttonArea);
        button->setFlat(true);
        button->setAutoDefault(true);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setMinimumHeight(44);
        button->setCursor(Qt::PointingHandCursor);
        button->setAccessibleName(action.title);
        button->setFont(actionFont(button->font(), action.style));
        button->setProperty(actionStyleProperty, int(action.style));
        connect(button, &QPushButton::clicked, this, [this, index] { choose(index); });
        row->addWidget(button);
        // Shown now, so the card's height counts it (a layout shows a late child only later).
        button->show();
        buttons.append(button);
    }
    // Keep the list in action order, so tests and lookups see what was added.
    std::sort(buttons.begin(), buttons.end(), [this](QPushButton *a, QPushButton *b) {
        return buttonArea->layout()->indexOf(a) < buttonArea->layout()->indexOf(b);
    });
    applyColors();
}

QPushButton *AlertController::button(const QString &title) {
    loadViewIfNeeded();
    for (QPushButton *b : std::as_const(buttons))
        if (b->text() == title)
            return b;
    return nullptr;
}

bool AlertController::tapAction(const QString &title) {
    for (int i = 0; i < choices.size(); ++i) {
        if (choices[i].title == title) {
            if (chosen)
                return false;
            choose(i);
            return true;
        }
    }
    return false;
}

void AlertController::choose(int index) {
    if (chosen || index < 0 || index >= choices.size())
        return;
    chosen = true;
    auto handler = choices[index].handler;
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
    // The focus starts on the safe choice, cancel, so that Enter alone never confirms; without a
    // cancel action, on the first choice.
    QPushButton *first = buttons.isEmpty() ? nullptr : buttons.first();
    for (QPushButton *candidate : std::as_const(buttons))
        if (AlertActionStyle(candidate->property(actionStyleProperty).toInt()) ==
            AlertActionStyle::Cancel)
            first = candidate;
    if (first)
        first->setFocus(Qt::OtherFocusReason);
    QAccessibleEvent event(card, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

bool AlertController::eventFilter(QObject *watched, QEvent *event) {
    if (watched == view() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        for (int i = 0; i < choices.size(); ++i) {
            if (choices[i].style == AlertActionStyle::Cancel) {
                choose(i);
                return true;
            }
        }
        // A lone acknowledgement ("OK" under a message) is the way out, so Escape takes it; a
        // lone destructive choice is never taken without being pressed.
        if (choices.size() == 1 && choices.first().style == AlertActionStyle::Default) {
            choose(0);
            return true;
        }
    }
    if (watched == view() && event->type() == QEvent::Resize)
        placeCard();
    return ViewController::eventFilter(watched, event);
}

int AlertController::cardWidth() {
    const int available = isViewLoaded() ? view()->width() : 0;
    if (style == AlertControllerStyle::Alert)
        return available > 0 ? std::min(270, available - 40) : 270;
    return std::max(0, available - 16);
}

void AlertController::placeCard() {
    const QRect area = view()->rect();
    const int w = cardWidth();
    const bool inRow = qobject_cast<QHBoxLayout *>(buttonArea->layout()) != nullptr;
    if (choicesFitSideBySide(w) != inRow) {
        // Rebuilt for the new width; the focus stays on the same choice.
        const QWidget *focused = QApplication::focusWidget();
        const auto it = std::find(buttons.begin(), buttons.end(), focused);
        const QString focusedTitle = it != buttons.end() ? (*it)->text() : QString();
        buildButtons();
        if (!focusedTitle.isEmpty())
            if (QPushButton *again = button(focusedTitle))
                again->setFocus(Qt::OtherFocusReason);
    }
    card->setFixedWidth(w);
    // Wrapped texts need the height for this width; a widget's own size hint guesses another.
    card->layout()->activate();
    const int h = card->layout()->hasHeightForWidth() ? card->layout()->totalHeightForWidth(w)
                                                      : card->sizeHint().height();
    card->setFixedHeight(h);
    if (style == AlertControllerStyle::Alert)
        card->move((area.width() - w) / 2, (area.height() - h) / 2);
    else
        card->move(8, area.height() - h - 8);
}

} // namespace kit
