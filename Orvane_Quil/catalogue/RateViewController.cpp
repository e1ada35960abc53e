#include "RateViewController.h"

#include "ui_RateViewController.h"

#include "api/BenefitRating.h"
#include "api/Console.h"
#include "api/SessionStore.h"
#include "components/ButtonExtensions.h"
#include "components/ErrorViewController.h"
#include "components/KitWidgetColors.h"
#include "components/StyleSheetBlock.h"
#include "components/ViewControllerExtensions.h"

#include "kit/core/Environment.h"
#include "kit/ui/app/Assets.h"
#include "kit/ui/motion/Animation.h"
#include "kit/ui/motion/TapGestureRecognizer.h"
#include "kit/ui/views/ActivityIndicatorView.h"
#include "kit/ui/views/BlurEffectView.h"
#include "kit/ui/views/StarRatingView.h"
#include "kit/ui/views/View.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <cmath>

using namespace Qt::StringLiterals;

RateViewController::RateViewController(QObject *parent)
    : kit::ViewController(parent),
      provider(std::make_shared<kit::net::Provider<OrvaneBenefitsProvider>>(/*logging*/ true)) {}

RateViewController::~RateViewController() = default;

void RateViewController::setDelegate(RateViewControllerDelegate *newDelegate) {
    delegatePointer = newDelegate;
    delegateObject = dynamic_cast<QObject *>(newDelegate);
}

RateViewControllerDelegate *RateViewController::delegate() const {
    return delegateObject ? delegatePointer : nullptr;
}

void RateViewController::loadView() {
    auto *root = new QWidget;
    ui = std::make_unique<Ui::RateViewController>();
    ui->setupUi(root);
    setView(root);
    dialogView = ui->dialogView;
    activityIndicator = ui->activityIndicator;
    starRatingView = ui->starRatingView;
    submitButton = ui->submitButton;
    rateInfoLabel = ui->rateInfoLabel;
    styleOutlets();
}

void RateViewController::styleOutlets() {
    starRatingView->setEditable(true);
    // Each star is a whole target for a finger.
    starRatingView->setTargetSide(starTargetSide);
    retranslate();
    submitButton->setCursor(Qt::PointingHandCursor);
    submitButton->setFocusPolicy(Qt::StrongFocus);
    activityIndicator->setHidesWhenStopped(false);
    kit::setAlpha(activityIndicator, 0);
    dialogView->setAttribute(Qt::WA_StyledBackground);
    kit::setCornerRadius(dialogView, 14);
    connect(submitButton, &QPushButton::clicked, this, [this] { submitButtonTapped(); });
    applyColors();
}

void RateViewController::retranslate() {
    kit::ViewController::retranslate();
    //% "Rating"
    starRatingView->setAccessibleName(qtTrId("str_rate_stars"));
    //% "How was this benefit?"
    ui->titleLabel->setText(qtTrId("str_rate_title"));
    //% "Touch the stars to rate"
    rateInfoLabel->setText(qtTrId("str_rate_info_initial"));
    // A verdict already given is said again in the new language.
    setInfoTextFor(starRatingView->rating());
    //% "Submit"
    submitButton->setText(qtTrId("str_rate_submit"));
    submitButton->setAccessibleName(submitButton->text());
    //% "Rate this benefit"
    dialogView->setAccessibleName(qtTrId("str_details_rate"));
}

void RateViewController::applyColors() {
    applyStarColor(starRatingView);
    // The card first: the submit button's disabled look is worked out against it.
    kit::setBackgroundColor(dialogView, kit::Assets::color(u"OrvaneBackground"_s, view()));
    // A dark card on a dark backdrop needs an edge to stand out.
    kit::setBorder(dialogView, 1, kit::Assets::color(u"OrvaneBorderColor"_s, view()));
    const auto plain = kit::Assets::color(u"OrvaneText"_s, view());
    if (plain)
        setStyleSheetBlock(dialogView, u"rate"_s,
                           u"QLabel { color: "_s + cssColor(*plain) + u"; }"_s);
    const auto orange = kit::Assets::color(u"Orvane Orange"_s, view());
    kit::setBorder(submitButton, 1, orange);
    if (orange)
        setBackgroundColor(submitButton, *orange, ButtonState::Normal);
    // Until the stars are touched the button is clear, its title and edge faded.
    setBackgroundColor(submitButton, Qt::transparent, ButtonState::Disabled);
    if (const auto onOrange = kit::Assets::color(u"OrvaneOnOrange"_s, view()))
        setStyleSheetBlock(submitButton, u"rate"_s,
                           u"QPushButton:enabled { color: "_s + cssColor(*onOrange) + u"; }"_s);
    if (auto font = kit::Assets::font(u"Roboto-Light"_s, 18))
        ui->titleLabel->setFont(*font);
    if (auto font = kit::Assets::font(u"Roboto-Light"_s, 15))
        rateInfoLabel->setFont(*font);
}

