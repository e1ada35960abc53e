#pragma once

#include "FadingOverlayView.h"
#include "PageScrollView.h"
#include "RateViewControllerDelegate.h"
#include "api/OrvaneBenefitsProvider.h"
#include "api/Reconnection.h"
#include "api/Records.h"
#include "components/MenuButtonViewController.h"

#include "kit/core/net/Provider.h"
#include "kit/ui/navigation/BarButtonItem.h"

#include <QPointer>

#include <memory>
#include <optional>

class OfflineBar;
class QAbstractButton;
class QLabel;
class QShortcut;
class QPushButton;
class QTextEdit;
namespace kit {
class BarButtonItem;
class ImageView;
class StarRatingView;
} // namespace kit
namespace Ui {
class BenefitDetailsViewController;
}

// The height a view is held to, as a layout constraint would: the constant may be fractional,
// the view takes the whole points that hold it.
class LayoutHeightConstraint final {
public:
    LayoutHeightConstraint() = default;
    explicit LayoutHeightConstraint(QWidget *view);
    [[nodiscard]] qreal constant() const { return value; }
    void setConstant(qreal height);

private:
    QPointer<QWidget> view;
    qreal value = 0;
};

// One benefit in full: picture, title, discount, rating, descriptions, first address with its
// distance, contacts and expiry, with the actions on it (call, write, website, directions,
// detail document, rating). Opened with a benefit in hand, or with only its id from a
// notification, in which case it fetches the benefit first.
class BenefitDetailsViewController final : public MenuButtonViewController,
                                           public RateViewControllerDelegate {
    Q_OBJECT

public:
    // A description that fits in this many points never changes height when tapped.
    static constexpr qreal expandableHeight = 130;
    // The collapsed description's height, above the short description's.
    static constexpr qreal collapsedBaseHeight = 153.5;
    static constexpr kit::Duration expandDuration = kit::seconds(0.3);
    // Screens lower than this scroll whatever the layout says.
    static constexpr int scrollingScreenHeight = 667;
    // Farther than this, a distance says nothing useful.
    static constexpr double distanceLimitKm = 100;
    // The badge's text is never smaller than this; a longer discount is shortened in it.
    static constexpr qreal smallestBadgePoints = 10;
    static constexpr qreal largestBadgePoints = 13;

    explicit BenefitDetailsViewController(QObject *parent = nullptr);
    ~BenefitDetailsViewController() override;
    Q_DISABLE_COPY_MOVE(BenefitDetailsViewController)

    // Set by the opener before the view loads: the benefit itself, or only its id.
    std::optional<Benefit> benefit;
    kit::net::Provider<OrvaneBenefitsProvider> provider;
    std::optional<qint64> benefitIdFromPush;
    // Set by the opener when the benefit comes from a copy kept for want of a network: when it
    // was received. The screen then says so and fetches the benefit once the network is back.
    std::optional<QDateTime> keptAt;
    QPointer<OfflineBar> offlineBar;

    // Outlets, set when the view loads.
    QPointer<QLabel> pleaseTapLabel;
    QPointer<QLabel> shortDescriptionLabel;
    QPointer<kit::ImageView> benefitThumbnailImageView;
    QPointer<PageScrollView> scrollView;
    QPointer<QWidget> contentView;
    LayoutHeightConstraint textViewHeightConstraint;
    QPointer<FadingOverlayView> gradientView;
    QPointer<QLabel> discountLabel;
    QPointer<QTextEdit> descriptionTextView;
    QPointer<QLabel> benefitDistanceLabel;
    QPointer<QPushButton> phoneButton;
    QPointer<QLabel> benefitName;
    QPointer<QPushButton> addressButton;
    QPointer<kit::StarRatingView> starRatingView;
    QPointer<QPushButton> emailButton;
    QPointer<QPushButton> readMoreButton;
    // Only text: the expiry is read, not pressed.
    QPointer<QLabel> endDateButton;
    QPointer<QPushButton> websiteButton;
    QPointer<QPushButton> rateButton;
    // The whole discount beside the title, shown when the badge had to shorten it.
    QPointer<QLabel> discountTextLabel;
    // Marks a benefit whose last day has passed.
    QPointer<QLabel> expiredLabel;

    bool isTextViewExpanded = false;

    // The bookmark in the navigation bar: saves the benefit on the device, or removes it from the
    // saved ones. Ctrl+D (Cmd+D on a Mac) does the same from anywhere on the page.
    QPointer<kit::BarButtonItem> bookmarkItem;
    QPointer<QShortcut> bookmarkShortcut;
    void toggleSaved();

    void fillBenefitData();
    void expandText();

    // The actions on the benefit.
    void phoneButtonTapped(QAbstractButton *sender);
    void mailButtonTapped(QAbstractButton *sender);
    void webSiteButtonTapped(QAbstractButton *sender);
    void addressButtonTapped(QAbstractButton *sender);
    void readMoreButtonTapped(QAbstractButton *sender);
    void rateApp(QAbstractButton *sender);
    void userDidRate(double rating) override;

    // The mask the overlay gets in the given appearance.
    [[nodiscard]] static FadingOverlayView::Mask gradientMask(kit::InterfaceStyle style);

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void traitCollectionDidChange(const kit::TraitCollection &previous) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void retranslate() override;

private:
    QPointer<kit::BarButtonItem> backItem;
    void styleOutlets();
    void setReadingOrder();
    void applyVisibilityRules();
    void applyColors();
    void loadBenefit(qint64 benefitId);
    void showRating(double rating);
    void showSavedState();
    void fillExpiry(const Benefit &shown);
    void describeBenefit();
    void placeGradient();
    void openMaps(double lat, double lng);

    std::unique_ptr<Ui::BenefitDetailsViewController> ui;
    Reconnection reconnection;
};
