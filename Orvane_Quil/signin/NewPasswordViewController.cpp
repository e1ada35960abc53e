#include "NewPasswordViewController.h"

#include "ui_NewPasswordViewController.h"

#include "api/Console.h"
#include "api/Validator.h"
#include "components/UnderlinedTextField.h"
#include "components/ViewControllerExtensions.h"
#include "kit/ui/app/Assets.h"
#include "kit/ui/views/ActivityIndicatorView.h"
#include "kit/ui/views/View.h"

#include <QAbstractButton>
#include <QLabel>

namespace {} // namespace

NewPasswordViewController::NewPasswordViewController(QObject *parent)
    : LoginFlowController(parent) {}

NewPasswordViewController::~NewPasswordViewController() = default;

void NewPasswordViewController::loadView() {
    auto *root = new QWidget;
    root->setAutoFillBackground(true);
    ui = std::make_unique<Ui::NewPasswordViewController>();
    ui->setupUi(root);
    setView(root);

    activityIndicator = ui->activityIndicator;
    passwordErrorLabel = ui->passwordErrorLabel;
    confirmPasswordErrorLabel = ui->confirmPasswordErrorLabel;
    submitButton = ui->submitButton;
    passwordTexField = ui->passwordTexField;
    confirmPasswordTextField = ui->confirmPasswordTextField;

    retranslate();
    kit::setAlpha(activityIndicator, 0);
    for (QLabel *label : {passwordErrorLabel.data(), confirmPasswordErrorLabel.data()})
        prepareValidationLabel(label);
    for (UnderlinedTextField *field : {passwordTexField.data(), confirmPasswordTextField.data()})
        stylePasswordField(field);
    stylePrimaryButton(submitButton);
    applyColors();

    // Enter in the confirmation submits, as the button would.
    connect(confirmPasswordTextField, &QLineEdit::returnPressed, this, [this] {
        if (submitButton->isEnabled() && kit::alpha(submitButton) > 0)
            submitButton->click();
    });
    connect(submitButton, &QAbstractButton::clicked, this,
            [this] { submitButtonTapped(submitButton); });
}

void NewPasswordViewController::retranslate() {
    LoginFlowController::retranslate();
    //% "Choose a new password"
    ui->titleLabel->setText(qtTrId("str_new_password_title"));
    //% "Password"
    passwordTexField->setPlaceholderText(qtTrId("str_password_placeholder"));
    confirmPasswordTextField->setPlaceholderText(qtTrId("str_confirm_password_placeholder"));
    //% "Save password"
    submitButton->setText(qtTrId("str_submit_button"));
    submitButton->setAccessibleName(submitButton->text());
    for (UnderlinedTextField *field : {passwordTexField.data(), confirmPasswordTextField.data()})
        field->setAccessibleName(field->placeholderText());
}

void NewPasswordViewController::viewDidLoad() {
    LoginFlowController::viewDidLoad();
    setupNavBar(true);
    connect(passwordTexField, &QLineEdit::textEdited, this,
            [this] { validatePasswordTextField(passwordTexField); });
    connect(confirmPasswordTextField, &QLineEdit::textEdited, this,
            [this] { validateConfirmPasswordTextField(confirmPasswordTextField); });
}

void NewPasswordViewController::viewWillAppear(bool animated) {
    // Before the focus is placed: it must not start in a field that is about to be disabled.
    if (!key)
        refuseIncompleteLink();
    LoginFlowController::viewWillAppear(animated);
}

// Without the key of the link no password can be set: say so, and leave nothing to fill in.
void NewPasswordViewController::refuseIncompleteLink() {
    passwordTexField->setEnabled(false);
    confirmPasswordTextField->setEnabled(false);
    //% "This reset link is incomplete. Please open the link from your e-mail again."
    showValidationMessage(passwordErrorLabel, qtTrId("str_reset_link_incomplete"), submitButton);
}

void NewPasswordViewController::submitButtonTapped(QObject *) {
    showActivityIndicator(true);
    resetPassword();
}

// The confirmation is what is sent: the password handler keeps the two fields from differing
// while the button is enabled.
void NewPasswordViewController::resetPassword() {
    if (!key)
        return;
    provider.request(
        OrvaneUserApiProvider::resetPasswordFinish(*key, confirmPasswordTextField->text()),
        [this](const kit::net::Result &result) { handleReply(result); });
}

void NewPasswordViewController::handleReply(const kit::net::Result &result) {
    showActivityIndicator(false);
    if (std::holds_alternative<kit::net::TransportFailure>(result)) {
        showErrorScreen(this, this);
        Console::write(result);
        return;
    }
    if (std::get<kit::net::Reply>(result).statusCode == 200) {
        // Not the reset request's "check your e-mail": that step is behind the person now.
        //% "Done! Your new password is saved. Sign in with it."
        showToast(this, qtTrId("str_new_password_saved"),
                  kit::Assets::color(u"OrvaneGreen"_qs, view()).value_or(QColor(Qt::transparent)));
    }
}

void NewPasswordViewController::showActivityIndicator(bool show) {
    showBusy(show, submitButton, activityIndicator);
}

// Passwords are kept exactly as typed, inner and outer spaces included.
void NewPasswordViewController::validatePasswordTextField(UnderlinedTextField *) {
    if (CredentialRules::isPasswordLengthValid(passwordTexField->text())) {
        hideValidationMessage(passwordErrorLabel);
    } else {
        //% "The password must be 5 to 50 characters long"
        showValidationMessage(passwordErrorLabel, qtTrId("str_error_password_length"),
                              submitButton);
    }
    recheckAfterPasswordEdit(passwordTexField, confirmPasswordTextField, confirmPasswordErrorLabel,
                             submitButton);
    updatePrimaryButton();
}

void NewPasswordViewController::validateConfirmPasswordTextField(UnderlinedTextField *) {
    checkConfirmation(passwordTexField, confirmPasswordTextField, confirmPasswordErrorLabel,
                      submitButton);
    updatePrimaryButton();
}

QAbstractButton *NewPasswordViewController::primaryButton() const {
    return submitButton;
}

bool NewPasswordViewController::fieldsPass() const {
    return key.has_value() && confirmationMatches(passwordTexField, confirmPasswordTextField);
}

void NewPasswordViewController::retry() {
    resetPassword();
}

void NewPasswordViewController::traitCollectionDidChange(const kit::TraitCollection &previous) {
    LoginFlowController::traitCollectionDidChange(previous);
    applyColors();
}

void NewPasswordViewController::applyColors() {
    QPalette root = view()->palette();
    if (auto background = kit::Assets::color(u"OrvaneBackground"_qs, view()))
        root.setColor(QPalette::Window, *background);
    view()->setPalette(root);
    styleText(ui->titleLabel, u"OrvaneText"_qs, 26);
    styleText(passwordErrorLabel, u"OrvaneErrorText"_qs, 13);
    styleText(confirmPasswordErrorLabel, u"OrvaneErrorText"_qs, 13);
    styleText(passwordTexField, u"OrvaneText"_qs, 17);
    styleText(confirmPasswordTextField, u"OrvaneText"_qs, 17);
    stylePrimaryButtonTitle(submitButton, 18);
    if (auto orange = kit::Assets::color(u"Orvane Orange"_qs, view()))
        activityIndicator->setColor(*orange);
}
