#include "BenefitDetailsViewController.h"

#include "ui_BenefitDetailsViewController.h"

#include "SavedRowAction.h"
#include "api/BenefitRating.h"
#include "api/Console.h"
#include "api/KeptCatalogue.h"
#include "api/RecordDecoding.h"
#include "api/SavedBenefits.h"
#include "api/SessionStore.h"
#include "components/Accessibility.h"
#include "components/ButtonExtensions.h"
#include "components/ImageViewExtensions.h"
#include "components/KitWidgetColors.h"
#include "components/LabelExtensions.h"
#include "components/OfflineBar.h"
#include "components/ReadableText.h"
#include "components/StyleSheetBlock.h"
#include "components/Translations.h"
#include "components/ViewControllerExtensions.h"

#include "kit/core/Environment.h"
#include "kit/ui/app/Assets.h"
#include "kit/ui/app/Window.h"
#include "kit/ui/motion/Animation.h"
#include "kit/ui/motion/TapGestureRecognizer.h"
#include "kit/ui/navigation/BarButtonItem.h"
#include "kit/ui/navigation/NavigationController.h"
#include "kit/ui/navigation/NavigationItem.h"
#include "kit/ui/views/ImageView.h"
#include "kit/ui/views/StarRatingView.h"
#include "kit/ui/views/View.h"

#include <QAbstractTextDocumentLayout>
#include <QDate>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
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

