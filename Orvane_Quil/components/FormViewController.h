#pragma once

#include "kit/ui/ViewController.h"

#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QShortcut>
#include <QVariantMap>

class QAbstractButton;
class QLabel;
class UnderlinedTextField;
namespace kit {
class ActivityIndicatorView;
class BarButtonItem;
} // namespace kit

// The frame every sign-in screen shares: a tap anywhere ends editing, the screen rises when the
// keyboard would cover the field being edited, and the navigation bar is transparent with an
// optional back button. It also holds the conventions of those screens: the primary button's
// style, the field icons, the busy state and the validation messages, and the keyboard rules of
// every sign-in screen (focus starts on the first field, Tab runs top to bottom, Esc and Alt+Left
// go back).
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
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void traitCollectionDidChange(const kit::TraitCollection &previous) override;

    // The screen's primary button, and whether every field of the screen passes its rule: the
    // button is enabled exactly then, whatever order the fields were filled in.
    [[nodiscard]] virtual QAbstractButton *primaryButton() const { return nullptr; }
    [[nodiscard]] virtual bool fieldsPass() const { return false; }
    void updatePrimaryButton();
    // Where the focus starts when the screen appears: its first field, else its first control.
    [[nodiscard]] virtual QWidget *initialFocusWidget() const;
    // The catalogue colour of the back control; it must stand out against what lies under it.
    [[nodiscard]] virtual QString backTintColorName() const;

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
    // Hidden messages keep their room, so nothing moves while typing, and are left out of what
    // screen readers announce.
    static void prepareValidationLabel(QLabel *label);
    static void hideValidationMessage(QLabel *label, bool fade = false);
    // Makes the screen track which of its fields is being edited.
    void trackEditing(UnderlinedTextField *field);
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

    // Esc and Alt+Left: back to the previous screen of the stack.
    virtual void goBack();

private:
    void setViewOffset(int y);
    // Unless the focus is on this screen already: its first field, else its first control, else
    // the bar's back button.
    void takeInitialFocus();
    void orderTabsTopToBottom();
    void reserveValidationRoom();
    QPointer<QLineEdit> activeField;
    QPointer<kit::BarButtonItem> backItem;
    QList<QPointer<QShortcut>> barShortcuts;
    int offset = 0;
};
