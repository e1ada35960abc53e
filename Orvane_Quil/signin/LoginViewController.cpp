/*
 * Runs the employee sign-in screen. loadView builds the generated layout, copies its widgets into
 * the public pointers and wires Enter and the buttons, and viewDidLoad adds per-keystroke
 * validation that revalidates one field and then calls updatePrimaryButton. A tap shows the busy
 * state and sends authenticate through provider. handleLoginReply then opens the main tab bar
 * after storing the token and account, shows a toast for a known error code, or falls back to the
 * error screen, whose retry sends the request again.
 */
#include "LoginViewController.h"

#include "ui_LoginViewController.h"

#include "api/Console.h"
#include "api/ErrorReply.h"
#include "api/SessionStore.h"
#include "api/Validator.h"
#include "components/ErrorViewController.h"
#include "components/UnderlinedTextField.h"
#include "components/ViewControllerExtensions.h"
#include "kit/core/Environment.h"
#include "kit/ui/app/Assets.h"
#include "kit/ui/app/Storyboard.h"
#include "kit/ui/navigation/NavigationController.h"
#include "kit/ui/views/ActivityIndicatorView.h"
#include "kit/ui/views/View.h"

#include <QAbstractButton>
#include <QLabel>

namespace {

// The toast for an error code the backend gave for the credentials; codes it does not know get a
// general hint.
QString loginErrorMessage(const QString &code) {
    // Codes are compared exactly, case included; two password codes share one message.
    if (code == u"errUnauthorized")
        //% "We could not sign you in. Please check your e-mail and password."
        return qtTrId("str_login_error");
    if (code == u"errEmailNotFound")
        //% "There is no account with this e-mail address."
        return qtTrId("str_email_not_found");
    if (code == u"errInvalidPassword" || code == u"errIncorrectPassword")
        //% "The password is not correct."
        return qtTrId("str_invalid_password");
    if (code == u"errUserNotActivated")
        //% "Please confirm your account with the link we sent to your e-mail."
        return qtTrId("str_confirm_email_link");
    //% "Something went wrong. Check your credentials"
    return qtTrId("str_login_error_unknown");
}

} // namespace

LoginViewController::LoginViewController(QObject *parent) : LoginFlowController(parent) {}

LoginViewController::~LoginViewController() = default;

void LoginViewController::loadView() {
    auto *root = new QWidget;
    root->setAutoFillBackground(true);
    // ui is made here, not in the constructor; retranslate and applyColors dereference it, so
    // neither may run before loadView.
    ui = std::make_unique<Ui::LoginViewController>();
    ui->setupUi(root);
    setView(root);

    // These pointers must be filled before the translation, styling and connections below, which
    // all go through them.
    activityIndicator = ui->activityIndicator;
    userNameTextField = ui->userNameTextField;
    userNameErrorLabel = ui->userNameErrorLabel;
    passwordTextField = ui->passwordTextField;
    passwordErrorLabel = ui->passwordErrorLabel;
    loginButton = ui->loginButton;
    forgotPasswordButton = ui->forgotPasswordButton;
    createAccountButton = ui->createAccountButton;

    retranslate();
    styleUserNameField(userNameTextField);
    stylePasswordField(passwordTextField);
    // data() yields raw pointers so the braced list has a single element type.
    for (QLabel *label : {userNameErrorLabel.data(), passwordErrorLabel.data()})
        prepareValidationLabel(label);
    stylePrimaryButton(loginButton);
    // The indicator starts invisible and appears only with the busy state.
    kit::setAlpha(activityIndicator, 0);
    applyColors();

    // Enter moves on from the e-mail field and signs in from the password field.
    connect(userNameTextField, &QLineEdit::returnPressed, this,
            [this] { passwordTextField->setFocus(); });
    // Obeys the button's enabled state, so Enter cannot sign in when a click could not.
    connect(passwordTextField, &QLineEdit::returnPressed, this, [this] {
        if (loginButton->isEnabled())
            loginButton->click();
    });
    connect(loginButton, &QAbstractButton::clicked, this, [this] { loginButtonTapped(); });
    connect(forgotPasswordButton, &QAbstractButton::clicked, this, [this] {
        forgotPasswordButtonTapped();
        // The tap handler runs before the segue, so anything it does happens before the next
        // screen opens.
        performSegue(u"showResetPassword"_qs);
    });
    connect(createAccountButton, &QAbstractButton::clicked, this, [this] {
        createAccountButtonTapped();
        performSegue(u"showCreateAccount"_qs);
    });
}

