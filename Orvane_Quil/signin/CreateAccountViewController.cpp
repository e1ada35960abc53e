/*
 * Runs the account-registration screen. loadView builds the widgets from the generated form and
 * wires the Enter key and the buttons, and viewDidLoad adds live checks on each edit. The register
 * button sends the trimmed e-mail address, together with the confirmation field's text, through
 * provider. fieldsPass and primaryButton feed the base LoginFlowController's updatePrimaryButton,
 * which decides whether the register button is enabled. handleReply turns the reply into an error
 * page, a toast, or a pop back to the screen beneath with a toast shown there. applyColors runs
 * again on every trait change.
 */
#include "CreateAccountViewController.h"

#include "ui_CreateAccountViewController.h"

#include "api/Console.h"
#include "api/ErrorReply.h"
#include "api/Validator.h"
#include "components/ErrorViewController.h"
#include "components/UnderlinedTextField.h"
#include "components/ViewControllerExtensions.h"
#include "kit/core/Environment.h"
#include "kit/ui/app/Assets.h"
#include "kit/ui/navigation/NavigationController.h"
#include "kit/ui/views/ActivityIndicatorView.h"
#include "kit/ui/views/View.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// A push button draws its title on one line; a label inside it lets the title wrap by words.
QLabel *wrapTitle(QAbstractButton *button, const QString &title) {
    // The label is a child of the button, so it is destroyed along with the button.
    auto *label = new QLabel(title, button);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    // Without this the label would take the clicks meant for the button beneath it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QHBoxLayout(button);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(label);
    // The button's own text stays empty, so its accessible name must be set from the title
    // directly.
    button->setAccessibleName(title);
    return label;
}

} // namespace

CreateAccountViewController::CreateAccountViewController(QObject *parent)
    : LoginFlowController(parent) {}

CreateAccountViewController::~CreateAccountViewController() = default;

// The order matters here: the member pointers must be set before retranslate, the styling
// functions and the connects use them.
void CreateAccountViewController::loadView() {
    auto *root = new QWidget;
    root->setAutoFillBackground(true);
    ui = std::make_unique<Ui::CreateAccountViewController>();
    ui->setupUi(root);
    setView(root);

    // These are aliases into ui, which owns the widgets; they stay valid only as long as the root
    // widget does.
    privacyNoticeButton = ui->privacyNoticeButton;
    userNameErrorLabel = ui->userNameErrorLabel;
    confirmPasswordErrorLabel = ui->confirmPasswordErrorLabel;
    passwordErrorLabel = ui->passwordErrorLabel;
    activityIndicator = ui->activityIndicator;
    userNameTextField = ui->userNameTextField;
    passwordTexField = ui->passwordTexField;
    confirmPasswordTextField = ui->confirmPasswordTextField;
    registerButton = ui->registerButton;

    //% "Privacy notice"
    privacyNoticeTitle = wrapTitle(privacyNoticeButton, qtTrId("str_privacy_notice"));
    // This runs after wrapTitle because retranslate also writes privacyNoticeTitle, which would
    // still be null before it.
    retranslate();
    styleUserNameField(userNameTextField);
    stylePasswordField(passwordTexField);
    stylePasswordField(confirmPasswordTextField);
    for (QLabel *label : {userNameErrorLabel, passwordErrorLabel, confirmPasswordErrorLabel})
        prepareValidationLabel(label);
    stylePrimaryButton(registerButton);
    // The indicator starts invisible; showActivityIndicator later switches it and the register
    // button through showBusy.
    kit::setAlpha(activityIndicator, 0);
    applyColors();

    // Enter moves from field to field and registers from the confirmation.
    connect(userNameTextField, &QLineEdit::returnPressed, this,
            [this] { passwordTexField->setFocus(); });
    connect(passwordTexField, &QLineEdit::returnPressed, this,
            [this] { confirmPasswordTextField->setFocus(); });
    // Enter on the last field does nothing while the button is disabled, so it cannot get past the
    // checks that disable the button.
    connect(confirmPasswordTextField, &QLineEdit::returnPressed, this, [this] {
        if (registerButton->isEnabled())
            registerButton->click();
    });
    connect(privacyNoticeButton, &QAbstractButton::clicked, this,
            [this] { privacyNoticeButtonTapped(); });
    connect(registerButton, &QAbstractButton::clicked, this, [this] { registerButtonTapped(); });
}

