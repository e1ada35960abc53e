#pragma once

#include "RateViewControllerDelegate.h"
#include "api/OrvaneBenefitsProvider.h"
#include "components/ErrorViewControllerDelegate.h"

#include "kit/core/net/Provider.h"
#include "kit/ui/app/ViewController.h"

#include <QPointer>

#include <memory>

class QLabel;
class QPushButton;
namespace kit {
class ActivityIndicatorView;
class BlurEffectView;
class StarRatingView;
class TapGestureRecognizer;
} // namespace kit
namespace Ui {
class RateViewController;
}

// The rating dialog the details screen presents over itself: it owns the star input, the rating
// request and the remembering of accepted ratings (in the session's store), and tells its
// delegate (the details) once the backend accepted, so the details never need to know how a
// rating is sent or kept.
class RateViewController final : public kit::ViewController, public ErrorViewControllerDelegate {
    Q_OBJECT

public:
    static constexpr kit::Duration busyFadeDuration = kit::seconds(0.2);
    // The side of each star's touch target, in points.
    static constexpr int starTargetSide = 44;

    explicit RateViewController(QObject *parent = nullptr);
    ~RateViewController() override;
    Q_DISABLE_COPY_MOVE(RateViewController)

    // Shared with the pending request, which keeps it alive: a reply that arrives after the
    // dialog has closed is still handled.
    std::shared_ptr<kit::net::Provider<OrvaneBenefitsProvider>> provider;

    // Outlets, set when the view loads.
    QPointer<QWidget> dialogView;
    QPointer<kit::ActivityIndicatorView> activityIndicator;
    QPointer<kit::StarRatingView> starRatingView;
    QPointer<QPushButton> submitButton;
    QPointer<QLabel> rateInfoLabel;
    QPointer<kit::BlurEffectView> blurEffectView;

    // Held weakly: a delegate that is gone is simply not told.
    void setDelegate(RateViewControllerDelegate *delegate);
    [[nodiscard]] RateViewControllerDelegate *delegate() const;
    qint64 benefitId = 0;

    void setInfoTextFor(double rating);
    void showActivityIndicator(bool busy);
    void submitButtonTapped();
    void dismissController();
    void addBlur();
    [[nodiscard]] bool shouldReceiveTouch(QWidget *touched) const;
    void retry() override {}

protected:
    void loadView() override;
    void retranslate() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void traitCollectionDidChange(const kit::TraitCollection &previous) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void styleOutlets();
    void applyColors();

    std::unique_ptr<Ui::RateViewController> ui;
    RateViewControllerDelegate *delegatePointer = nullptr;
    QPointer<QObject> delegateObject;
};
