/*
 * Declares the registration screen, a LoginFlowController form that is also its own
 * ErrorViewControllerDelegate, so its retry() override is what the error screen can call back
 * into. The public QPointer members point at widgets of the generated layout held in ui, and each
 * turns null by itself if its widget is destroyed. provider sends the requests built by
 * OrvaneUserApiProvider. primaryButton() and fieldsPass() override the form frame's hooks that
 * name the primary button and say whether the fields pass.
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
namespace kit {
class ActivityIndicatorView;
}
namespace Ui {
class CreateAccountViewController;
}

// Creates an employee account from a company e-mail address and a password typed twice; the new
// account is activated from a link the backend e-mails.
class CreateAccountViewController final : public LoginFlowController,
                                          public ErrorViewControllerDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreateAccountViewController)

public:
    explicit CreateAccountViewController(QObject *parent = nullptr);
    ~CreateAccountViewController() override;

    kit::net::Provider<OrvaneUserApiProvider> provider;
    QPointer<QAbstractButton> privacyNoticeButton;
    QPointer<QLabel> userNameErrorLabel;
    QPointer<QLabel> confirmPasswordErrorLabel;
    QPointer<QLabel> passwordErrorLabel;
    QPointer<kit::ActivityIndicatorView> activityIndicator;
    QPointer<UnderlinedTextField> userNameTextField;
    QPointer<UnderlinedTextField> passwordTexField;
    QPointer<UnderlinedTextField> confirmPasswordTextField;
    QPointer<QAbstractButton> registerButton;

    // Slots for the screen's buttons and fields; each validator receives the edited field as
    // sender.
    void privacyNoticeButtonTapped();
    // The registration's button action and request ("register" itself is a C++ keyword).
    void registerButtonTapped();
    void registerAccount();
    void showActivityIndicator(bool show);
    void validateUserNameTextField(UnderlinedTextField *sender);
    void validatePasswordTextField(UnderlinedTextField *sender);
    void validateConfirmPasswordTextField(UnderlinedTextField *sender);
    // The ErrorViewControllerDelegate override: the error screen's way to have the request sent
    // again.
    void retry() override;

protected:
    void loadView() override;
    void retranslate() override;
    void viewDidLoad() override;
    void traitCollectionDidChange(const kit::TraitCollection &previous) override;
    [[nodiscard]] QAbstractButton *primaryButton() const override;
    [[nodiscard]] bool fieldsPass() const override;

private:
    // Gets the request's kit::net::Result, which holds either a kit::net::Reply or a failure
    // without one.
    void handleReply(const kit::net::Result &result);
    void returnToLogin();
    void applyColors();

    // The generated form's pointers; the widgets themselves belong to the view they are set up on.
    std::unique_ptr<Ui::CreateAccountViewController> ui;
    QPointer<QLabel> privacyNoticeTitle;
};
