#pragma once

#include "kit/ui/ViewController.h"

#include <QPointer>

#include <memory>

class ErrorViewControllerDelegate;
class QLabel;
class QPushButton;

namespace Ui {
class ErrorViewController;
}

// The error page: presented over the screen whose request failed, with one button that closes
// the page and hands the retry back to that screen.
class ErrorViewController final : public kit::ViewController {
    Q_OBJECT

public:
    explicit ErrorViewController(QObject *parent = nullptr);
    ~ErrorViewController() override;
    Q_DISABLE_COPY_MOVE(ErrorViewController)

    // Held weakly: a delegate that is gone is simply not asked.
    void setDelegate(ErrorViewControllerDelegate *delegate);
    [[nodiscard]] ErrorViewControllerDelegate *delegate() const;

    // Outlets, set when the view loads.
    QLabel *iconLabel = nullptr;
    QLabel *titleLabel = nullptr;
    QLabel *messageLabel = nullptr;
    QPushButton *retryButton = nullptr;

    void retryButtonTapped();

protected:
    void loadView() override;
    void traitCollectionDidChange(const kit::TraitCollection &previous) override;

private:
    void styleOutlets();

    std::unique_ptr<Ui::ErrorViewController> ui;
    ErrorViewControllerDelegate *delegatePointer = nullptr;
    QPointer<QObject> delegateObject;
};
