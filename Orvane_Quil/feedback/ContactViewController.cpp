#include "ContactViewController.h"

#include "ui_ContactViewController.h"

#include "api/Console.h"
#include "api/ErrorReply.h"
#include "components/Accessibility.h"
#include "components/SessionExpiry.h"
#include "components/TextView.h"
#include "components/ViewControllerExtensions.h"
#include "signin/Validator.h"

#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Assets.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/View.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString hintColorName = u"OrvaneBlue"_s;
const QString textColorName = u"OrvaneText"_s;

bool isBlank(const QString &text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

} // namespace

ContactViewController::ContactViewController(QObject *parent)
    : LoginFlowController(parent),
      provider(std::make_shared<kit::net::Provider<OrvaneBenefitsProvider>>(/*logging*/ true)) {}

ContactViewController::~ContactViewController() = default;

QString ContactViewController::hintText(ContactControllerMode mode) {
    switch (mode) {
    case ContactControllerMode::contactUs:
        //% "e.g. I would like to have a benefit for restaurant Victoria, because I really love the
        // food there and it is near the office."
        return qtTrId("str_contact_hint");
    case ContactControllerMode::suggestBenefit:
        // The suggestion's example ends with one space more than the contact message's.
        return qtTrId("str_contact_hint") + u' ';
    case ContactControllerMode::none:
        break;
    }
    return {};
}

void ContactViewController::loadView() {
    auto *root = new QWidget;
    root->setAutoFillBackground(true);
    ui = std::make_unique<Ui::ContactViewController>();
    ui->setupUi(root);
    setView(root);
    imageView = ui->imageView;
    titleLabel = ui->titleLabel;
    characterCountLabel = ui->characterCountLabel;
    activityIndicator = ui->activityIndicator;
    subTitleLabel = ui->subTitleLabel;
    textView = ui->textView;
    sendButton = ui->sendButton;
    hintLabel = ui->hintLabel;
    closeButton = ui->closeButton;
    styleOutlets();
}

// What the layout shows before a mode changes it: the suggestion's picture and texts, the hint,
// a full counter and a disabled send button.
void ContactViewController::styleOutlets() {
    imageView->setContentMode(kit::ImageView::ContentMode::AspectFit);
    imageView->setImage(kit::Assets::image(u"star_filled"_s, {240, 240}).toImage());
    setAccessibilityHidden(imageView);
    //% "Suggest a Benefit"
    titleLabel->setText(qtTrId("str_suggest_title"));
    //% "Which benefit would you like\n us to offer?"
    subTitleLabel->setText(qtTrId("str_suggest_subtitle"));
    //% "Your message"
    hintLabel->setText(qtTrId("str_contact_message"));
    hintLabel->setBuddy(textView);
    textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textView->setAccessibleName(hintLabel->text());
    textView->shouldChangeText = [this](qsizetype position, qsizetype length,
                                        const QString &replacement) {
        return shouldChangeText(position, length, replacement);
    };
    connect(textView, &TextView::didBeginEditing, this, [this] { textViewDidBeginEditing(); });
    connect(textView, &TextView::didEndEditing, this, [this] { textViewDidEndEditing(); });
    connect(textView, &TextView::didChange, this, [this] { textViewDidChange(); });
    updateCounter();

    closeButton->setIcon(kit::Assets::icon(u"close"_s));
    closeButton->setIconSize({24, 24});
    //% "Close"
    closeButton->setAccessibleName(qtTrId("str_close"));
    closeButton->setFocusPolicy(Qt::StrongFocus);
    closeButton->setCursor(Qt::PointingHandCursor);
    connect(closeButton, &QPushButton::clicked, this, [this] { closeButtonTapped(); });

    //% "Send"
    sendButton->setText(qtTrId("str_contact_send"));
    sendButton->setAccessibleName(sendButton->text());
    sendButton->setEnabled(false);
    connect(sendButton, &QPushButton::clicked, this, [this] { sendButtonTapped(); });
    activityIndicator->setHidesWhenStopped(false);
    //% "Sending"
    activityIndicator->setAccessibleName(qtTrId("str_contact_sending"));
    kit::setAlpha(activityIndicator, 0);
    applyColors();
}

void ContactViewController::applyColors() {
    QPalette palette = view()->palette();
    if (auto background = kit::Assets::color(u"OrvaneBackground"_s, view()))
        palette.setColor(QPalette::Window, *background);
    view()->setPalette(palette);
    styleText(titleLabel, textColorName, 26);
    styleText(subTitleLabel, u"OrvaneDarkGrey"_s, 15);
    styleText(hintLabel, u"OrvaneDarkGrey"_s, 13);
    styleText(characterCountLabel, u"OrvaneDarkGrey"_s, 13);
    styleText(textView, showingHint ? hintColorName : textColorName, 16);
    kit::setBackgroundColor(textView, kit::Assets::color(u"OrvaneBackground"_s, textView));
    kit::setBorder(textView, 1, kit::Assets::color(u"OrvaneBorderColor"_s, textView));
    closeButton->setIcon(kit::Assets::icon(u"close"_s));
    stylePrimaryButtonTitle(sendButton, 18);
    activityIndicator->setColor(
        kit::Assets::color(u"Orvane Orange"_s, view()).value_or(QColor(Qt::gray)));
}

