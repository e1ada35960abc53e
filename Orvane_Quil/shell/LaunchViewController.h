#pragma once

#include "kit/ui/app/ViewController.h"

class QLabel;

namespace kit {
class ActivityIndicatorView;
}

// What the window shows from its first frame until the stored session has been read: the logo on
// the brand background. When the desktop's key store keeps the app waiting, it says so under a
// busy indicator.
class LaunchViewController final : public kit::ViewController {
    Q_OBJECT

public:
    explicit LaunchViewController(QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(LaunchViewController)

    void showKeyStoreNotAnswering();
    [[nodiscard]] bool isShowingKeyStoreNotAnswering() const;

protected:
    void loadView() override;
    void retranslate() override;
    void traitCollectionDidChange(const kit::TraitCollection &previous) override;

private:
    void applyColors();

    QLabel *logoImageView = nullptr;
    kit::ActivityIndicatorView *activityIndicator = nullptr;
    QLabel *messageLabel = nullptr;
};
