#pragma once

#include "api/Records.h"

#include "kit/ui/lists/TableViewCell.h"

#include <QPointer>
#include <QString>

#include <optional>

class QLabel;
class QPushButton;
namespace kit {
class ImageView;
class StarRatingView;
} // namespace kit

// The distance a row shows for a benefit: "~ 1.2 km" with a point whatever the locale, or none
// when the benefit has no distance, stands at it (0 m) or lies more than 100 km away.
[[nodiscard]] std::optional<QString> distanceText(const Benefit &benefit);

// One benefit in a list (the category's list and search): its picture with the discount badge,
// title, first address, short description, average rating and distance.
class BenefitTableViewCell final : public kit::TableViewCell {
    Q_OBJECT

public:
    static inline const QString reuseIdentifier = QStringLiteral("BenefitCell");
    // Room for the title, a whole discount that its badge had to shorten, the address, a line of
    // description and the stars, without squeezing any of them.
    static constexpr qreal rowHeight = 152;
    // The badge's text is never smaller than this; a longer discount is shortened in it.
    static constexpr qreal smallestBadgePoints = 10;
    static constexpr qreal largestBadgePoints = 11;

    explicit BenefitTableViewCell(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(BenefitTableViewCell)

    QPointer<kit::ImageView> logoImageView;
    QPointer<QLabel> titleLabel;
    QPointer<QPushButton> addressButton;
    QPointer<QLabel> shortDescriptionLabel;
    QPointer<kit::StarRatingView> ratingView;
    QPointer<QLabel> distanceLabel;
    QPointer<QLabel> discountLabel;
    // The whole discount under the title, shown when the badge had to shorten it.
    QPointer<QLabel> discountTextLabel;

    // Texts that do not fit end with an ellipsis; their accessible names keep them whole.
    void fill(const Benefit &benefit);
    // The stars for a rating given after the row was filled.
    void showRating(double rating);

    void prepareForReuse() override;
    void didEnterReusePool() override;

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyColors();
    void placeBadge();
};