void LoginViewController::retranslate() {
    LoginFlowController::retranslate();
    //% "Sign in"
    ui->titleLabel->setText(qtTrId("str_login_title"));
    // Each accessible name is copied from text set just before it, so it must stay after its
    // source.
    ui->titleLabel->setAccessibleName(ui->titleLabel->text());
    userNameTextField->setPlaceholderText(qtTrId("str_email_placeholder"));
    userNameTextField->setAccessibleName(userNameTextField->placeholderText());
    //% "Password"
    passwordTextField->setPlaceholderText(qtTrId("str_password_placeholder"));
    passwordTextField->setAccessibleName(passwordTextField->placeholderText());
    //% "Sign in"
    loginButton->setText(qtTrId("str_login_button"));
    //% "Forgot your password?"
    forgotPasswordButton->setText(qtTrId("str_forgot_password"));
    //% "Create an account"
    createAccountButton->setText(qtTrId("str_create_account"));
    for (QAbstractButton *button : {loginButton, forgotPasswordButton, createAccountButton})
        button->setAccessibleName(button->text());
    //% "Signing in"
    activityIndicator->setAccessibleName(qtTrId("str_login_signing_in"));
}

void LoginViewController::viewDidLoad() {
    LoginFlowController::viewDidLoad();
    // The event is named after the screen, logged once per loaded view.
    kit::env().analytics->logEvent(u"LoginViewController"_qs);
    trackEditing(userNameTextField);
    trackEditing(passwordTextField);
    setupNavBar(true);
    // textEdited fires only on user edits, not on setText, so the trimming inside the handler does
    // not trigger it again.
    connect(userNameTextField, &QLineEdit::textEdited, this,
            [this] { validateUserNameTextField(userNameTextField); });
    connect(passwordTextField, &QLineEdit::textEdited, this,
            [this] { validatePasswordTextField(passwordTextField); });
}

void LoginViewController::validateUserNameTextField(UnderlinedTextField *sender) {
    // Trimmed first, so the check sees the address the field now shows.
    trimSpaces(sender);
    if (Validator().isEmailValid(userNameTextField->text()))
        hideValidationMessage(userNameErrorLabel);
    else
        //% "Please type your Orvane e-mail"
        showValidationMessage(userNameErrorLabel, qtTrId("str_write_your_username"), loginButton);
    updatePrimaryButton();
}

// Passwords are taken as typed: spaces at either end are part of them.
void LoginViewController::validatePasswordTextField(UnderlinedTextField *) {
    // The password is not trimmed before its length is checked.
    if (CredentialRules::isPasswordLengthValid(passwordTextField->text()))
        hideValidationMessage(passwordErrorLabel);
    else
        //% "The password must be 5 to 50 characters long"
        showValidationMessage(passwordErrorLabel, qtTrId("str_error_password_length"), loginButton);
    updatePrimaryButton();
}

QAbstractButton *LoginViewController::primaryButton() const {
    return loginButton;
}

// Reads the fields as they stand; the address was already trimmed by its edit handler.
bool LoginViewController::fieldsPass() const {
    return Validator().isEmailValid(userNameTextField->text()) &&
           CredentialRules::isPasswordLengthValid(passwordTextField->text());
}

void LoginViewController::showActivityIndicator(bool show) {
    showBusy(show, loginButton, activityIndicator);
}

// Sent once this login's token is stored: the device's token goes to the account signing in.
void LoginViewController::setPushToken(const QString &token) {
    // The callback captures nothing, so it never touches this screen; it logs a success line only
    // for status 200 and logs the full result every time.
    provider.request(OrvaneUserApiProvider::setPushNotificationsToken(token),
                     [](const kit::net::Result &result) {
                         const auto *reply = std::get_if<kit::net::Reply>(&result);
                         if (reply && reply->statusCode == 200)
                             Console::write(u"set user token"_qs);
                         Console::write(result);
                     });
}

