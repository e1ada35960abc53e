#pragma once

#include "components/FormViewController.h"

class QAbstractButton;
class QLabel;
class QLineEdit;
class UnderlinedTextField;

// The form frame with what only the sign-in screens share: the icons of the user-name and
// password fields, the trimming of a typed address and the password-confirmation message. Kept in
// the sign-in room so the shared frame knows nothing about credentials.
class LoginFlowController : public FormViewController {
    Q_OBJECT

public:
    using FormViewController::FormViewController;

protected:
    static void styleUserNameField(UnderlinedTextField *field);
    static void stylePasswordField(UnderlinedTextField *field);
    // Strips leading and trailing space separators and tabs from a typed e-mail address;
    // passwords are never changed.
    static void trimSpaces(QLineEdit *field);
    // The confirmation message of the two-password screens: shown while a confirmation has been
    // typed that differs from a password of valid length, hidden otherwise.
    static void checkConfirmation(QLineEdit *password, QLineEdit *confirmation,
                                  QLabel *confirmationLabel, QAbstractButton *primary);
    // The same after an edit of the password field, once a confirmation has been typed.
    static void recheckAfterPasswordEdit(QLineEdit *password, QLineEdit *confirmation,
                                         QLabel *confirmationLabel, QAbstractButton *primary);
    [[nodiscard]] static bool confirmationMatches(const QLineEdit *password,
                                                  const QLineEdit *confirmation);
};
