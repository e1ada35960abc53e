#pragma once

#include "HeaderHeightConstraint.h"
#include "api/OrvaneBenefitsProvider.h"
#include "api/Reconnection.h"
#include "api/Records.h"
#include "components/ErrorViewControllerDelegate.h"
#include "components/MenuButtonViewController.h"

#include "kit/core/net/Provider.h"
#include "kit/ui/lists/CollectionView.h"

#include <QList>
#include <QPointer>

#include <memory>

class QAbstractButton;
class OfflineBar;
namespace kit {
class ActivityIndicatorView;
}
namespace Ui {
class CategoriesViewController;
}

// The entry of the catalogue: the benefit categories as a grid of square tiles, three to a row,
// under a header that collapses as the grid scrolls. A tile opens the benefits of its category,
// the all-offers button opens every benefit, the saved button the benefits kept on the device.
// The categories last loaded are kept for the account:
// they are shown at once when the screen opens (and refreshed behind), and without a network they
// stay, under the offline bar, until the network is back.
class CategoriesViewController final : public MenuButtonViewController,
                                       public ErrorViewControllerDelegate,
                                       public kit::CollectionViewDataSource,
                                       public kit::CollectionViewDelegate {
    Q_OBJECT

public:
    explicit CategoriesViewController(QObject *parent = nullptr);
    ~CategoriesViewController() override;
    Q_DISABLE_COPY_MOVE(CategoriesViewController)

    static constexpr const char *cellIdentifier = "categoryCell";
    // The tiles shown on loading fade in one after another, from the top one on screen.
    static constexpr double tileFadeSeconds = 0.5;
    static constexpr double tileFadeStepSeconds = 0.05;

    // The categories of the last successful load, in the backend's order.
    QList<Category> categories;
    QPointer<kit::ActivityIndicatorView> activityIndicator;
    HeaderHeightConstraint headerViewHeightConstraint;
    QPointer<QAbstractButton> allOffersButton;
    QPointer<QAbstractButton> savedButton;
    QPointer<kit::CollectionView> collectionView;
    kit::net::Provider<OrvaneBenefitsProvider> provider{false};
    QPointer<OfflineBar> offlineBar;

    // Puts the keyboard focus on the first tile, now or as soon as the tiles have come.
    void focusFirstTile();

    void getCategories();
    void displayerSessionExpiredError();
    void allOfferButtonTapped();
    void savedButtonTapped();
    void retry() override;

    // kit::CollectionViewDataSource
    [[nodiscard]] int numberOfSections(kit::CollectionView *collectionView) override;
    [[nodiscard]] int numberOfItemsInSection(kit::CollectionView *collectionView,
                                             int section) override;
    kit::CollectionViewCell *cellForItemAt(kit::CollectionView *collectionView,
                                           const kit::IndexPath &indexPath) override;

    // kit::CollectionViewDelegate
    [[nodiscard]] QSizeF sizeForItemAt(kit::CollectionView *collectionView,
                                       const kit::CollectionViewFlowLayout &layout,
                                       const kit::IndexPath &indexPath) override;
    void willDisplay(kit::CollectionView *collectionView, kit::CollectionViewCell *cell,
                     const kit::IndexPath &indexPath) override;
    void didSelectItemAt(kit::CollectionView *collectionView,
                         const kit::IndexPath &indexPath) override;
    void scrollViewDidScroll(kit::ScrollView *scrollView) override;

protected:
    void loadView() override;
    void retranslate() override;
    void viewDidLoad() override;
    void traitCollectionDidChange(const kit::TraitCollection &previous) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void handleCategoriesReply(const kit::net::Result &result);
    // True when the body decoded and its categories are shown.
    bool showCategories(const QByteArray &body);
    // Shows the categories kept for the account; false when none are.
    bool showKeptCategories();
    void showErrorReply(const QByteArray &body);
    void placeHeaderContent();
    void applyColors();

    std::unique_ptr<Ui::CategoriesViewController> ui;
    Reconnection reconnection;
    // When the categories on show were received, when they are the kept ones.
    std::optional<QDateTime> shownKeptAt;
    // The first tile is to have the focus once the tiles are there.
    bool focusWhenLoaded = false;
};