// The last day of a benefit as the backend writes it: an ISO date (or date and time), or the day
// first with slashes or dots.
QDate expiryDate(const QString &text) {
    const QString trimmed = text.trimmed();
    QDate date = QDate::fromString(trimmed.left(10), Qt::ISODate);
    for (const auto format : {u"d/M/yyyy", u"d.M.yyyy"}) {
        if (!date.isValid())
            date = QDate::fromString(trimmed, QString::fromUtf16(format));
    }
    return date;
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
    : MenuButtonViewController(parent) {}

BenefitDetailsViewController::~BenefitDetailsViewController() = default;

void BenefitDetailsViewController::loadView() {
    auto *root = new QWidget;
    root->setAutoFillBackground(true);
    ui = std::make_unique<Ui::BenefitDetailsViewController>();
    ui->setupUi(root);
    setView(root);

    pleaseTapLabel = ui->pleaseTapLabel;
    shortDescriptionLabel = ui->shortDescriptionLabel;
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
    discountTextLabel = ui->discountTextLabel;
    expiredLabel = ui->expiredLabel;
    offlineBar = OfflineBar::install(root);

    styleOutlets();
    applyVisibilityRules();
    setReadingOrder();
}

// The page reads from the keyboard and to a screen reader in one order: what the benefit is
// (name, discount, whether it has expired, rating, distance), what it offers (both descriptions),
// what can be done with it, and until when. Every text is a Tab stop of its own.
void BenefitDetailsViewController::setReadingOrder() {
    const QList<QWidget *> texts{benefitName,    discountLabel,        expiredLabel,
                                 starRatingView, benefitDistanceLabel, shortDescriptionLabel,
                                 pleaseTapLabel, endDateButton};
    for (QWidget *text : texts)
        makeReadableByKeyboard(text);
    descriptionTextView->setProperty("focusRing", true);
    ::setReadingOrder({benefitThumbnailImageView, benefitName, discountLabel, discountTextLabel,
                       expiredLabel, starRatingView, benefitDistanceLabel, shortDescriptionLabel,
                       descriptionTextView, readMoreButton, pleaseTapLabel, rateButton,
                       addressButton, phoneButton, emailButton, websiteButton, endDateButton},
                      scrollView);
}

// Everything the form cannot say: texts from the message table, borders, names for screen
// readers, and which control runs which action.
void BenefitDetailsViewController::styleOutlets() {
    kit::setBorder(benefitThumbnailImageView, 1,
                   kit::Assets::color(u"OrvaneLightGray"_s, benefitThumbnailImageView));
    benefitThumbnailImageView->setDefaultImage(
        kit::Assets::image(u"orvane_default"_s, {96, 96}).toImage());
    gradientView->setMask(gradientMask(kit::effectiveInterfaceStyle(view())));
    discountLabel->setAttribute(Qt::WA_StyledBackground);
    kit::setCornerRadius(discountLabel, discountLabel->minimumWidth() / 2.0);
    kit::setBorder(readMoreButton, 1, kit::Assets::color(u"Orvane Orange"_s, readMoreButton));
    kit::setCornerRadius(readMoreButton, 6);
    kit::setBorder(rateButton, 1, kit::Assets::color(u"Orvane Orange"_s, rateButton));
    kit::setCornerRadius(rateButton, 6);

    readAsParagraph(descriptionTextView);
    // The badge says the whole discount to a screen reader; the copy beside the title is for the
    // eye only.
    setAccessibilityHidden(discountTextLabel);
    descriptionTextView->setTextInteractionFlags(Qt::NoTextInteraction);
    descriptionTextView->viewport()->setCursor(Qt::PointingHandCursor);
    descriptionTextView->setFocusPolicy(Qt::StrongFocus);
    descriptionTextView->installEventFilter(this);
    retranslate();
    expiredLabel->setAttribute(Qt::WA_StyledBackground);
    expiredLabel->hide();
    discountTextLabel->hide();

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
    if (discountLabel->isHidden())
        discountTextLabel->hide();
    const std::optional<Location> first = firstLocation(benefit);
    const std::optional<double> metres = first ? first->distance : std::nullopt;
    benefitDistanceLabel->setHidden(!metres || *metres / 1000 > distanceLimitKm);
    phoneButton->setHidden(!benefit || !benefit->contactPhone);
    emailButton->setHidden(!benefit || !benefit->contactEmail);
    endDateButton->setHidden(!benefit || !benefit->toDate);
    websiteButton->setHidden(!benefit || !benefit->website);
}

void BenefitDetailsViewController::viewDidLoad() {
    MenuButtonViewController::viewDidLoad();
    kit::env().analytics->logEvent(u"BenefitDetailsViewController"_s);
    if (mainScreenHeight() < scrollingScreenHeight)
        scrollView->setScrollEnabled(true);
    if (SessionStore::isGuestLogin()) {
        pleaseTapLabel->hide();
        rateButton->hide();
    }
    if (kit::NavigationController *stack = navigationController())
        stack->setNavigationBarHidden(false);
    kit::env().notificationCenter->addObserver(
        this, benefitRatedNotification, [this](const QVariantMap &info) {
            const qint64 id = info.value(benefitRatedIdKey).toLongLong();
            if (benefit && benefit->id == id)
                showRating(info.value(benefitRatedRatingKey).toDouble());
        });
    if (benefitIdFromPush) {
        loadBenefit(*benefitIdFromPush);
    } else {
        fillBenefitData();
        if (keptAt && benefit && benefit->id) {
            offlineBar->showKeptAt(*keptAt);
            const qint64 id = *benefit->id;
            reconnection.retry([this, id] { loadBenefit(id); });
        }
    }
    new kit::TapGestureRecognizer(descriptionTextView->viewport(),
                                  [this](kit::TapGestureRecognizer &) { expandText(); });
    auto *back = new kit::BarButtonItem(kit::Assets::image(u"back"_s), [this] {
        if (kit::NavigationController *stack = navigationController())
            stack->popViewController(true);
    });
    back->setAccessibleName(qtTrId("str_back"));
    navigationItem()->setLeftBarButtonItem(back);

    bookmarkItem =
        new kit::BarButtonItem(kit::Assets::image(u"bookmark"_s), [this] { toggleSaved(); });
    QList<kit::BarButtonItem *> right = navigationItem()->rightBarButtonItems();
    right.append(bookmarkItem);
    navigationItem()->setRightBarButtonItems(right);
    bookmarkShortcut =
        new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_D), view(), this,
                      &BenefitDetailsViewController::toggleSaved, Qt::WidgetWithChildrenShortcut);
    // Saved or unsaved elsewhere (a list's row): the bookmark follows.
    connect(&SavedBenefits::shared(), &SavedBenefits::changed, this, [this](qint64 id, bool) {
        if (benefit && benefit->id == id)
            showSavedState();
    });
    showSavedState();
    backItem = back;
}

void BenefitDetailsViewController::retranslate() {
    MenuButtonViewController::retranslate();
    //% "Picture of the benefit"
    benefitThumbnailImageView->setAccessibleName(qtTrId("str_details_picture"));
    //% "Read more"
    readMoreButton->setText(qtTrId("str_details_read_more"));
    //% "Rate this benefit"
    rateButton->setText(qtTrId("str_details_rate"));
    //% "Tap below to give this benefit your stars."
    pleaseTapLabel->setText(qtTrId("str_details_please_tap"));
    //% "Press Enter to show all of it or less."
    descriptionTextView->setAccessibleDescription(qtTrId("str_details_description_hint"));
    //% "Benefit details"
    scrollView->setAccessibleName(qtTrId("str_details_page"));
    //% "Expired"
    expiredLabel->setText(qtTrId("str_details_expired"));
    expiredLabel->setAccessibleName(expiredLabel->text());
    if (backItem)
        backItem->setAccessibleName(qtTrId("str_back"));
    describeBenefit();
    showSavedState();
}

