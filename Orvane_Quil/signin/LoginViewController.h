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
namespace kit {
class ActivityIndicatorView;
}
namespace Ui {
class LoginViewController;
}

// An employee signs in with the company e-mail address and password; on success the session
// token is kept, the device's push token is handed to the backend and the main screen opens.
class LoginViewController final : public LoginFlowController, public ErrorViewControllerDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoginViewController)

public:
    explicit LoginViewController(QObject *parent = nullptr);
    ~LoginViewController() override;

    kit::net::Provider<OrvaneUserApiProvider> provider;
    QPointer<kit::ActivityIndicatorView> activityIndicator;
    QPointer<UnderlinedTextField> userNameTextField;
    QPointer<QLabel> userNameErrorLabel;
    QPointer<UnderlinedTextField> passwordTextField;
    QPointer<QLabel> passwordErrorLabel;
    QPointer<QAbstractButton> loginButton;
    QPointer<QAbstractButton> forgotPasswordButton;
    QPointer<QAbstractButton> createAccountButton;

    void validateUserNameTextField(UnderlinedTextField *sender);
    void validatePasswordTextField(UnderlinedTextField *sender);
    void showActivityIndicator(bool show);
    void setPushToken(const QString &token);
    void login();
    void loginButtonTapped();
    void forgotPasswordButtonTapped();
    void createAccountButtonTapped();
    void retry() override;

protected:
    void loadView() override;
    void retranslate() override;
    void viewDidLoad() override;
    void traitCollectionDidChange(const kit::TraitCollection &previous) override;
    [[nodiscard]] QAbstractButton *primaryButton() const override;
    [[nodiscard]] bool fieldsPass() const override;

private:
    void handleLoginReply(const kit::net::Result &result);
    void openMainScreen(const QByteArray &body);
    void showLoginError(const QByteArray &body);
    void applyColors();

    std::unique_ptr<Ui::LoginViewController> ui;
    // The address the last sign-in request was sent with: the account its token opens.
    QString signingInAs;
};
