/*
 * Declares the reset-request screen. Its widget pointers are filled in loadView from the generated
 * form, and validateTextFields and resetPassword are what the form's signals call. Through retry
 * it also acts as the ErrorViewControllerDelegate of its own error screen.
 */
#pragma once

#include "LoginFlowController.h"
#include "api/OrvaneUserApiProvider.h"
#include "components/ErrorViewControllerDelegate.h"

#include "kit/core/net/Provider.h"

#include <QPointer>

#include <memory>

class QAbstractButton;
class QLabel;
class UnderlinedTextField;
namespace Ui {
class ResetPasswordViewController;
}

// Asks the backend to e-mail a password-reset link to a company address; a green toast confirms
// it and the user stays on the screen.
class ResetPasswordViewController final : public LoginFlowController,
                                          public ErrorViewControllerDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ResetPasswordViewController)

public:
    explicit ResetPasswordViewController(QObject *parent = nullptr);
    // Defined in the .cpp, where the Ui class is complete, so the unique_ptr can delete it.
    ~ResetPasswordViewController() override;

    kit::net::Provider<OrvaneUserApiProvider> provider;
    // These QPointers turn null if their widgets are deleted along with the view.
    QPointer<QAbstractButton> resetButton;
    QPointer<QLabel> userNameErrorLabel;
    QPointer<UnderlinedTextField> userNameTextField;

    void validateTextFields(UnderlinedTextField *sender);
    // sender is never read; retry passes null.
    void resetPassword(QObject *sender = nullptr);
    void retry() override;

protected:
    void loadView() override;
    void retranslate() override;
    void viewDidLoad() override;
    void traitCollectionDidChange(const kit::TraitCollection &previous) override;
    [[nodiscard]] QAbstractButton *primaryButton() const override;
    [[nodiscard]] bool fieldsPass() const override;

private:
    void handleReply(const kit::net::Result &result);
    void applyColors();

    std::unique_ptr<Ui::ResetPasswordViewController> ui;
};
