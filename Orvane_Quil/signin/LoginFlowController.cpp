#include "LoginFlowController.h"

#include "components/ButtonExtensions.h"
#include "components/LabelExtensions.h"
#include "components/TextFieldExtensions.h"
#include "components/UnderlinedTextField.h"
#include "kit/core/Environment.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Assets.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "kit/ui/View.h"
#include "signin/Validator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRectF>

namespace {
const QString orange = QStringLiteral("Orvane Orange");
const QString mismatchMessage = QStringLiteral("Passwords do not match");
constexpr int coverMargin = 30;
} // namespace

LoginFlowController::LoginFlowController(QObject *parent) : kit::ViewController(parent) {}

LoginFlowController::~LoginFlowController() {
    if (auto center = kit::env().notificationCenter)
        center->removeObserver(this);
}

void LoginFlowController::viewDidLoad() {
    kit::ViewController::viewDidLoad();
    // A tap on the screen outside a control ends editing, as on a phone.
    new kit::TapGestureRecognizer(view(), [this](kit::TapGestureRecognizer &) { dismissKeyboard(); });
    auto center = kit::env().notificationCenter;
    center->addObserver(this, kit::keyboardDidShowNotification,
                        [this](const QVariantMap &info) { keyboardWillShow(info); });
    center->addObserver(this, kit::keyboardWillHideNotification,
                        [this](const QVariantMap &info) { keyboardWillHide(info); });
}

void LoginFlowController::keyboardWillShow(const QVariantMap &userInfo) {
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

void LoginFlowController::keyboardWillHide(const QVariantMap &) {
    if (offset != 0)
        setViewOffset(0);
}

void LoginFlowController::dismissKeyboard() {
    if (!isViewLoaded())
        return;
    QWidget *focused = QApplication::focusWidget();
    if (focused && view()->isAncestorOf(focused))
        focused->clearFocus();
}

int LoginFlowController::verticalOffset() const { return offset; }

void LoginFlowController::setViewOffset(int y) {
    QWidget *root = view();
    root->move(root->x(), root->y() - offset + y);
    offset = y;
}

void LoginFlowController::setupNavBar(bool withBackButton) {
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
    back->setTintColor(QColor(Qt::black));
    navigationItem()->setLeftBarButtonItem(back);
}

void LoginFlowController::stylePrimaryButton(QAbstractButton *button) {
    const auto color = kit::Assets::color(orange, button);
    kit::setBorder(button, 1, color);
    if (color)
        setBackgroundColor(button, *color, ButtonState::Normal);
    setBackgroundColor(button, QColor(Qt::transparent), ButtonState::Disabled);
}

void LoginFlowController::styleUserNameField(UnderlinedTextField *field) {
    addImage(field, QStringLiteral("user"));
}

void LoginFlowController::stylePasswordField(UnderlinedTextField *field) {
    addImage(field, QStringLiteral("lock"));
    field->addSecureEntryToggleButton();
}

void LoginFlowController::styleText(QWidget *widget, const QString &colorName, qreal points) {
    if (auto font = kit::Assets::font(QStringLiteral("Roboto-Light"), points))
        widget->setFont(*font);
    QPalette palette = widget->palette();
    if (auto color = kit::Assets::color(colorName, widget)) {
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(role, *color);
    }
    widget->setPalette(palette);
}

void LoginFlowController::stylePrimaryButtonTitle(QAbstractButton *button, qreal points) {
    if (auto font = kit::Assets::font(QStringLiteral("Roboto-Light"), points))
        button->setFont(*font);
    QPalette palette = button->palette();
    palette.setColor(QPalette::Active, QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::Inactive, QPalette::ButtonText, Qt::white);
    if (auto color = kit::Assets::color(orange, button))
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, *color);
    button->setPalette(palette);
}

void LoginFlowController::showBusy(bool show, QWidget *primaryButton,
                                   kit::ActivityIndicatorView *indicator) {
    if (show)
        indicator->startAnimating();
    else
        indicator->stopAnimating();
    kit::animate(kit::seconds(0.2), [=] {
        kit::setAlpha(primaryButton, show ? 0 : 1);
        kit::setAlpha(indicator, show ? 1 : 0);
    });
}

void LoginFlowController::showValidationMessage(QLabel *label, const QString &message,
                                                QAbstractButton *primaryButton) {
    label->setText(message);
    addImage(label, QStringLiteral("validation"));
    kit::animate(kit::seconds(0.2), [label] { kit::setAlpha(label, 1); });
    primaryButton->setEnabled(false);
}

void LoginFlowController::trackEditing(UnderlinedTextField *field) {
    field->setDelegate(this);
    connect(field, &UnderlinedTextField::didBeginEditing, this,
            [this, field] { setActiveTextField(field); });
    connect(field, &UnderlinedTextField::didEndEditing, this,
            [this] { setActiveTextField(nullptr); });
}

void LoginFlowController::trimSpaces(QLineEdit *field) {
    const QString trimmed = CredentialRules::trimmedSpaces(field->text());
    if (trimmed != field->text())
        field->setText(trimmed);
}

void LoginFlowController::checkConfirmation(QLineEdit *password, QLineEdit *confirmation,
                                            QLabel *confirmationLabel, QAbstractButton *primary) {
    const QString typed = password->text();
    if (typed.isEmpty() || !CredentialRules::isPasswordLengthValid(typed)) {
        primary->setEnabled(false);
        return;
    }
    if (CredentialRules::canonicallyEqual(confirmation->text(), typed)) {
        kit::setAlpha(confirmationLabel, 0);
        primary->setEnabled(true);
        return;
    }
    primary->setEnabled(false);
    showValidationMessage(confirmationLabel, mismatchMessage, primary);
}

void LoginFlowController::recheckAfterPasswordEdit(QLineEdit *password, QLineEdit *confirmation,
                                                   QLabel *confirmationLabel,
                                                   QAbstractButton *primary) {
    if (confirmation->text().isEmpty() ||
        CredentialRules::canonicallyEqual(confirmation->text(), password->text()))
        return;
    showValidationMessage(confirmationLabel, mismatchMessage, primary);
}
