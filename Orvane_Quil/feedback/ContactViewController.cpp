#include "ContactViewController.h"

#include "ui_ContactViewController.h"

#include "api/Console.h"
#include "api/ErrorReply.h"
#include "api/Validator.h"
#include "components/Accessibility.h"
#include "components/ErrorViewController.h"
#include "components/SessionExpiry.h"
#include "components/TextView.h"
#include "components/ViewControllerExtensions.h"

#include "kit/ui/app/Assets.h"
#include "kit/ui/presentation/AlertController.h"
#include "kit/ui/views/ActivityIndicatorView.h"
#include "kit/ui/views/ImageView.h"
#include "kit/ui/views/View.h"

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
    : FormViewController(parent),
      provider(std::make_shared<kit::net::Provider<OrvaneBenefitsProvider>>(/*logging*/ true)) {}

ContactViewController::~ContactViewController() = default;

QString ContactViewController::hintText(ContactControllerMode mode) {
    switch (mode) {
    case ContactControllerMode::contactUs:
        //% "e.g. I have a question about my membership card, and I would like someone from the "
        //% "programme to get in touch with me."
        return qtTrId("str_contact_us_hint");
    case ContactControllerMode::suggestBenefit:
        // The example suggestion ends with a space, as it always has.
        //% "e.g. I would like to have a benefit for restaurant Victoria, because I really "
        //% "love the food there and it is near the office."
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
    hintLabel->setBuddy(textView);
    textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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
    closeButton->setFocusPolicy(Qt::StrongFocus);
    closeButton->setCursor(Qt::PointingHandCursor);
    connect(closeButton, &QPushButton::clicked, this, [this] { closeButtonTapped(); });

    sendButton->setEnabled(false);
    connect(sendButton, &QPushButton::clicked, this, [this] { sendButtonTapped(); });
    // Hidden while idle, so that a screen reader does not announce a spinner nobody sees.
    activityIndicator->setHidesWhenStopped(true);
    kit::setAlpha(activityIndicator, 0);
    retranslate();
    applyColors();
}

void ContactViewController::retranslate() {
    FormViewController::retranslate();
    if (mode == ContactControllerMode::contactUs) {
        //% "Contact Us"
        titleLabel->setText(qtTrId("str_contact_us_title"));
        //% "What would you like to\n share with us?"
        subTitleLabel->setText(qtTrId("str_contact_subtitle"));
    } else {
        //% "Suggest a Benefit"
        titleLabel->setText(qtTrId("str_suggest_title"));
        //% "Which benefit would you like\n us to offer?"
        subTitleLabel->setText(qtTrId("str_suggest_subtitle"));
    }
    //% "Your message"
    hintLabel->setText(qtTrId("str_contact_message"));
    textView->setAccessibleName(hintLabel->text());
    //% "Close"
    closeButton->setAccessibleName(qtTrId("str_close"));
    //% "Send"
    sendButton->setText(qtTrId("str_contact_send"));
    sendButton->setAccessibleName(sendButton->text());
    //% "Sending"
    activityIndicator->setAccessibleName(qtTrId("str_contact_sending"));
    updateCounter();
    if (showingHint)
        showHint();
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
    // Face and border come from a style sheet, and polishing with a style sheet replaces the
    // view's palette: polish first, so that the text colour of this appearance stays.
    kit::setBackgroundColor(textView, kit::Assets::color(u"OrvaneBackground"_s, textView));
    kit::setBorder(textView, 1, kit::Assets::color(u"OrvaneBorderColor"_s, textView));
    textView->ensurePolished();
    styleText(textView, showingHint ? hintColorName : textColorName, 16);
    closeButton->setIcon(kit::Assets::icon(u"close"_s));
    stylePrimaryButtonTitle(sendButton, 18);
    activityIndicator->setColor(
        kit::Assets::color(u"Orvane Orange"_s, view()).value_or(QColor(Qt::gray)));
}

void ContactViewController::viewDidLoad() {
    FormViewController::viewDidLoad();
    if (mode == ContactControllerMode::contactUs) {
        imageView->setImage(kit::Assets::image(u"contactUsBig"_s, {240, 240}).toImage());
        retranslate();
    }
    showHint();
    updateSendButton();
}

void ContactViewController::traitCollectionDidChange(const kit::TraitCollection &previous) {
    FormViewController::traitCollectionDidChange(previous);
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
    //% "%n characters remaining"
    characterCountLabel->setText(qtTrId("str_contact_remaining", int(maximumLength - typed)));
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

bool ContactViewController::hasTypedText() const {
    return !showingHint && !isBlank(textView->text());
}

void ContactViewController::closeButtonTapped() {
    if (isBeingDismissed() || !presentingViewController())
        return;
    dismiss(true);
}

// Esc closes the screen, as its close button does; not while an alert or the error page lies
// over it. A key pressed by mistake must not throw away a message: with text typed, it asks first.
void ContactViewController::goBack() {
    if (presentedViewController())
        return;
    if (hasTypedText() && !sent) {
        confirmDiscarding();
        return;
    }
    closeButtonTapped();
}

// Esc on the alert keeps writing: the cancel action is the safe one.
void ContactViewController::confirmDiscarding() {
    auto *alert = new kit::AlertController(QString(), QString(), kit::AlertControllerStyle::Alert);
    QPointer<ContactViewController> self(this);
    alert->addAction({QString(), kit::AlertActionStyle::Cancel, [self] {
                          if (self && self->textView)
                              self->textView->setFocus(Qt::OtherFocusReason);
                      }});
    alert->addAction({QString(), kit::AlertActionStyle::Destructive, [self] {
                          if (self)
                              self->closeButtonTapped();
                      }});
    alert->setTexts([](kit::AlertController &shown) {
        //% "Discard your message?"
        shown.setTitle(qtTrId("str_contact_discard_title"));
        //% "What you have written will be lost."
        shown.setMessage(qtTrId("str_contact_discard_message"));
        //% "Keep writing"
        shown.setActionTitle(0, qtTrId("str_contact_keep_writing"));
        //% "Discard"
        shown.setActionTitle(1, qtTrId("str_contact_discard"));
    });
    present(alert, true);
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
        // The text stays where it was typed; the page's retry sends it again.
        Console::write(response);
        showErrorScreen(this, this, ErrorCause::Unreachable, offlineNeedsNetworkText());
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
    if (const std::optional<QString> code = errorCode(reply->body);
        code && *code == u"errUnauthorized"_s) {
        displayerSessionExpiredError();
        return;
    }
    Console::write(u"The backend did not take the message: status %1"_s.arg(reply->statusCode));
    showErrorScreen(this, this, ErrorCause::Refused);
}

void ContactViewController::retry() {
    // What was typed is still in the view; the send button decides whether it can go.
    sendButtonTapped();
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
