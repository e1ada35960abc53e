#pragma once

#include "components/FormStyle.h"
#include "kit/ui/app/ViewController.h"

#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QShortcut>
#include <QVariantMap>

class QAbstractButton;
class QLabel;
class UnderlinedTextField;
namespace kit {
class BarButtonItem;
}

// The frame of the app's form screens (sign-in and contact): a tap anywhere ends editing, the
// screen rises when the keyboard would cover the field being edited, and the navigation bar is
// transparent with an optional back button. It also holds what every form needs the same way: the
// primary button enabled by the fields' rules, the validation messages under the fields, and the
// keyboard rules (focus starts on the first field, Tab runs top to bottom, Esc and Alt+Left go
// back). It is a shared component so that forms of different rooms behave alike without
// depending on each other; the look of a form is in FormStyle.
class FormViewController : public kit::ViewController {
    Q_OBJECT

public:
    explicit FormViewController(QObject *parent = nullptr);
    ~FormViewController() override;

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
    void retranslate() override;

    // The screen's primary button, and whether every field of the screen passes its rule: the
    // button is enabled exactly then, whatever order the fields were filled in.
    [[nodiscard]] virtual QAbstractButton *primaryButton() const { return nullptr; }
    [[nodiscard]] virtual bool fieldsPass() const { return false; }
    void updatePrimaryButton();
    // Where the focus starts when the screen appears: its first field, else its first control.
    [[nodiscard]] virtual QWidget *initialFocusWidget() const;
    // The catalogue colour of the back control; it must stand out against what lies under it.
    [[nodiscard]] virtual QString backTintColorName() const;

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
