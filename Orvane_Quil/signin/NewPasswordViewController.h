#pragma once

#include "LoginFlowController.h"
#include "api/OrvaneUserApiProvider.h"
#include "components/ErrorViewControllerDelegate.h"

#include "kit/core/net/Provider.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QAbstractButton;
class QLabel;
class UnderlinedTextField;
namespace kit {
class ActivityIndicatorView;
}
namespace Ui {
class NewPasswordViewController;
}

// Completes a password reset: the key comes from the link in the reset e-mail, the user types the
// new password twice, and a green toast confirms it.
class NewPasswordViewController final : public LoginFlowController,
                                        public ErrorViewControllerDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NewPasswordViewController)

public:
    explicit NewPasswordViewController(QObject *parent = nullptr);
    ~NewPasswordViewController() override;

    kit::net::Provider<OrvaneUserApiProvider> provider;
    QPointer<kit::ActivityIndicatorView> activityIndicator;
    QPointer<QLabel> passwordErrorLabel;
    QPointer<QLabel> confirmPasswordErrorLabel;
    QPointer<QAbstractButton> submitButton;
    QPointer<UnderlinedTextField> passwordTexField;
    QPointer<UnderlinedTextField> confirmPasswordTextField;
    // The reset key of the link; set before the screen is shown.
    std::optional<QString> key;

    void submitButtonTapped(QObject *sender = nullptr);
    void resetPassword();
    void showActivityIndicator(bool show);
    void validatePasswordTextField(UnderlinedTextField *sender);
    void validateConfirmPasswordTextField(UnderlinedTextField *sender);
    void retry() override;

protected:
    void loadView() override;
    void retranslate() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void traitCollectionDidChange(const kit::TraitCollection &previous) override;
    [[nodiscard]] QAbstractButton *primaryButton() const override;
    [[nodiscard]] bool fieldsPass() const override;

private:
    void handleReply(const kit::net::Result &result);
    void refuseIncompleteLink();
    void applyColors();

    std::unique_ptr<Ui::NewPasswordViewController> ui;
};
