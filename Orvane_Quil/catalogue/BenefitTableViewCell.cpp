#include "BenefitTableViewCell.h"

#include "components/Accessibility.h"
#include "components/ElidedText.h"
#include "components/ImageViewExtensions.h"
#include "components/KitWidgetColors.h"
#include "components/LabelExtensions.h"
#include "components/Translations.h"

#include "kit/ui/app/Assets.h"
#include "kit/ui/views/ImageView.h"
#include "kit/ui/views/StarRatingView.h"
#include "kit/ui/views/View.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int logoSide = 88;
// Room for a discount written out ("15% off all drinks") on three short lines.
constexpr int badgeSide = 60;
// Beyond this the distance says nothing useful at a till or on a street.
constexpr double farthestShownKm = 100.0;

const Location *firstLocation(const Benefit &benefit) {
    if (!benefit.locations || benefit.locations->isEmpty())
        return nullptr;
    return &benefit.locations->first();
}

QFont fontOf(qreal size) {
    return kit::Assets::font(u"Roboto-Light"_s, size).value_or(QFont());
}

} // namespace

std::optional<QString> distanceText(const Benefit &benefit) {
    const Location *first = firstLocation(benefit);
    const double km = (first && first->distance) ? *first->distance / 1000.0 : 0.0;
    if (!(km > 0.0) || km > farthestShownKm)
        return std::nullopt;
    return kilometresText(km);
}

BenefitTableViewCell::BenefitTableViewCell(QWidget *parent) : kit::TableViewCell(parent) {
    logoImageView = new kit::ImageView(this);
    logoImageView->setFixedSize(logoSide, logoSide);
    kit::setCornerRadius(logoImageView, 6);
    // The partner's logo beside its name: a screen reader would only say the name again.
    setAccessibilityHidden(logoImageView);

    titleLabel = new QLabel(this);
    titleLabel->setFont(fontOf(17));
    titleLabel->setWordWrap(false);
    // Marks above capitals ("Čajnica Žabica") rise above the font's ascent: a few points of room
    // over the line keep them whole.
    titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    titleLabel->setMinimumHeight(titleLabel->fontMetrics().height() + 4);

    addressButton = new QPushButton(this);
    addressButton->setFlat(true);
    addressButton->setIcon(kit::Assets::icon(u"location"_s));
    addressButton->setIconSize({14, 14});
    addressButton->setFont(fontOf(12));
    // Only shows the address: it takes neither clicks nor the keyboard's focus, and a screen
    // reader reads it as the text it is.
    kit::setAccessibleRole(addressButton, QAccessible::StaticText);
    addressButton->setFocusPolicy(Qt::NoFocus);
    addressButton->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Text after the icon with the 10-point gap, aligned with the other lines.
    addressButton->setStyleSheet(
        u"QPushButton { text-align: left; padding: 0px; border: none; spacing: 10px; }"_s);

    shortDescriptionLabel = new QLabel(this);
    shortDescriptionLabel->setFont(fontOf(13));
    shortDescriptionLabel->setWordWrap(true);
    shortDescriptionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    shortDescriptionLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

    ratingView = new kit::StarRatingView(this);
    ratingView->setEditable(false);
    ratingView->setFocusPolicy(Qt::NoFocus);

    distanceLabel = new QLabel(this);
    distanceLabel->setFont(fontOf(12));

    discountLabel = new QLabel(this);
    discountLabel->setFixedSize(badgeSide, badgeSide);
    discountLabel->setAlignment(Qt::AlignCenter);
    discountLabel->setWordWrap(true);
    // Half the width makes the badge a circle.
    kit::setCornerRadius(discountLabel, discountLabel->width() / 2.0);
    discountTextLabel = new QLabel(this);
    discountTextLabel->setFont(fontOf(12));
    discountTextLabel->hide();

    auto *bottomRow = new QHBoxLayout;
    bottomRow->setSpacing(8);
    bottomRow->addWidget(ratingView);
    bottomRow->addStretch(1);
    bottomRow->addWidget(distanceLabel);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(titleLabel);
    texts->addWidget(discountTextLabel);
    texts->addWidget(addressButton);
    texts->addWidget(shortDescriptionLabel, 1);
    texts->addLayout(bottomRow);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(14);
    row->addWidget(logoImageView, 0, Qt::AlignTop);
    row->addLayout(texts, 1);

    discountLabel->raise();
    applyColors();
}