void BenefitDetailsViewController::toggleSaved() {
    // A benefit still being fetched (opened from a notification) has nothing to keep yet.
    if (!benefit || !benefit->id)
        return;
    SavedBenefits &saved = SavedBenefits::shared();
    const bool wasSaved = saved.isSaved(*benefit->id);
    if (!(wasSaved ? saved.unsave(*benefit->id) : saved.save(*benefit)))
        return;
    showSavedToast(this, !wasSaved);
}

// The bookmark is filled while the benefit is saved, and says what pressing it will do.
void BenefitDetailsViewController::showSavedState() {
    if (!bookmarkItem)
        return;
    const bool known = benefit && benefit->id;
    const bool saved = known && SavedBenefits::shared().isSaved(*benefit->id);
    bookmarkItem->setEnabled(known);
    bookmarkItem->setImage(kit::Assets::image(saved ? u"bookmark_filled"_s : u"bookmark"_s));
    bookmarkItem->setTintColor(saved ? kit::Assets::color(u"Orvane Orange"_s, view())
                                     : std::nullopt);
    bookmarkItem->setAccessibleName(SavedRowAction::actionText(saved));
}

// Fetched when opened from a notification, and again once the network is back when the benefit
// on show was a kept copy. Without a network the copy kept of it stands in, under the offline bar.
void BenefitDetailsViewController::loadBenefit(qint64 benefitId) {
    const auto target = OrvaneBenefitsProvider::getBenefit(benefitId);
    provider.request(target, [this, benefitId, target](const kit::net::Result &result) {
        const auto *reply = std::get_if<kit::net::Reply>(&result);
        const QString key = KeptCatalogue::keyFor(target);
        if (!reply) {
            Console::write(result);
            if (!benefit) {
                if (const auto copy = KeptCatalogue::find(key)) {
                    if (DecodeResult<Benefit> decoded = decodeBenefit(copy->body)) {
                        benefit = decoded.value();
                        keptAt = copy->keptAt;
                        fillBenefitData();
                        applyVisibilityRules();
                        showSavedState();
                    }
                }
            }
            if (keptAt) {
                offlineBar->showKeptAt(*keptAt);
                reconnection.retry([this, benefitId] { loadBenefit(benefitId); });
            }
            return;
        }
        reconnection.stop();
        if (reply->statusCode != 200)
            return;
        DecodeResult<Benefit> decoded = decodeBenefit(reply->body);
        if (!decoded)
            return;
        KeptCatalogue::keep(key, reply->body);
        keptAt.reset();
        offlineBar->dismiss();
        benefit = decoded.value();
        fillBenefitData();
        applyVisibilityRules();
        showSavedState();
    });
}

void BenefitDetailsViewController::fillBenefitData() {
    if (!benefit)
        return;
    const Benefit &shown = *benefit;
    loadImage(benefitThumbnailImageView, shown.thumbnail.value_or(QString()));
    shortDescriptionLabel->setText(shown.descriptionShort.value_or(QString()));
    starRatingView->setRating(shown.rating.value_or(0));
    benefitName->setText(shown.title.value_or(QString()));
    // The bar shows the category; the screen is announced by the benefit's name.
    setAccessibilityTitle(shown.title.value_or(QString()));
    if (isViewLoaded())
        kit::Window::screenDidChange(view());
    const std::optional<Location> first = firstLocation(benefit);
    const QString address = first ? first->address.value_or(QString()) : QString();
    setElidedText(addressButton, address);
    const QString email = shown.contactEmail.value_or(QString());
    setElidedText(emailButton, email);
    const QString website = shown.website.value_or(QString());
    setElidedText(websiteButton, website);
    // A discount too long for the badge at a readable size is shortened there and shown whole
    // beside the title.
    const QString discount = shown.discount.value_or(QString());
    const bool whole =
        fitTextInCircle(discountLabel, discount, largestBadgePoints, smallestBadgePoints);
    discountTextLabel->setText(discount);
    discountTextLabel->setVisible(!whole && shown.discount);
    const QString phone = shown.contactPhone.value_or(QString());
    setElidedText(phoneButton, phone);
    descriptionTextView->setPlainText(shown.descriptionLong.value_or(QString()));
    // An empty description is nothing to stop at.
    descriptionTextView->setFocusPolicy(
        descriptionTextView->document()->isEmpty() ? Qt::NoFocus : Qt::StrongFocus);
    if (!shown.details)
        readMoreButton->hide();

    describeBenefit();
}

