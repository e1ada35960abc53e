#pragma once

#include "Accessibility.h"
#include "kit/ui/app/ViewController.h"

#include <QPointer>

#include <memory>

class ErrorViewControllerDelegate;
class QLabel;
class QPushButton;
class QToolButton;

// Why the page is shown: the request never got an answer, or the service answered with a
// failure (retrying may not help, so the page must not blame the connection).
enum class ErrorCause { Unreachable, Refused };

namespace Ui {
class ErrorViewController;
}

// The error page: presented over the screen whose request failed, with a button that closes the
// page and hands the retry back to that screen, and a close control (also Esc) that only returns
// to it. While the page is up, what lies beneath is out of reach of the keyboard and of screen
// readers.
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
    QToolButton *closeButton = nullptr;

    void setCause(ErrorCause cause);
    [[nodiscard]] ErrorCause cause() const { return reason; }
    // What the reply said went wrong, shown instead of the general text; empty: the general text.
    void setReason(const QString &text);

    void retryButtonTapped();
    void closeButtonTapped();

protected:
    void loadView() override;
    void retranslate() override;
    void traitCollectionDidChange(const kit::TraitCollection &previous) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void styleOutlets();

    std::unique_ptr<Ui::ErrorViewController> ui;
    ErrorViewControllerDelegate *delegatePointer = nullptr;
    QPointer<QObject> delegateObject;
    ErrorCause reason = ErrorCause::Unreachable;
    QString reasonText;
    ConcealedBeneath beneath;
};
