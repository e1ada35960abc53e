#pragma once

#include "ContactControllerMode.h"
#include "api/OrvaneBenefitsProvider.h"
#include "components/ErrorViewControllerDelegate.h"
#include "components/FormViewController.h"

#include "kit/core/net/Provider.h"

#include <QPointer>

#include <memory>

class QLabel;
class QPushButton;
class TextView;
namespace kit {
class ActivityIndicatorView;
class ImageView;
} // namespace kit
namespace Ui {
class ContactViewController;
}

// The one screen behind both "contact us" and "suggest a benefit": the two differ only in texts
// and in the request they send, so one controller with a mode serves both, opened by storyboard
// identifier with its "mode" property by whoever offers them (the menu). It builds on the shared
// form frame for its keyboard, focus and busy behaviour, and is the error page's delegate so a
// message that did not arrive can be sent again without being typed again.
class ContactViewController final : public FormViewController, public ErrorViewControllerDelegate {
    Q_OBJECT
    Q_PROPERTY(ContactMode::ContactControllerMode mode MEMBER mode)

public:
    static constexpr qsizetype maximumLength = 250;

    explicit ContactViewController(QObject *parent = nullptr);
    ~ContactViewController() override;
    Q_DISABLE_COPY_MOVE(ContactViewController)

    // Set by the presenter before the screen loads.
    ContactControllerMode mode = ContactControllerMode::none;

    // Shared with the pending request, which keeps it alive: a reply that arrives after the
    // screen has closed is still received (and then shows nothing).
    std::shared_ptr<kit::net::Provider<OrvaneBenefitsProvider>> provider;

    // Outlets, set when the view loads.
    QPointer<kit::ImageView> imageView;
    QPointer<QLabel> titleLabel;
    QPointer<QLabel> characterCountLabel;
    QPointer<kit::ActivityIndicatorView> activityIndicator;
    QPointer<QLabel> subTitleLabel;
    QPointer<TextView> textView;
    QPointer<QPushButton> sendButton;
    QPointer<QLabel> hintLabel;
    QPointer<QPushButton> closeButton;

    // The example shown while the text view is empty, per mode.
    [[nodiscard]] static QString hintText(ContactControllerMode mode);
    // Whether the text view shows the hint rather than a message.
    [[nodiscard]] bool isShowingHint() const { return showingHint; }

    void showActivityIndicator(bool busy);
    void closeButtonTapped();
    void sendButtonTapped();
    void handleResponse(const kit::net::Result &response);
    void displayerSessionExpiredError();
    // ErrorViewControllerDelegate: sends the message again.
    void retry() override;

    void textViewDidBeginEditing();
    void textViewDidEndEditing();
    void textViewDidChange();
    [[nodiscard]] bool shouldChangeText(qsizetype position, qsizetype length,
                                        const QString &replacement) const;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void retranslate() override;
    void traitCollectionDidChange(const kit::TraitCollection &previous) override;
    void goBack() override;

private:
    void styleOutlets();
    void applyColors();
    void showHint();
    void updateSendButton();
    void updateCounter();
    [[nodiscard]] bool hasTypedText() const;
    void confirmDiscarding();
    [[nodiscard]] QString successMessage() const;

    std::unique_ptr<Ui::ContactViewController> ui;
    bool showingHint = true;
    bool busy = false;
    // Once the backend has the message, the same text is not sent a second time while the
    // confirmation shows.
    bool sent = false;
};