// The base class retranslates first, then this screen's own texts are set.
void CreateAccountViewController::retranslate() {
    LoginFlowController::retranslate();
    //% "Create your account"
    ui->titleLabel->setText(qtTrId("str_register_title"));
    ui->titleLabel->setAccessibleName(ui->titleLabel->text());
    userNameTextField->setPlaceholderText(qtTrId("str_email_placeholder"));
    //% "Password"
    passwordTexField->setPlaceholderText(qtTrId("str_password_placeholder"));
    confirmPasswordTextField->setPlaceholderText(qtTrId("str_confirm_password_placeholder"));
    // The fields' accessible names copy their placeholders, so this must run after the three
    // placeholder texts above are set.
    for (UnderlinedTextField *field :
         {userNameTextField, passwordTexField, confirmPasswordTextField})
        field->setAccessibleName(field->placeholderText());
    //% "Create account"
    registerButton->setText(qtTrId("str_register_button"));
    registerButton->setAccessibleName(registerButton->text());
    //% "Creating the account"
    activityIndicator->setAccessibleName(qtTrId("str_register_creating"));
    privacyNoticeTitle->setText(qtTrId("str_privacy_notice"));
    privacyNoticeButton->setAccessibleName(privacyNoticeTitle->text());
}

// The checks are connected to textEdited, which fires on user typing but not on setText, so text
// set from code is not checked at that point.
void CreateAccountViewController::viewDidLoad() {
    LoginFlowController::viewDidLoad();
    kit::env().analytics->logEvent(u"CreateAccountViewController"_qs);
    setupNavBar(true);
    if (kit::NavigationController *stack = navigationController())
        stack->setNavigationBarHidden(false);
    trackEditing(userNameTextField);
    trackEditing(passwordTexField);
    trackEditing(confirmPasswordTextField);
    connect(userNameTextField, &QLineEdit::textEdited, this,
            [this] { validateUserNameTextField(userNameTextField); });
    connect(passwordTexField, &QLineEdit::textEdited, this,
            [this] { validatePasswordTextField(passwordTexField); });
    connect(confirmPasswordTextField, &QLineEdit::textEdited, this,
            [this] { validateConfirmPasswordTextField(confirmPasswordTextField); });
}

void CreateAccountViewController::privacyNoticeButtonTapped() {
    openExternally(this, kit::env().config->privacyNoticeUrl);
}

// The indicator is shown before the request starts; handleReply hides it again on every path.
void CreateAccountViewController::registerButtonTapped() {
    showActivityIndicator(true);
    registerAccount();
}

// The confirmation is what gets sent: the button is only enabled while it matches the password.
void CreateAccountViewController::registerAccount() {
    // Only the e-mail address is trimmed. The password field's text is sent exactly as typed.
    const QString userName = CredentialRules::trimmedSpaces(userNameTextField->text());
    provider.request(
        OrvaneUserApiProvider::registerAccount(userName, confirmPasswordTextField->text()),
        [this](const kit::net::Result &result) { handleReply(result); });
}

void CreateAccountViewController::showActivityIndicator(bool show) {
    showBusy(show, registerButton, activityIndicator);
}

// The spaces are trimmed before the check, so the address is validated in the same form that
// registerAccount sends. The check reads userNameTextField directly rather than sender.
void CreateAccountViewController::validateUserNameTextField(UnderlinedTextField *sender) {
    trimSpaces(sender);
    if (Validator().isEmailValid(userNameTextField->text()))
        hideValidationMessage(userNameErrorLabel);
    else
        showValidationMessage(userNameErrorLabel, qtTrId("str_write_your_username"),
                              registerButton);
    updatePrimaryButton();
}

// Passwords are kept exactly as typed, inner and outer spaces included.
void CreateAccountViewController::validatePasswordTextField(UnderlinedTextField *) {
    if (CredentialRules::isPasswordLengthValid(passwordTexField->text())) {
        hideValidationMessage(passwordErrorLabel);
    } else {
        //% "The password must be 5 to 50 characters long"
        showValidationMessage(passwordErrorLabel, qtTrId("str_error_password_length"),
                              registerButton);
    }
    // Editing the password can make an earlier, matching confirmation wrong, so the confirmation
    // is checked again here.
    recheckAfterPasswordEdit(passwordTexField, confirmPasswordTextField, confirmPasswordErrorLabel,
                             registerButton);
    updatePrimaryButton();
}

