#include "BenefitDetailsViewController.h"

#include "ui_BenefitDetailsViewController.h"

#include "api/Console.h"
#include "api/RecordDecoding.h"
#include "api/SessionStore.h"
#include "components/ImageViewExtensions.h"
#include "components/LabelExtensions.h"
#include "components/StyleSheetBlock.h"

#include "kit/core/Environment.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Assets.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/StarRatingView.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The overlay over the bottom of the collapsed description.
constexpr int gradientHeight = 56;

std::optional<Location> firstLocation(const std::optional<Benefit> &benefit) {
    if (!benefit || !benefit->locations || benefit->locations->isEmpty())
        return std::nullopt;
    return benefit->locations->first();
}

// The phone's screen is the window the app runs in.
int mainScreenHeight() {
    if (kit::Window *window = kit::Window::keyWindow())
        return window->height();
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().height() : 0;
}

} // namespace

LayoutHeightConstraint::LayoutHeightConstraint(QWidget *constrained)
    : view(constrained), value(constrained ? constrained->height() : 0) {}

void LayoutHeightConstraint::setConstant(qreal height) {
    value = height;
    if (view)
        view->setFixedHeight(static_cast<int>(std::ceil(height)));
}

BenefitDetailsViewController::BenefitDetailsViewController(QObject *parent)
    : MenuViewController(parent) {}

BenefitDetailsViewController::~BenefitDetailsViewController() = default;

void BenefitDetailsViewController::loadView() {
    auto *root = new QWidget;
    root->setAutoFillBackground(true);
    ui = std::make_unique<Ui::BenefitDetailsViewController>();
    ui->setupUi(root);
    setView(root);

    pleaseTapLabel = ui->pleaseTapLabel;
    shortDesriptionLabel = ui->shortDesriptionLabel;
    benefitThumbnailImageView = ui->benefitThumbnailImageView;
    scrollView = ui->scrollView;
    contentView = ui->contentView;
    descriptionTextView = ui->descriptionTextView;
    textViewHeightConstraint = LayoutHeightConstraint(descriptionTextView);
    textViewHeightConstraint.setConstant(descriptionTextView->minimumHeight());
    gradientView = new FadingOverlayView(descriptionTextView);
    gradientView->setObjectName(u"gradientView"_s);
    discountLabel = ui->discountLabel;
    benefitDistanceLabel = ui->benefitDistanceLabel;
    phoneButton = ui->phoneButton;
    benefitName = ui->benefitName;
    addressButton = ui->addressButton;
    starRatingView = ui->starRatingView;
    emailButton = ui->emailButton;
    readMoreButton = ui->readMoreButton;
    endDateButton = ui->endDateButton;
    websiteButton = ui->websiteButton;
    rateButton = ui->rateButton;

    styleOutlets();
    applyVisibilityRules();
}