void BenefitTableViewCell::fill(const Benefit &benefit) {
    const Location *first = firstLocation(benefit);

    if (!benefit.thumbnail) {
        logoImageView->setImage(kit::Assets::image(u"orvane_default"_s).toImage());
        logoImageView->setContentMode(kit::ImageView::ContentMode::Center);
    } else {
        logoImageView->setContentMode(kit::ImageView::ContentMode::AspectFit);
    }
    // An empty address leaves the default picture in place (and stops any earlier row's load).
    loadImage(logoImageView, benefit.thumbnail.value_or(QString()));

    const QString discount = benefit.discount.value_or(QString());
    const bool whole =
        fitTextInCircle(discountLabel, discount, largestBadgePoints, smallestBadgePoints);
    //% "Discount: %1"
    discountLabel->setAccessibleName(qtTrId("str_details_discount").arg(discount));
    discountLabel->setHidden(!benefit.discount);
    // Too long for the badge at a readable size: shortened there, whole under the title (the
    // badge already says it whole to a screen reader).
    discountTextLabel->setText(discount);
    discountTextLabel->setAccessibleName(QString());
    discountTextLabel->setHidden(whole || !benefit.discount);

    setElidedText(titleLabel, benefit.title.value_or(QString()));

    const std::optional<QString> distance = distanceText(benefit);
    distanceLabel->setText(distance.value_or(QString()));
    distanceLabel->setHidden(!distance);

    const QString address = (first && first->address) ? *first->address : QString();
    setElidedText(addressButton, address);
    addressButton->setHidden(address.isEmpty());

    setElidedText(shortDescriptionLabel, benefit.descriptionShort.value_or(QString()));

    showRating(benefit.rating.value_or(0.0));
}

void BenefitTableViewCell::showRating(double rating) {
    ratingView->setRating(rating);
    ratingView->setAccessibleName(ratingView->spokenValue());
}

void BenefitTableViewCell::prepareForReuse() {
    kit::TableViewCell::prepareForReuse();
    // The previous row's picture must not show, even for a moment, under this row's title.
    logoImageView->setImage(QImage());
}

void BenefitTableViewCell::didEnterReusePool() {
    kit::TableViewCell::didEnterReusePool();
    cancelImageLoad(logoImageView);
}

void BenefitTableViewCell::changeEvent(QEvent *event) {
    kit::TableViewCell::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void BenefitTableViewCell::resizeEvent(QResizeEvent *event) {
    kit::TableViewCell::resizeEvent(event);
    placeBadge();
}

void BenefitTableViewCell::placeBadge() {
    // On the picture's lower right corner, clear of the title beside it.
    const QRect logo = logoImageView->geometry();
    discountLabel->move(logo.right() - badgeSide + 10, logo.bottom() - badgeSide + 22);
}

void BenefitTableViewCell::applyColors() {
    applyListCellColors(this);
    applyStarColor(ratingView);
    kit::setBorder(logoImageView, 1, kit::Assets::color(u"OrvaneLightGray"_s, this));
    const auto text = kit::Assets::color(u"OrvaneText"_s, this);
    const auto grey = kit::Assets::color(u"OrvaneDarkGrey"_s, this);
    for (QWidget *label : {static_cast<QWidget *>(titleLabel.data()),
                           static_cast<QWidget *>(shortDescriptionLabel.data())}) {
        QPalette palette = label->palette();
        if (text)
            palette.setColor(QPalette::WindowText, *text);
        label->setPalette(palette);
    }
    for (QWidget *secondary : {static_cast<QWidget *>(distanceLabel.data()),
                               static_cast<QWidget *>(addressButton.data())}) {
        QPalette palette = secondary->palette();
        if (grey) {
            palette.setColor(QPalette::WindowText, *grey);
            palette.setColor(QPalette::ButtonText, *grey);
        }
        secondary->setPalette(palette);
    }
    const auto orange = kit::Assets::color(u"Orvane Orange"_s, this);
    kit::setBackgroundColor(discountLabel, orange);
    if (orange) {
        QPalette whole = discountTextLabel->palette();
        whole.setColor(QPalette::WindowText, *orange);
        discountTextLabel->setPalette(whole);
    }
    QPalette badge = discountLabel->palette();
    if (const auto onOrange = kit::Assets::color(u"OrvaneOnOrange"_s, this))
        badge.setColor(QPalette::WindowText, *onOrange);
    discountLabel->setPalette(badge);
}
