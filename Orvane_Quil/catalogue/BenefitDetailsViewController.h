#pragma once

#include "api/Records.h"
#include "menu/MenuViewController.h"

#include <QPointer>

#include <optional>

// One benefit in full: picture, title, discount, rating, descriptions, first address with its
// distance, contacts and expiry, with the actions on it (call, write, website, directions,
// detail document, rating). Opened with a benefit in hand, or with only its id from a
// notification, in which case it fetches the benefit first.
class BenefitDetailsViewController final : public MenuViewController {
    Q_OBJECT

public:
    explicit BenefitDetailsViewController(QObject *parent = nullptr);
    ~BenefitDetailsViewController() override;
    Q_DISABLE_COPY_MOVE(BenefitDetailsViewController)

    // Set by the opener before the view loads: the benefit itself, or only its id.
    std::optional<Benefit> benefit;
    std::optional<qint64> benefitIdFromPush;

protected:
    void viewDidLoad() override;
};
