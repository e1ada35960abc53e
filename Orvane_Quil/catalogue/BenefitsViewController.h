#pragma once

#include "api/Records.h"
#include "components/ErrorViewControllerDelegate.h"
#include "menu/MenuViewController.h"

#include "kit/core/LocationManager.h"
#include "kit/core/net/Provider.h"
#include "kit/ui/TableView.h"

#include "api/OrvaneBenefitsProvider.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class QLabel;
namespace kit {
class ImageView;
}

// The benefits of one category (or all of them), nearest first once the user's position is known,
// under the category's collapsing header. A row opens the benefit's details.
class BenefitsViewController final : public MenuViewController,
                                     public kit::TableViewDataSource,
                                     public kit::TableViewDelegate,
                                     public kit::LocationManagerDelegate,
                                     public ErrorViewControllerDelegate {
    Q_OBJECT

public:
    explicit BenefitsViewController(QObject *parent = nullptr);
    ~BenefitsViewController() override;
    Q_DISABLE_COPY_MOVE(BenefitsViewController)

    // Set by the opener before the screen loads; 0 lists every benefit.
    qint64 categoryId = 0;
    std::optional<QString> headerImageUrl;
    std::optional<QString> headerText;

    // The rows, in display order.
    QList<Benefit> benefits;
    bool isLocationEnabled = false;
    kit::LocationCoordinate2D currentLocation;

    void retry() override;

    // kit::TableViewDataSource
    [[nodiscard]] int numberOfRowsInSection(kit::TableView *tableView, int section) override;
    kit::TableViewCell *cellForRowAt(kit::TableView *tableView,
                                     const kit::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
};