// Everything the form cannot say: texts from the message table, borders, names for screen
// readers, and which control runs which action.
void BenefitDetailsViewController::styleOutlets() {
    kit::setBorder(benefitThumbnailImageView, 1,
                   kit::Assets::color(u"OrvaneLightGray"_s, benefitThumbnailImageView));
    benefitThumbnailImageView->setDefaultImage(
        kit::Assets::image(u"orvane_default"_s, {96, 96}).toImage());
    //% "Picture of the benefit"
    benefitThumbnailImageView->setAccessibleName(qtTrId("str_details_picture"));
    gradientView->setMask(gradientMask(kit::effectiveInterfaceStyle(view())));
    discountLabel->setAttribute(Qt::WA_StyledBackground);
    kit::setCornerRadius(discountLabel, discountLabel->minimumWidth() / 2.0);
    kit::setBorder(readMoreButton, 1, kit::Assets::color(u"Orvane Orange"_s, readMoreButton));
    kit::setCornerRadius(readMoreButton, 6);
    kit::setBorder(rateButton, 1, kit::Assets::color(u"Orvane Orange"_s, rateButton));
    kit::setCornerRadius(rateButton, 6);

    //% "Read more"
    readMoreButton->setText(qtTrId("str_details_read_more"));
    //% "Rate this benefit"
    rateButton->setText(qtTrId("str_details_rate"));
    //% "Tap below to give this benefit your stars."
    pleaseTapLabel->setText(qtTrId("str_details_please_tap"));
    //% "Description. Press Enter to show all of it or less."
    descriptionTextView->setAccessibleName(qtTrId("str_details_description"));
    descriptionTextView->setTextInteractionFlags(Qt::NoTextInteraction);
    descriptionTextView->viewport()->setCursor(Qt::PointingHandCursor);
    descriptionTextView->setFocusPolicy(Qt::StrongFocus);
    descriptionTextView->installEventFilter(this);
    // The end date is shown on a button, but it is only text.
    endDateButton->setFocusPolicy(Qt::NoFocus);
    endDateButton->setAttribute(Qt::WA_TransparentForMouseEvents);

    for (QPushButton *button : {phoneButton.data(), addressButton.data(), emailButton.data(),
                                websiteButton.data(), readMoreButton.data(), rateButton.data()}) {
        button->setFocusPolicy(Qt::StrongFocus);
        button->setCursor(Qt::PointingHandCursor);
    }
    phoneButton->setIcon(kit::Assets::icon(u"phone"_s));
    emailButton->setIcon(kit::Assets::icon(u"mail"_s));
    websiteButton->setIcon(kit::Assets::icon(u"web"_s));
    addressButton->setIcon(kit::Assets::icon(u"directions"_s));

    connect(phoneButton, &QPushButton::clicked, this, [this] { phoneButtonTapped(phoneButton); });
    connect(emailButton, &QPushButton::clicked, this, [this] { mailButtonTapped(emailButton); });
    connect(websiteButton, &QPushButton::clicked, this,
            [this] { webSiteButtonTapped(websiteButton); });
    connect(addressButton, &QPushButton::clicked, this,
            [this] { addressButtonTapped(addressButton); });
    connect(readMoreButton, &QPushButton::clicked, this,
            [this] { readMoreButtonTapped(readMoreButton); });
    connect(rateButton, &QPushButton::clicked, this, [this] { rateApp(rateButton); });
    applyColors();
}

// What the benefit lacks is not shown at all. Runs when the page is built and again when a
// benefit fetched by id arrives, so such a page looks like one opened with the benefit in hand.
void BenefitDetailsViewController::applyVisibilityRules() {
    discountLabel->setHidden(!benefit || !benefit->discount);
    const std::optional<Location> first = firstLocation(benefit);
    const std::optional<double> metres = first ? first->distance : std::nullopt;
    benefitDistanceLabel->setHidden(!metres || *metres / 1000 > distanceLimitKm);
    phoneButton->setHidden(!benefit || !benefit->contactPhone);
    emailButton->setHidden(!benefit || !benefit->contactEmail);
    endDateButton->setHidden(!benefit || !benefit->toDate);
    websiteButton->setHidden(!benefit || !benefit->website);
}

void BenefitDetailsViewController::viewDidLoad() {
    MenuViewController::viewDidLoad();
    kit::env().analytics->logEvent(u"BenefitDetailsViewController"_s);
    if (mainScreenHeight() < scrollingScreenHeight)
        scrollView->setScrollEnabled(true);
    if (SessionStore::isGuestLogin()) {
        pleaseTapLabel->hide();
        rateButton->hide();
    }
    if (kit::NavigationController *stack = navigationController())
        stack->setNavigationBarHidden(false);
    if (benefitIdFromPush)
        loadBenefit(*benefitIdFromPush);
    else
        fillBenefitData();
    new kit::TapGestureRecognizer(descriptionTextView->viewport(),
                                  [this](kit::TapGestureRecognizer &) { expandText(); });
    auto *back = new kit::BarButtonItem(kit::Assets::image(u"back"_s), [this] {
        if (kit::NavigationController *stack = navigationController())
            stack->popViewController(true);
    });
    back->setAccessibleName(qtTrId("str_back"));
    navigationItem()->setLeftBarButtonItem(back);
}

