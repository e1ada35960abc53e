#pragma once

#include "HeaderHeightConstraint.h"
#include "HeaderLimits.h"
#include "ListDistances.h"
#include "api/BenefitList.h"
#include "api/Records.h"
#include "components/ErrorViewControllerDelegate.h"
#include "components/MenuButtonViewController.h"

#include "kit/core/location/LocationManager.h"
#include "kit/ui/lists/TableView.h"

#include "kit/ui/navigation/BarButtonItem.h"
#include <QList>

#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class OfflineBar;
class QLabel;
class SavedRowAction;
namespace kit {
class ActivityIndicatorView;
class ImageView;
} // namespace kit
namespace Ui {
class BenefitsViewController;
}

// The benefits of one category (or all of them, or those saved on the device), nearest first once
// the user's position is known, under the category's collapsing header. A row opens the benefit's
// details; its context menu saves it or removes it from the saved ones.
class BenefitsViewController final : public MenuButtonViewController,
                                     public kit::TableViewDataSource,
                                     public kit::TableViewDelegate,
                                     public kit::LocationManagerDelegate,
                                     public ErrorViewControllerDelegate {
    Q_OBJECT

public:
    explicit BenefitsViewController(QObject *parent = nullptr);
    ~BenefitsViewController() override;
    Q_DISABLE_COPY_MOVE(BenefitsViewController)

    // Loads, decodes and orders the rows; this screen shows its state. No request logging (a
    // 10,000-benefit reply is not console material).
    BenefitList benefitList{/*logging*/ false};
    QPointer<OfflineBar> offlineBar;
    // Set by the opener before the screen loads; 0 lists every benefit.
    qint64 categoryId = 0;
    // Set by the opener before the screen loads: the saved benefits instead, from the device
    // (no request, also offline), the most recently saved first until a position is known.
    bool listsSaved = false;
    // Says, when nothing is saved, how to save a benefit.
    QPointer<QLabel> emptyLabel;
    QPointer<QLabel> headerTextLabel;
    HeaderHeightConstraint headerViewHeightConstraint;
    QPointer<kit::ImageView> headerImageView;
    std::optional<QString> headerImageUrl;
    std::optional<QString> headerText;
    // The rows, in display order: the list's own, read here.
    const QList<Benefit> &benefits = benefitList.rows();
    kit::LocationManager *locationManager = nullptr;
    QPointer<kit::TableView> tableView;
    // Spins where the rows will be while they load.
    QPointer<kit::ActivityIndicatorView> activityIndicator;
    // True once a position has been received.
    bool isLocationEnabled = false;
    kit::LocationCoordinate2D currentLocation;
    // From the chosen place or the position, and the line that says which.
    ListDistances *distances = nullptr;

    void getBenefitsFor(qint64 categoryId);
    void getAllBenefits();
    void showSavedBenefits();
    void retry() override;

    // kit::TableViewDataSource
    [[nodiscard]] int numberOfRowsInSection(kit::TableView *tableView, int section) override;
    kit::TableViewCell *cellForRowAt(kit::TableView *tableView,
                                     const kit::IndexPath &indexPath) override;
    // kit::TableViewDelegate
    [[nodiscard]] qreal heightForRowAt(kit::TableView *tableView,
                                       const kit::IndexPath &indexPath) override;
    void willDisplay(kit::TableView *tableView, kit::TableViewCell *cell,
                     const kit::IndexPath &indexPath) override;
    void didSelectRowAt(kit::TableView *tableView, const kit::IndexPath &indexPath) override;
    void scrollViewDidScroll(kit::ScrollView *scrollView) override;
    // kit::LocationManagerDelegate
    void didUpdateLocations(kit::LocationManager *manager,
                            const QList<kit::LocationCoordinate2D> &locations) override;
    void didChangeAuthorization(kit::LocationManager *manager,
                                kit::AuthorizationStatus status) override;

protected:
    void loadView() override;
    void retranslate() override;
    void viewDidLoad() override;
    void traitCollectionDidChange(const kit::TraitCollection &previous) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startLoading();
    void stopLoading();
    void showRating(qint64 benefitId, double rating);
    void loadHeader();
    void showListState(BenefitList::State state);
    void showFailure(const BenefitList::Failure &failure);
    void layoutHeader();
    void applyColors();

    std::unique_ptr<Ui::BenefitsViewController> ui;
    QPointer<SavedRowAction> rowAction;
    QPointer<kit::BarButtonItem> backItem;
    bool titledAllOffers = false; // the list named itself, rather than its opener naming it
};