void LoginViewController::login() {
    // Trimmed again, so the address sent and remembered does not depend on whether the edit
    // handler ran.
    const QString userName = CredentialRules::trimmedSpaces(userNameTextField->text());
    signingInAs = userName;
    provider.request(OrvaneUserApiProvider::authenticate(userName, passwordTextField->text()),
                     [this](const kit::net::Result &result) { handleLoginReply(result); });
}

void LoginViewController::loginButtonTapped() {
    // Busy is shown before the request goes out; handleLoginReply turns it off.
    showActivityIndicator(true);
    login();
}

// The layout's segue opens the reset request.
void LoginViewController::forgotPasswordButtonTapped() {}

// The layout's segue opens the registration.
void LoginViewController::createAccountButtonTapped() {}

void LoginViewController::retry() {
    // Unlike a tap, a retry does not turn the busy state on; the reply handler still turns it off.
    login();
}

void LoginViewController::handleLoginReply(const kit::net::Result &result) {
    // Cleared first, whatever the outcome.
    showActivityIndicator(false);
    const auto *reply = std::get_if<kit::net::Reply>(&result);
    if (!reply) {
        // A result that is not a Reply goes to the error screen, with this screen also given as
        // the delegate whose retry() sends the login again.
        showErrorScreen(this, this);
        Console::write(result);
        return;
    }
    Console::write(result);
    // Only 200 counts as success; any other status, 201 included, is read as an error body.
    if (reply->statusCode == 200)
        openMainScreen(reply->body);
    else
        showLoginError(reply->body);
}

void LoginViewController::openMainScreen(const QByteArray &body) {
    // Made before the token check, so a 200 whose body yields no id token still opens the main
    // screen, with nothing stored.
    kit::ViewController *main =
        kit::Storyboard(u"Main"_qs).instantiateViewController(u"MainTabBarController"_qs);
    if (const auto token = idToken(body)) {
        kit::env().analytics->logEvent(u"user_logged_in"_qs);
        SessionStore::setToken(*token);
        SessionStore::setAccount(SessionStore::employeeAccount(signingInAs));
        // The push token is sent only if messaging already has one; nothing here sends it later.
        if (const auto pushToken = kit::env().messaging->registrationToken())
            setPushToken(*pushToken);
    }
    kit::NavigationController *stack = navigationController();
    // With no stack or no main screen nothing took ownership of the new controller, so it is
    // deleted here; deleting null does nothing.
    if (!stack || !main) {
        delete main;
        return;
    }
    // The main screen opens without this flow's navigation bar.
    stack->setNavigationBarHidden(true);
    stack->pushViewController(main, true);
}

void LoginViewController::showLoginError(const QByteArray &body) {
    // A body with no readable code gets the error screen with ErrorCause::Refused instead of a
    // toast.
    if (const auto code = errorCode(body))
        showToast(this, loginErrorMessage(*code));
    else
        showErrorScreen(this, this, ErrorCause::Refused);
}

void LoginViewController::traitCollectionDidChange(const kit::TraitCollection &previous) {
    LoginFlowController::traitCollectionDidChange(previous);
    applyColors();
}

// Rerun from traitCollectionDidChange, so the asset colours follow the current appearance.
void LoginViewController::applyColors() {
    QPalette palette = view()->palette();
    // A missing background asset leaves the window colour the palette already had.
    if (auto background = kit::Assets::color(u"OrvaneBackground"_qs, view()))
        palette.setColor(QPalette::Window, *background);
    view()->setPalette(palette);
    styleText(ui->titleLabel, u"OrvaneText"_qs, 28);
    styleText(userNameTextField, u"OrvaneText"_qs, 17);
    styleText(passwordTextField, u"OrvaneText"_qs, 17);
    styleText(userNameErrorLabel, u"OrvaneErrorText"_qs, 13);
    styleText(passwordErrorLabel, u"OrvaneErrorText"_qs, 13);
    styleText(forgotPasswordButton, u"OrvaneDarkGrey"_qs, 14);
    styleText(createAccountButton, u"Orvane Orange"_qs, 16);
    stylePrimaryButtonTitle(loginButton, 18);
    // Resolved against the indicator itself; if the asset is missing the indicator keeps its
    // colour.
    if (auto orange = kit::Assets::color(u"Orvane Orange"_qs, activityIndicator))
        activityIndicator->setColor(*orange);
}