void BenefitDetailsViewController::loadBenefit(qint64 benefitId) {
    provider.request(OrvaneBenefitsProvider::getBenefit(benefitId),
                     [this](const kit::net::Result &result) {
                         const auto *reply = std::get_if<kit::net::Reply>(&result);
                         if (!reply) {
                             Console::write(result);
                             return;
                         }
                         if (reply->statusCode != 200)
                             return;
                         DecodeResult<Benefit> decoded = decodeBenefit(reply->body);
                         if (!decoded)
                             return;
                         benefit = decoded.value();
                         fillBenefitData();
                         applyVisibilityRules();
                     });
}

void BenefitDetailsViewController::fillBenefitData() {
    if (!benefit)
        return;
    const Benefit &shown = *benefit;
    loadImage(benefitThumbnailImageView, shown.thumbnail.value_or(QString()));
    shortDesriptionLabel->setText(shown.descriptionShort.value_or(QString()));
    starRatingView->setRating(shown.rating.value_or(0));
    benefitName->setText(shown.title.value_or(QString()));
    const std::optional<Location> first = firstLocation(benefit);
    addressButton->setText(first ? first->address.value_or(QString()) : QString());
    if (first && first->distance)
        //% "~ %1 km"
        benefitDistanceLabel->setText(
            qtTrId("str_details_distance").arg(QString::number(*first->distance / 1000, 'f', 1)));
    emailButton->setText(shown.contactEmail.value_or(QString()));
    websiteButton->setText(shown.website.value_or(QString()));
    fitTextInCircle(discountLabel, shown.discount.value_or(QString()), 11, 7);
    phoneButton->setText(shown.contactPhone.value_or(QString()));
    //% "expires on:"
    endDateButton->setText(qtTrId("str_details_expires_on") + shown.toDate.value_or(QString()));
    descriptionTextView->setPlainText(shown.descriptionLong.value_or(QString()));
    if (!shown.details)
        readMoreButton->hide();

    //% "Call %1"
    phoneButton->setAccessibleName(qtTrId("str_details_call").arg(phoneButton->text()));
    //% "Write to %1"
    emailButton->setAccessibleName(qtTrId("str_details_write").arg(emailButton->text()));
    //% "Open %1"
    websiteButton->setAccessibleName(qtTrId("str_details_open_website").arg(websiteButton->text()));
    //% "Directions to %1"
    addressButton->setAccessibleName(qtTrId("str_details_directions").arg(addressButton->text()));
    endDateButton->setAccessibleName(endDateButton->text());
    discountLabel->setAccessibleName(shown.discount.value_or(QString()));
}

void BenefitDetailsViewController::expandText() {
    const qreal fitted =
        descriptionTextView->document()->documentLayout()->documentSize().height() +
        2 * descriptionTextView->frameWidth();
    const qreal label = shortDesriptionLabel->height();
    const bool wasExpanded = isTextViewExpanded;
    kit::animate(expandDuration, [&] {
        if (fitted > expandableHeight)
            textViewHeightConstraint.setConstant(wasExpanded ? collapsedBaseHeight + label
                                                             : fitted);
        kit::setAlpha(gradientView, wasExpanded ? 1 : 0);
        view()->layout()->activate();
    });
    isTextViewExpanded = !isTextViewExpanded;
}

void BenefitDetailsViewController::viewWillDisappear(bool animated) {
    MenuViewController::viewWillDisappear(animated);
    if (benefitIdFromPush && navigationController())
        navigationController()->setNavigationBarHidden(true);
}