void RateViewController::viewDidLoad() {
    kit::ViewController::viewDidLoad();
    auto *tap = new kit::TapGestureRecognizer(
        view(), [this](kit::TapGestureRecognizer &) { dismissController(); });
    tap->setShouldReceiveTouch(
        [this](QWidget *touched, QPoint) { return shouldReceiveTouch(touched); });
    addBlur();
    if (const std::optional<double> stored = SessionStore::rating(benefitId)) {
        starRatingView->setRating(*stored);
        setInfoTextFor(*stored);
    }
    starRatingView->didTouchCell = [this](double rating) {
        submitButton->setEnabled(true);
        setInfoTextFor(rating);
    };
}

void RateViewController::viewWillAppear(bool animated) {
    kit::ViewController::viewWillAppear(animated);
    // The backdrop is a picture of the screen beneath, taken as the dialog comes up.
    if (ViewController *beneath = presentingViewController())
        blurEffectView->captureBackdrop(beneath->view());
    starRatingView->setFocus();
}

void RateViewController::addBlur() {
    auto *backdrop = new kit::BlurEffectView(kit::BlurEffectView::Style::Dark, view());
    backdrop->setObjectName(u"blurEffectView"_s);
    if (const auto tint = kit::Assets::color(u"OrvaneBackdropTint"_s, view()))
        backdrop->setTintColor(*tint);
    backdrop->setGeometry(view()->rect());
    backdrop->lower();
    backdrop->show();
    blurEffectView = backdrop;
}

// The verdict for a rating: intervals open below and closed above; anything outside 0 < r <= 5
// leaves the text as it is.
void RateViewController::setInfoTextFor(double rating) {
    if (!(rating > 0) || rating > 5)
        return;
    if (rating <= 1)
        rateInfoLabel->setText(qtTrId("str_rating_hate"));
    else if (rating <= 2)
        rateInfoLabel->setText(qtTrId("str_rating_disliked"));
    else if (rating <= 3)
        rateInfoLabel->setText(qtTrId("str_rating_its_okay"));
    else if (rating <= 4)
        rateInfoLabel->setText(qtTrId("str_rating_liked_it"));
    else
        rateInfoLabel->setText(qtTrId("str_rating_loved_it"));
}

void RateViewController::showActivityIndicator(bool busy) {
    if (busy)
        activityIndicator->startAnimating();
    else
        activityIndicator->stopAnimating();
    kit::animate(busyFadeDuration, [this, busy] {
        kit::setAlpha(submitButton, busy ? 0 : 1);
        kit::setAlpha(activityIndicator, busy ? 1 : 0);
    });
    // A faded button must not be pressed a second time while its request runs.
    submitButton->setAttribute(Qt::WA_TransparentForMouseEvents, busy);
}

// The rating is remembered only once the backend has accepted it, so a refused or failed rating
// never shows as given the next time.
void RateViewController::submitButtonTapped() {
    const double rating = starRatingView->rating();
    const auto truncated = static_cast<qint64>(std::trunc(rating));
    showActivityIndicator(true);
    QPointer<RateViewController> self(this);
    QPointer<QObject> receiverObject = delegateObject;
    RateViewControllerDelegate *receiver = delegatePointer;
    const qint64 id = benefitId;
    provider->request(OrvaneBenefitsProvider::rateBenefit(id, truncated),
                      [self, keepAlive = provider, receiverObject, receiver, id,
                       rating](const kit::net::Result &result) {
                          if (self)
                              self->showActivityIndicator(false);
                          const auto *reply = std::get_if<kit::net::Reply>(&result);
                          if (!reply) {
                              // The stars chosen stay under the page, to be sent again.
                              if (self)
                                  showErrorScreen(self, self, ErrorCause::Unreachable,
                                                  offlineNeedsNetworkText());
                              Console::write(result);
                              return;
                          }
                          if (reply->statusCode != 200)
                              return;
                          SessionStore::setRating(id, rating);
                          kit::env().analytics->logEvent(u"user rated an offer"_s);
                          // Every screen that shows the benefit's stars shows what the backend
                          // now holds; without the average in the reply, the rating given.
                          const double shown = decodeRatingReply(reply->body).value_or(rating);
                          kit::env().notificationCenter->post(
                              benefitRatedNotification,
                              {{benefitRatedIdKey, id}, {benefitRatedRatingKey, shown}});
                          if (receiverObject)
                              receiver->userDidRate(rating);
                          if (self)
                              self->dismissController();
                      });
}

void RateViewController::dismissController() {
    if (isBeingDismissed() || !presentingViewController())
        return;
    dismiss(true);
}

bool RateViewController::shouldReceiveTouch(QWidget *touched) const {
    if (!touched || !dialogView)
        return true;
    return touched != dialogView && !dialogView->isAncestorOf(touched);
}

void RateViewController::traitCollectionDidChange(const kit::TraitCollection &previous) {
    kit::ViewController::traitCollectionDidChange(previous);
    applyColors();
}

// Esc closes the dialog, as a tap beside the card does.
bool RateViewController::eventFilter(QObject *watched, QEvent *event) {
    // The event type first: a root view being torn down is not to be compared with view().
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && watched == view()) {
        dismissController();
        return true;
    }
    return kit::ViewController::eventFilter(watched, event);
}
