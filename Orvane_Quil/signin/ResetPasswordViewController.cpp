/*
 * Drives the screen that asks the backend to e-mail a password-reset link. loadView builds the
 * form from the generated Ui class and wires both Enter and the button to resetPassword.
 * viewDidLoad adds live checking of the address as the user types. handleReply turns the backend's
 * answer into a toast or the error screen. Texts are set in retranslate and colours in
 * applyColors, both first run from loadView; applyColors runs again on every trait change.
 */
#include "ResetPasswordViewController.h"

#include "ui_ResetPasswordViewController.h"

#include "api/Console.h"
#include "api/ErrorReply.h"
#include "api/Validator.h"
#include "components/UnderlinedTextField.h"
#include "components/ViewControllerExtensions.h"
#include "kit/core/Environment.h"
#include "kit/ui/app/Assets.h"
#include "kit/ui/motion/Animation.h"
#include "kit/ui/views/View.h"

#include <QAbstractButton>
#include <QLabel>

namespace {
// Name of the colour asset that tints the toast shown after a successful request.
const QString successColor = QStringLiteral("OrvaneGreen");

} // namespace

ResetPasswordViewController::ResetPasswordViewController(QObject *parent)
    : LoginFlowController(parent) {}

ResetPasswordViewController::~ResetPasswordViewController() = default;

void ResetPasswordViewController::loadView() {
    auto *root = new QWidget;
    root->setAutoFillBackground(true);
    ui = std::make_unique<Ui::ResetPasswordViewController>();
    ui->setupUi(root);
    setView(root);

    // The QPointers take the generated widgets here, because retranslate and the style calls below
    // use them and must run after they are set.
    resetButton = ui->resetButton;
    userNameErrorLabel = ui->userNameErrorLabel;
    userNameTextField = ui->userNameTextField;

    retranslate();
    styleUserNameField(userNameTextField);
    prepareValidationLabel(userNameErrorLabel);
    stylePrimaryButton(resetButton);
    applyColors();
    // Enter in the field sends, as the button would.
    connect(userNameTextField, &QLineEdit::returnPressed, this, [this] {
        // The button is checked first, so Enter cannot send while the address is invalid and the
        // button is off.
        if (resetButton->isEnabled())
            resetButton->click();
    });
    // The button is passed as sender; resetPassword ignores it.
    connect(resetButton, &QAbstractButton::clicked, this, [this] { resetPassword(resetButton); });
}

void ResetPasswordViewController::retranslate() {
    LoginFlowController::retranslate();
    //% "Reset your password"
    ui->titleLabel->setText(qtTrId("str_reset_title"));
    //% "We will send you a link to set a new password."
    ui->subtitleLabel->setText(qtTrId("str_reset_subtitle"));
    userNameTextField->setPlaceholderText(qtTrId("str_email_placeholder"));
    userNameTextField->setAccessibleName(userNameTextField->placeholderText());
    //% "Send link"
    resetButton->setText(qtTrId("str_reset_button"));
    resetButton->setAccessibleName(resetButton->text());
}

void ResetPasswordViewController::viewDidLoad() {
    LoginFlowController::viewDidLoad();
    kit::env().analytics->logEvent(u"ResetPasswordViewController"_qs);
    setupNavBar(true);
    // textEdited fires only on user typing, not on setText, so programmatic changes to the field
    // do not re-run validation.
    connect(userNameTextField, &QLineEdit::textEdited, this,
            [this] { validateTextFields(userNameTextField); });
}

// Trims the edited field, then judges the whole address: a valid one hides the error label and
// anything else shows it. Either way the primary button is refreshed afterwards.
void ResetPasswordViewController::validateTextFields(UnderlinedTextField *sender) {
    trimSpaces(sender);
    if (Validator().isEmailValid(userNameTextField->text()))
        hideValidationMessage(userNameErrorLabel, true);
    else
        showValidationMessage(userNameErrorLabel, qtTrId("str_write_your_username"), resetButton);
    updatePrimaryButton();
}

QAbstractButton *ResetPasswordViewController::primaryButton() const {
    return resetButton;
}

// Uses the same test as validateTextFields, so the button's state and the error label agree.
bool ResetPasswordViewController::fieldsPass() const {
    return Validator().isEmailValid(userNameTextField->text());
}

// No busy state: every tap sends a request of its own.
void ResetPasswordViewController::resetPassword(QObject *) {
    provider.request(OrvaneUserApiProvider::resetPassword(userNameTextField->text()),
                     [this](const kit::net::Result &result) { handleReply(result); });
}

void ResetPasswordViewController::handleReply(const kit::net::Result &result) {
    const auto *reply = std::get_if<kit::net::Reply>(&result);
    // A result that is not a Reply means no HTTP answer arrived. The error screen then opens with
    // this controller as its delegate, and its retry sends the request again.
    if (!reply) {
        showErrorScreen(this, this);
        Console::write(result);
        return;
    }
    Console::write(result);
    // Only status 200 counts as success, and the user stays on this screen.
    if (reply->statusCode == 200) {
        // If the asset is missing, the fallback is transparent black. Setting alpha 0.8 then turns
        // the toast 80% opaque black.
        QColor green = kit::Assets::color(successColor, view()).value_or(QColor(Qt::transparent));
        green.setAlphaF(0.8f);
        //% "Done! Please check your e-mail for the next step."
        showToast(this, qtTrId("str_reset_success_message"), green);
        return;
    }
    // Of the error codes, only errEmailNotFound gets a message; other statuses leave the screen as
    // it is.
    if (errorCode(reply->body) == u"errEmailNotFound"_qs) {
        //% "There is no account with this e-mail address."
        showToast(this, qtTrId("str_email_not_found"));
    }
}

void ResetPasswordViewController::retry() {
    // Sends again with whatever address is now in the field, with no sender.
    resetPassword(nullptr);
}

void ResetPasswordViewController::traitCollectionDidChange(const kit::TraitCollection &previous) {
    LoginFlowController::traitCollectionDidChange(previous);
    // Recolours after the base class has handled the change, so an appearance switch picks up the
    // new asset colours.
    applyColors();
}

void ResetPasswordViewController::applyColors() {
    QPalette root = view()->palette();
    // The window colour is replaced only when the asset resolves; otherwise the view keeps its
    // current palette.
    if (auto background = kit::Assets::color(u"OrvaneBackground"_qs, view()))
        root.setColor(QPalette::Window, *background);
    view()->setPalette(root);
    styleText(ui->titleLabel, u"OrvaneText"_qs, 26);
    styleText(ui->subtitleLabel, u"OrvaneDarkGrey"_qs, 15);
    styleText(userNameErrorLabel, u"OrvaneErrorText"_qs, 13);
    styleText(userNameTextField, u"OrvaneText"_qs, 17);
    stylePrimaryButtonTitle(resetButton, 18);
}
