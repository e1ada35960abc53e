#include "FormViewController.h"

#include "components/Accessibility.h"
#include "components/KeyboardConventions.h"
#include "components/LabelExtensions.h"
#include "components/TextFieldExtensions.h"
#include "components/UnderlinedTextField.h"
#include "kit/core/Environment.h"
#include "kit/ui/app/Assets.h"
#include "kit/ui/motion/Animation.h"
#include "kit/ui/motion/TapGestureRecognizer.h"
#include "kit/ui/navigation/BarButtonItem.h"
#include "kit/ui/navigation/NavigationBar.h"
#include "kit/ui/navigation/NavigationController.h"
#include "kit/ui/navigation/NavigationItem.h"
#include "kit/ui/views/View.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRectF>
#include <QShortcut>

#include <algorithm>

namespace {
constexpr int coverMargin = 30;
} // namespace

FormViewController::FormViewController(QObject *parent) : kit::ViewController(parent) {}

FormViewController::~FormViewController() {
    if (auto center = kit::env().notificationCenter)
        center->removeObserver(this);
    // The bar outlives the screen; its keys must not.
    for (const QPointer<QShortcut> &shortcut : std::as_const(barShortcuts))
        delete shortcut.data();
}

void FormViewController::viewDidLoad() {
    kit::ViewController::viewDidLoad();
    // A tap on the screen outside a control ends editing, as on a phone.
    new kit::TapGestureRecognizer(view(),
                                  [this](kit::TapGestureRecognizer &) { dismissKeyboard(); });
    auto center = kit::env().notificationCenter;
    center->addObserver(this, kit::keyboardDidShowNotification,
                        [this](const QVariantMap &info) { keyboardWillShow(info); });
    center->addObserver(this, kit::keyboardWillHideNotification,
                        [this](const QVariantMap &info) { keyboardWillHide(info); });
    installKeyboardConventions();
    reserveValidationRoom();
    for (const QKeySequence &keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ALT | Qt::Key_Left)}) {
        auto *shortcut = new QShortcut(keys, view());
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, &FormViewController::goBack);
    }
}

// The screen's Esc and Alt+Left do not reach a focus resting on the bar's back button, outside
// the screen (the camera screen's only control): the bar takes the same keys while this screen is
// shown.
void FormViewController::viewWillAppear(bool animated) {
    kit::ViewController::viewWillAppear(animated);
    // The bar stays clear: the screen is announced by the heading it shows.
    if (auto *heading = view()->findChild<QLabel *>(QStringLiteral("titleLabel")))
        setAccessibilityTitle(heading->text());
    // The focus goes straight from the control that opened this screen to its first field, while
    // the screen slides in: once the screen left behind is hidden, Qt would hand its focus to the
    // next control in the window (the bar's back button), and a screen reader would announce that
    // on the way.
    takeInitialFocus();
    kit::NavigationController *stack = navigationController();
    if (!backItem || !stack)
        return;
    if (barShortcuts.isEmpty()) {
        for (const QKeySequence &keys :
             {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ALT | Qt::Key_Left)}) {
            auto *shortcut = new QShortcut(keys, stack->navigationBar());
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            connect(shortcut, &QShortcut::activated, this, &FormViewController::goBack);
            barShortcuts.append(shortcut);
        }
    }
    for (const QPointer<QShortcut> &shortcut : std::as_const(barShortcuts))
        if (shortcut)
            shortcut->setEnabled(true);
}

void FormViewController::viewWillDisappear(bool animated) {
    for (const QPointer<QShortcut> &shortcut : std::as_const(barShortcuts))
        if (shortcut)
            shortcut->setEnabled(false);
    kit::ViewController::viewWillDisappear(animated);
}

void FormViewController::viewDidAppear(bool animated) {
    kit::ViewController::viewDidAppear(animated);
    takeInitialFocus();
}

void FormViewController::takeInitialFocus() {
    orderTabsTopToBottom();
    QWidget *focused = QApplication::focusWidget();
    if (focused && view()->isAncestorOf(focused))
        return;
    if (QWidget *first = initialFocusWidget()) {
        first->setFocus(Qt::TabFocusReason);
        return;
    }
    // A screen without controls of its own (the camera): focus goes to the way back rather than
    // staying on a control of the screen left behind.
    if (kit::NavigationController *stack = navigationController()) {
        for (auto *button : stack->navigationBar()->findChildren<QAbstractButton *>()) {
            if (button->isVisible() && button->isEnabled() &&
                (button->focusPolicy() & Qt::TabFocus)) {
                button->setFocus(Qt::TabFocusReason);
                return;
            }
        }
    }
}

void FormViewController::traitCollectionDidChange(const kit::TraitCollection &previous) {
    kit::ViewController::traitCollectionDidChange(previous);
    if (backItem)
        backItem->setTintColor(kit::Assets::color(backTintColorName(), view()));
}