void ContactViewController::viewDidLoad() {
    LoginFlowController::viewDidLoad();
    if (mode == ContactControllerMode::contactUs) {
        imageView->setImage(kit::Assets::image(u"contactUsBig"_s, {240, 240}).toImage());
        titleLabel->setText(qtTrId("str_contact_us_title"));
        //% "What would you like to\n share with us?"
        subTitleLabel->setText(qtTrId("str_contact_subtitle"));
    }
    showHint();
    updateSendButton();
}

void ContactViewController::traitCollectionDidChange(const kit::TraitCollection &previous) {
    LoginFlowController::traitCollectionDidChange(previous);
    applyColors();
}

void ContactViewController::showHint() {
    showingHint = true;
    textView->setText(hintText(mode));
    styleText(textView, hintColorName, 16);
    textView->setAccessibleDescription(textView->text());
}

void ContactViewController::textViewDidBeginEditing() {
    if (!showingHint)
        return;
    showingHint = false;
    textView->setText(QString());
    styleText(textView, textColorName, 16);
    textView->setAccessibleDescription(QString());
}

void ContactViewController::textViewDidEndEditing() {
    if (!textView->text().isEmpty())
        return;
    showHint();
    updateSendButton();
}

void ContactViewController::textViewDidChange() {
    updateCounter();
    updateSendButton();
}

// The limit counts what a person sees as characters: an accented letter typed as a letter and a
// combining mark, or an emoji, is one.
bool ContactViewController::shouldChangeText(qsizetype position, qsizetype length,
                                             const QString &replacement) const {
    QString result = textView->text();
    result.replace(position, length, replacement);
    return CredentialRules::perceivedLength(result) <= maximumLength;
}

void ContactViewController::updateCounter() {
    const qsizetype typed = showingHint ? 0 : CredentialRules::perceivedLength(textView->text());
    //% "%1 characters remaining"
    characterCountLabel->setText(qtTrId("str_contact_remaining").arg(maximumLength - typed));
    characterCountLabel->setAccessibleName(characterCountLabel->text());
}

// Nothing can be sent while the hint shows, while the text is blank, while a request runs, or in
// a mode that has no request.
void ContactViewController::updateSendButton() {
    sendButton->setEnabled(!showingHint && !busy && !sent && mode != ContactControllerMode::none &&
                           !isBlank(textView->text()));
}

void ContactViewController::showActivityIndicator(bool show) {
    busy = show;
    showBusy(show, sendButton, activityIndicator);
    updateSendButton();
}

void ContactViewController::closeButtonTapped() {
    if (isBeingDismissed() || !presentingViewController())
        return;
    dismiss(true);
}

// Esc closes the screen, as its close button does; not while an alert or the error page lies
// over it.
void ContactViewController::goBack() {
    if (presentedViewController())
        return;
    closeButtonTapped();
}

void ContactViewController::sendButtonTapped() {
    if (!sendButton->isEnabled())
        return;
    const QString text = textView->text();
    OrvaneBenefitsProvider target = mode == ContactControllerMode::contactUs
                                        ? OrvaneBenefitsProvider::contactUs(text)
                                        : OrvaneBenefitsProvider::suggestBenefit(text);
    showActivityIndicator(true);
    QPointer<ContactViewController> self(this);
    provider->request(target, [self, keepAlive = provider](const kit::net::Result &result) {
        if (self)
            self->handleResponse(result);
    });
}

void ContactViewController::handleResponse(const kit::net::Result &response) {
    showActivityIndicator(false);
    const auto *reply = std::get_if<kit::net::Reply>(&response);
    if (!reply) {
        Console::write(response);
        return;
    }
    if (reply->statusCode == 200) {
        sent = true;
        updateSendButton();
        const QColor green =
            kit::Assets::color(u"OrvaneGreen"_s, view()).value_or(QColor(Qt::darkGreen));
        QPointer<ContactViewController> self(this);
        showToast(this, successMessage(), green, [self] {
            if (self)
                self->closeButtonTapped();
        });
        return;
    }
    if (const std::optional<QString> code = errorCode(reply->body)) {
        if (*code == u"errUnauthorized"_s)
            displayerSessionExpiredError();
        return;
    }
    showErrorScreen(this, this);
}

QString ContactViewController::successMessage() const {
    switch (mode) {
    case ContactControllerMode::contactUs:
        //% "Your feedback has been submitted successfully."
        return qtTrId("str_contact_success");
    case ContactControllerMode::suggestBenefit:
        //% "Your suggestion has been submitted successfully."
        return qtTrId("str_suggest_success");
    case ContactControllerMode::none:
        break;
    }
    return {};
}

// The sign-in reaction works on a navigation stack; this screen has none, so "OK" closes it and
// the stack beneath returns to the login screen.
void ContactViewController::displayerSessionExpiredError() {
    SessionExpiry::displaySessionExpiredError(this, u"LoginViewController"_s);
}