// The texts made of the benefit's values and the interface language: the distance, the expiry
// and what the actions say to a screen reader.
void BenefitDetailsViewController::describeBenefit() {
    if (!benefit)
        return;
    const Benefit &shown = *benefit;
    const std::optional<Location> first = firstLocation(benefit);
    if (first && first->distance) {
        const QString km = kilometresNumber(*first->distance / 1000);
        //% "~ %1 km"
        benefitDistanceLabel->setText(qtTrId("str_details_distance").arg(km));
        //% "About %1 km away"
        benefitDistanceLabel->setAccessibleName(qtTrId("str_details_distance_spoken").arg(km));
    }
    fillExpiry(shown);
    const QString address = first ? first->address.value_or(QString()) : QString();
    const QString phone = shown.contactPhone.value_or(QString());
    const QString email = shown.contactEmail.value_or(QString());
    const QString website = shown.website.value_or(QString());
    const QString discount = shown.discount.value_or(QString());
    //% "Call %1"
    phoneButton->setAccessibleName(qtTrId("str_details_call").arg(phone));
    //% "Write to %1"
    emailButton->setAccessibleName(qtTrId("str_details_write").arg(email));
    //% "Open %1"
    websiteButton->setAccessibleName(qtTrId("str_details_open_website").arg(website));
    //% "Directions to %1"
    addressButton->setAccessibleName(qtTrId("str_details_directions").arg(address));
    endDateButton->setAccessibleName(endDateButton->text());
    //% "Discount: %1"
    discountLabel->setAccessibleName(qtTrId("str_details_discount").arg(discount));
}

// "expires on: " and the last day in the reader's own way of writing dates; a text that is no
// date is shown as sent. A benefit whose last day has passed is marked; whether it is still
// offered is the backend's decision.
void BenefitDetailsViewController::fillExpiry(const Benefit &shown) {
    const QString sent = shown.toDate.value_or(QString());
    const QDate last = expiryDate(sent);
    //% "expires on: %1"
    endDateButton->setText(qtTrId("str_details_expires_on_date")
                               .arg(last.isValid() ? readersDate(last) : sent.trimmed()));
    const QDate today = kit::env().clock->now().toLocalTime().date();
    expiredLabel->setVisible(last.isValid() && last < today);
}

void BenefitDetailsViewController::showRating(double rating) {
    if (benefit)
        benefit->rating = rating;
    starRatingView->setRating(rating);
}

void BenefitDetailsViewController::expandText() {
    const qreal fitted =
        descriptionTextView->document()->documentLayout()->documentSize().height() +
        2 * descriptionTextView->frameWidth();
    const qreal label = shortDescriptionLabel->height();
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
    MenuButtonViewController::viewWillDisappear(animated);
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
    MenuButtonViewController::traitCollectionDidChange(previous);
    gradientView->setMask(gradientMask(kit::effectiveInterfaceStyle(view())));
    applyColors();
    // The saved bookmark's orange is the appearance's own.
    showSavedState();
    offlineBar->applyColors();
}

void BenefitDetailsViewController::applyColors() {
    QWidget *root = view();
    applyStarColor(starRatingView);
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
    for (QPushButton *button :
         {phoneButton.data(), addressButton.data(), emailButton.data(), websiteButton.data()})
        setStyleSheetBlock(button, u"details"_s,
                           u"QPushButton { text-align: left; border: none;"_s + textColor +
                               u" }"_s);
    for (QPushButton *button : {readMoreButton.data(), rateButton.data()})
        setStyleSheetBlock(button, u"details"_s,
                           u"QPushButton { padding: 8px;"_s + textColor + u" }"_s);
    kit::setBackgroundColor(discountLabel, orange);
    if (orange) {
        QPalette whole = discountTextLabel->palette();
        whole.setColor(QPalette::WindowText, *orange);
        discountTextLabel->setPalette(whole);
    }
    if (const auto alert = kit::Assets::color(u"OrvaneErrorText"_s, root))
        setStyleSheetBlock(expiredLabel, u"details"_s,
                           u"QLabel { color: "_s + cssColor(*alert) + u"; border: 1px solid "_s +
                               cssColor(*alert) + u"; border-radius: 4px; padding: 1px 6px; }"_s);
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
        shortDescriptionLabel->setFont(*font);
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
    const bool wanted = type == QEvent::Resize || type == QEvent::Show || type == QEvent::KeyPress;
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
    return MenuButtonViewController::eventFilter(watched, event);
}