QWidget *FormViewController::initialFocusWidget() const {
    QWidget *root = const_cast<FormViewController *>(this)->view();
    QWidget *firstControl = nullptr;
    for (QWidget *w = root->nextInFocusChain(); w && w != root; w = w->nextInFocusChain()) {
        if (!root->isAncestorOf(w) || !w->isVisibleTo(root) || !w->isEnabled() ||
            !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (qobject_cast<QLineEdit *>(w))
            return w;
        if (!firstControl)
            firstControl = w;
    }
    return firstControl;
}

QString FormViewController::backTintColorName() const {
    return QStringLiteral("OrvaneText");
}

void FormViewController::goBack() {
    kit::NavigationController *stack = navigationController();
    if (!backItem || !stack || stack->topViewController() != this || presentedViewController())
        return;
    stack->popViewController(true);
}

// Reading order is the order on screen: top to bottom, and left to right within a row.
void FormViewController::orderTabsTopToBottom() {
    QWidget *root = view();
    QList<QWidget *> controls;
    for (QWidget *w : root->findChildren<QWidget *>())
        if (w->isVisibleTo(root) && (w->focusPolicy() & Qt::TabFocus) && !w->isWindow())
            controls.append(w);
    std::stable_sort(controls.begin(), controls.end(), [root](QWidget *a, QWidget *b) {
        const QPoint pa = a->mapTo(root, QPoint(0, 0));
        const QPoint pb = b->mapTo(root, QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    for (qsizetype i = 1; i < controls.size(); ++i)
        QWidget::setTabOrder(controls.at(i - 1), controls.at(i));
}

void FormViewController::updatePrimaryButton() {
    if (QAbstractButton *button = primaryButton())
        button->setEnabled(fieldsPass());
}

void FormViewController::keyboardWillShow(const QVariantMap &userInfo) {
    const QVariant value = userInfo.value(kit::keyboardFrameBeginUserInfoKey);
    if (!value.canConvert<QRectF>())
        return;
    const QRectF keyboard = value.toRectF();
    if (!activeField || !isViewLoaded())
        return;
    const int fieldBottom = activeField->mapTo(view(), QPoint(0, activeField->height())).y() -
                            offset; // measured as if the screen were in place
    const double keyboardTop = view()->height() - keyboard.height();
    const bool covered = fieldBottom + coverMargin > keyboardTop;
    if (covered && offset == 0)
        setViewOffset(-static_cast<int>(keyboard.height()));
}

void FormViewController::keyboardWillHide(const QVariantMap &) {
    if (offset != 0)
        setViewOffset(0);
}

void FormViewController::dismissKeyboard() {
    if (!isViewLoaded())
        return;
    QWidget *focused = QApplication::focusWidget();
    if (focused && view()->isAncestorOf(focused))
        focused->clearFocus();
}

int FormViewController::verticalOffset() const {
    return offset;
}

void FormViewController::setViewOffset(int y) {
    QWidget *root = view();
    root->move(root->x(), root->y() - offset + y);
    offset = y;
}

void FormViewController::setupNavBar(bool withBackButton) {
    if (kit::NavigationController *stack = navigationController()) {
        kit::NavigationBar *bar = stack->navigationBar();
        bar->setBackgroundImage(QPixmap());
        bar->setTintColor(QColor(Qt::transparent));
        bar->setShadowImage(QPixmap());
        bar->setTranslucent(true);
        // A clear background without a style sheet: a style sheet on the stack would stop every
        // screen in it from following the window's appearance (Qt does not pass palettes on to
        // widgets under a style sheet).
        stack->view()->setAutoFillBackground(false);
    }
    if (!withBackButton)
        return;
    auto *back = new kit::BarButtonItem(kit::Assets::image(QStringLiteral("back")), [this] {
        if (kit::NavigationController *stack = navigationController())
            stack->popViewController(true);
    });
    //% "Back"
    back->setAccessibleName(qtTrId("str_back"));
    back->setTintColor(kit::Assets::color(backTintColorName(), view()));
    navigationItem()->setLeftBarButtonItem(back);
    backItem = back;
}

void FormViewController::retranslate() {
    kit::ViewController::retranslate();
    if (backItem)
        backItem->setAccessibleName(qtTrId("str_back"));
}

void FormViewController::showValidationMessage(QLabel *label, const QString &message,
                                               QAbstractButton *primaryButton) {
    label->setText(message);
    addImage(label, QStringLiteral("validation"));
    label->setAccessibleName(message);
    label->setVisible(true);
    kit::animate(kit::seconds(0.2), [label] { kit::setAlpha(label, 1); });
    primaryButton->setEnabled(false);
}

void FormViewController::prepareValidationLabel(QLabel *label) {
    QSizePolicy policy = label->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    label->setSizePolicy(policy);
    label->setWordWrap(true);
    label->setProperty("validationMessage", true);
    kit::setAlpha(label, 0);
    label->setVisible(false);
}

// Two lines of room in the messages' own font (set by then): the longest message wraps once on a
// phone, and the controls below must not move when it shows.
void FormViewController::reserveValidationRoom() {
    for (QLabel *label : view()->findChildren<QLabel *>()) {
        if (!label->property("validationMessage").toBool())
            continue;
        const int twoLines = 2 * label->fontMetrics().lineSpacing() +
                             label->contentsMargins().top() + label->contentsMargins().bottom() +
                             10;
        label->setMinimumHeight(std::max(twoLines, label->sizeHint().height()));
    }
}

void FormViewController::hideValidationMessage(QLabel *label, bool fade) {
    if (!fade) {
        kit::setAlpha(label, 0);
        label->setVisible(false);
        return;
    }
    QPointer<QLabel> guarded(label);
    kit::animate(
        kit::seconds(0.2), [label] { kit::setAlpha(label, 0); },
        [guarded](bool) {
            if (guarded && kit::alpha(guarded) == 0.0)
                guarded->setVisible(false);
        });
}

void FormViewController::trackEditing(UnderlinedTextField *field) {
    field->setDelegate(this);
    connect(field, &UnderlinedTextField::didBeginEditing, this,
            [this, field] { setActiveTextField(field); });
    connect(field, &UnderlinedTextField::didEndEditing, this,
            [this] { setActiveTextField(nullptr); });
}
