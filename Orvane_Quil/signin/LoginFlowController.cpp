/*
 * Implements the sign-in screens' shared helpers: icons on the credential fields, trimming of a
 * typed address and the password-confirmation message. Every helper is static and works only on
 * the widgets passed in. CredentialRules supplies the length, equality and trimming rules, and
 * messages go through the form frame's show and hide calls with the primary button handed along.
 */
#include "LoginFlowController.h"

#include "api/Validator.h"
#include "components/TextFieldExtensions.h"
#include "components/UnderlinedTextField.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

namespace {
// Looked up when shown, in the language of the moment.
QString mismatchMessage() {
    //% "Passwords do not match"
    return qtTrId("str_passwords_mismatch");
}
} // namespace

void LoginFlowController::styleUserNameField(UnderlinedTextField *field) {
    addImage(field, QStringLiteral("user"));
}

void LoginFlowController::stylePasswordField(UnderlinedTextField *field) {
    addImage(field, QStringLiteral("lock"));
    // Adds the show/hide control on top of the lock icon, for password fields only.
    field->addSecureEntryToggleButton();
}

void LoginFlowController::trimSpaces(QLineEdit *field) {
    const QString trimmed = CredentialRules::trimmedSpaces(field->text());
    // Writes back only on a change, because setText moves the cursor to the end and would do so on
    // every keystroke.
    if (trimmed != field->text())
        field->setText(trimmed);
}

bool LoginFlowController::confirmationMatches(const QLineEdit *password,
                                              const QLineEdit *confirmation) {
    // Needs both: a confirmation that matches a password of invalid length still fails.
    return CredentialRules::isPasswordLengthValid(password->text()) &&
           CredentialRules::canonicallyEqual(confirmation->text(), password->text());
}

void LoginFlowController::checkConfirmation(QLineEdit *password, QLineEdit *confirmation,
                                            QLabel *confirmationLabel, QAbstractButton *primary) {
    const QString typed = password->text();
    // While the password is empty or of invalid length the confirmation message is left as it was.
    if (typed.isEmpty() || !CredentialRules::isPasswordLengthValid(typed))
        return;
    if (CredentialRules::canonicallyEqual(confirmation->text(), typed))
        hideValidationMessage(confirmationLabel);
    else
        showValidationMessage(confirmationLabel, mismatchMessage(), primary);
}

void LoginFlowController::recheckAfterPasswordEdit(QLineEdit *password, QLineEdit *confirmation,
                                                   QLabel *confirmationLabel,
                                                   QAbstractButton *primary) {
    // Unlike checkConfirmation this ignores the password's length, so a mismatch is shown even
    // while the password is too short.
    if (confirmation->text().isEmpty())
        return;
    if (CredentialRules::canonicallyEqual(confirmation->text(), password->text()))
        hideValidationMessage(confirmationLabel);
    else
        showValidationMessage(confirmationLabel, mismatchMessage(), primary);
}