FadingOverlayView::Mask BenefitDetailsViewController::gradientMask(kit::InterfaceStyle style) {
    if (style == kit::InterfaceStyle::Dark) {
        const QColor slate(72, 84, 91);
        QColor top = slate;
        top.setAlphaF(0);
        return {top, slate};
    }
    QColor top(Qt::white);
    top.setAlphaF(0.3f);
    return {top, QColor(Qt::white)};
}

void BenefitDetailsViewController::traitCollectionDidChange(const kit::TraitCollection &previous) {
    MenuViewController::traitCollectionDidChange(previous);
    gradientView->setMask(gradientMask(kit::effectiveInterfaceStyle(view())));
    applyColors();
}

void BenefitDetailsViewController::applyColors() {
    QWidget *root = view();
    const auto background = kit::Assets::color(u"OrvaneBackground"_s, root);
    const auto text = kit::Assets::color(u"OrvaneText"_s, root);
    const auto orange = kit::Assets::color(u"Orvane Orange"_s, root);
    const auto onOrange = kit::Assets::color(u"OrvaneOnOrange"_s, root);
    QPalette palette = root->palette();
    if (background) {
        palette.setColor(QPalette::Window, *background);
        palette.setColor(QPalette::Base, *background);
        gradientView->setOverlayColor(*background);
    }
    if (text) {
        palette.setColor(QPalette::WindowText, *text);
        palette.setColor(QPalette::Text, *text);
        palette.setColor(QPalette::ButtonText, *text);
    }
    root->setPalette(palette);
    contentView->setAutoFillBackground(false);
    scrollView->viewport()->setAutoFillBackground(false);
    descriptionTextView->viewport()->setAutoFillBackground(false);
    // Contact lines read as text, the two framed buttons as buttons.
    const QString textColor = text ? u" color: "_s + cssColor(*text) + u';' : QString();
    for (QPushButton *button : {phoneButton.data(), addressButton.data(), emailButton.data(),
                                websiteButton.data(), endDateButton.data()})
        setStyleSheetBlock(button, u"details"_s,
                           u"QPushButton { text-align: left; border: none;"_s + textColor +
                               u" }"_s);
    for (QPushButton *button : {readMoreButton.data(), rateButton.data()})
        setStyleSheetBlock(button, u"details"_s,
                           u"QPushButton { padding: 8px;"_s + textColor + u" }"_s);
    kit::setBackgroundColor(discountLabel, orange);
    if (onOrange) {
        QPalette badge = discountLabel->palette();
        badge.setColor(QPalette::WindowText, *onOrange);
        discountLabel->setPalette(badge);
    }
    if (auto font = kit::Assets::font(u"Roboto-Light"_s, 20)) {
        font->setBold(true);
        benefitName->setFont(*font);
    }
    if (auto font = kit::Assets::font(u"Roboto-Light"_s, 15)) {
        shortDesriptionLabel->setFont(*font);
        descriptionTextView->setFont(*font);
    }
}

void BenefitDetailsViewController::placeGradient() {
    const int height = std::min(gradientHeight, descriptionTextView->height());
    gradientView->setGeometry(0, descriptionTextView->height() - height,
                              descriptionTextView->width(), height);
    gradientView->raise();
}

bool BenefitDetailsViewController::eventFilter(QObject *watched, QEvent *event) {
    // The event type first: while the page is torn down, its widgets still send events here,
    // and comparing with the outlet would cast a half-destroyed text view.
    const QEvent::Type type = event->type();
    const bool wanted =
        type == QEvent::Resize || type == QEvent::Show || type == QEvent::KeyPress;
    if (wanted && watched == descriptionTextView) {
        if (type == QEvent::Resize || type == QEvent::Show)
            placeGradient();
        if (type == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                expandText();
                return true;
            }
        }
    }
    return MenuViewController::eventFilter(watched, event);
}
