#pragma once

#include "kit/ui/ViewController.h"

#include <QLineEdit>
#include <QPointer>
#include <QVariantMap>

class QAbstractButton;
class QLabel;
class UnderlinedTextField;
namespace kit {
class ActivityIndicatorView;
}

// The frame every sign-in screen shares: a tap anywhere ends editing, the screen rises when the
// keyboard would cover the field being edited, and the navigation bar is transparent with an
// optional back button. It also holds the conventions of those screens: the primary button's
// style, the field icons, the busy state and the validation messages.
class LoginFlowController : public kit::ViewController {
    Q_OBJECT

public:
    explicit LoginFlowController(QObject *parent = nullptr);
    ~LoginFlowController() override;

    // The field being edited; set by screens that track editing.
    [[nodiscard]] QLineEdit *activeTextField() const { return activeField; }
    void setActiveTextField(QLineEdit *field) { activeField = field; }

    void keyboardWillShow(const QVariantMap &userInfo);
    void keyboardWillHide(const QVariantMap &userInfo);
    void dismissKeyboard();
    void setupNavBar(bool withBackButton);

    // How far the screen is raised: 0 in place, minus the keyboard height when raised.
    [[nodiscard]] int verticalOffset() const;

protected:
    void viewDidLoad() override;

    // The filled-orange primary button: orange when enabled, transparent inside its orange border
    // when disabled.
    static void stylePrimaryButton(QAbstractButton *button);
    static void styleUserNameField(UnderlinedTextField *field);
    static void stylePasswordField(UnderlinedTextField *field);
    // Roboto Light at the size, in a brand colour of the current appearance.
    static void styleText(QWidget *widget, const QString &colorName, qreal points);
    // The primary button's title: white on the orange fill, orange inside the bare border while
    // the button is disabled.
    static void stylePrimaryButtonTitle(QAbstractButton *button, qreal points);
    // The busy state around a request: indicator spinning and the button faded out, or back.
    static void showBusy(bool show, QWidget *primaryButton, kit::ActivityIndicatorView *indicator);
    // A validation message under a field: text, the warning icon in front, faded in over 0.2 s,
    // and the primary button disabled.
    static void showValidationMessage(QLabel *label, const QString &message,
                                      QAbstractButton *primaryButton);
    // Makes the screen track which of its fields is being edited.
    void trackEditing(UnderlinedTextField *field);
    // Strips leading and trailing space separators and tabs from what the user typed.
    static void trimSpaces(QLineEdit *field);
    // The confirmation check of the two-password screens. A missing or badly sized password only
    // disables the button; otherwise equal fields hide the message and enable the button, and
    // different ones disable it and say "Passwords do not match".
    static void checkConfirmation(QLineEdit *password, QLineEdit *confirmation,
                                  QLabel *confirmationLabel, QAbstractButton *primary);
    // Run after every edit of the password field: the button must not stay enabled over a
    // confirmation that no longer matches, or the screen would send a password the user did not
    // type last. Equal fields, or an empty confirmation, leave everything as it is.
    static void recheckAfterPasswordEdit(QLineEdit *password, QLineEdit *confirmation,
                                         QLabel *confirmationLabel, QAbstractButton *primary);

private:
    void setViewOffset(int y);
    QPointer<QLineEdit> activeField;
    int offset = 0;
};