void CreateAccountViewController::validateConfirmPasswordTextField(UnderlinedTextField *) {
    checkConfirmation(passwordTexField, confirmPasswordTextField, confirmPasswordErrorLabel,
                      registerButton);
    updatePrimaryButton();
}

QAbstractButton *CreateAccountViewController::primaryButton() const {
    return registerButton;
}

// The screen passes only with a valid e-mail address and a confirmation that matches the password.
bool CreateAccountViewController::fieldsPass() const {
    return Validator().isEmailValid(userNameTextField->text()) &&
           confirmationMatches(passwordTexField, confirmPasswordTextField);
}

// A retry sends the request again using whatever the fields hold at that moment.
void CreateAccountViewController::retry() {
    registerAccount();
}

// A result that is not a kit::net::Reply means no HTTP answer came back, so the generic error page
// is shown. Every path writes the result to the console.
void CreateAccountViewController::handleReply(const kit::net::Result &result) {
    showActivityIndicator(false);
    const auto *reply = std::get_if<kit::net::Reply>(&result);
    if (!reply) {
        showErrorScreen(this, this);
        Console::write(result);
        return;
    }
    // Only status 200 counts as success; any other status, 201 included, goes to the refusal
    // branch.
    if (reply->statusCode == 200) {
        kit::env().analytics->logEvent(u"user registered"_qs);
        returnToLogin();
    } else {
        QString reason;
        // Only this one error code gets its own message. For any other code the reason stays empty
        // and the page shows its default text.
        if (errorCode(reply->body) == u"errEmailAlreadyExists"_qs) {
            //% "An account with this e-mail address already exists."
            reason = qtTrId("str_email_already_exists");
            showToast(this, reason);
        }
        // The page covers the toast, so it says the reason itself.
        showErrorScreen(this, this, ErrorCause::Refused, reason);
    }
    Console::write(result);
}

// The request to activate the account is shown on the screen that stays, or nobody would see it.
void CreateAccountViewController::returnToLogin() {
    // The screen beneath is found before the pop, while this screen is still on the stack. For
    // example, with the stack [Landing, Login, CreateAccount], index is 2 and beneath is Login. If
    // the index is 0 or -1, or there is no stack, the toast goes to this screen instead.
    kit::ViewController *beneath = nullptr;
    kit::NavigationController *stack = navigationController();
    if (stack) {
        const QList<kit::ViewController *> screens = stack->viewControllers();
        const qsizetype index = screens.indexOf(this);
        if (index > 0)
            beneath = screens.at(index - 1);
        stack->popViewController(true);
    }
    //% "Please confirm your account with the link we sent to your e-mail."
    showToast(beneath ? beneath : this, qtTrId("str_confirm_email_link"));
}

void CreateAccountViewController::traitCollectionDidChange(const kit::TraitCollection &previous) {
    LoginFlowController::traitCollectionDidChange(previous);
    applyColors();
}

void CreateAccountViewController::applyColors() {
    // The palette is edited and set back, so any roles it does not touch keep their earlier
    // values.
    QPalette palette = view()->palette();
    // If the asset has no such color, the window background is left as it was.
    if (auto background = kit::Assets::color(u"OrvaneBackground"_qs, view()))
        palette.setColor(QPalette::Window, *background);
    view()->setPalette(palette);
    styleText(ui->titleLabel, u"OrvaneText"_qs, 28);
    for (UnderlinedTextField *field :
         {userNameTextField, passwordTexField, confirmPasswordTextField})
        styleText(field, u"OrvaneText"_qs, 17);
    for (QLabel *label : {userNameErrorLabel, passwordErrorLabel, confirmPasswordErrorLabel})
        styleText(label, u"OrvaneErrorText"_qs, 13);
    styleText(privacyNoticeTitle, u"OrvaneDarkGrey"_qs, 14);
    stylePrimaryButtonTitle(registerButton, 18);
    // The indicator keeps its previous color when the asset lookup fails.
    if (auto orange = kit::Assets::color(u"Orvane Orange"_qs, activityIndicator))
        activityIndicator->setColor(*orange);
}
