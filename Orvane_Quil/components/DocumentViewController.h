#pragma once

#include "kit/core/Clock.h"
#include "kit/core/net/Transport.h"
#include "kit/ui/app/ViewController.h"

#include <QPointer>
#include <QUrl>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
namespace kit {
class ActivityIndicatorView;
class DocumentPages;
} // namespace kit

// The document viewer any screen can present (the catalogue's benefit documents today); a shared
// component so that no room depends on another to show a document. It downloads a PDF from an https
// address into memory and shows its pages, one under the other, fitted to the width. While it loads
// a busy indicator turns, with a progress bar when the download takes a while and the server gave
// its length; a document that cannot be had says so and, unless its address can never work, offers
// to try again. Screen readers find the words of each page. A Done control always closes it. The
// pages come from the document module (kit::DocumentPages); without it every document is one that
// cannot be had.
class DocumentViewController final : public kit::ViewController {
    Q_OBJECT

public:
    static constexpr qint64 maxDocumentBytes = qint64{50} * 1024 * 1024;
    static constexpr kit::Duration downloadDeadline = kit::seconds(60);
    // The progress bar joins the busy indicator once a download has taken this long.
    static constexpr kit::Duration progressDelay = kit::seconds(1);

    explicit DocumentViewController(QObject *parent = nullptr);
    ~DocumentViewController() override;
    Q_DISABLE_COPY_MOVE(DocumentViewController)

    // The page area; it fills the screen under the Done bar.
    QPointer<QWidget> pagesView;
    // The document to show; set before the screen loads.
    QUrl documentUrl;

    // Outlets, set when the view loads.
    QPointer<QPushButton> doneButton;
    QPointer<kit::ActivityIndicatorView> activityIndicator;
    QPointer<QProgressBar> progressBar;
    QPointer<QLabel> messageLabel;
    // Offered when the download failed: downloads the document again.
    QPointer<QPushButton> retryButton;

    void loadDocument();
    void setupNavigationBar();
    void dismissViewer();

    // The pages of the document on screen; 0 while none shows.
    [[nodiscard]] int pageCount() const;
    // True from the request until the document shows or fails.
    [[nodiscard]] bool isLoading() const { return loading; }

protected:
    void loadView() override;
    void retranslate() override;
    void viewDidLoad() override;
    void traitCollectionDidChange(const kit::TraitCollection &previous) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void handleReply(const kit::net::Result &result);
    void showProgress(qint64 received, qint64 total);
    void showDocument();
    enum class Retry { Offered, Pointless };
    void showFailure(const QString &consoleLine, Retry retry = Retry::Offered);
    void finishLoading();
    void applyColors();

    std::unique_ptr<kit::DocumentPages> pages;
    bool loading = false;
    quint64 attempt = 0; // a reply for an earlier attempt (or after the deadline) is ignored
    kit::ScheduledCall deadlineCall;
    kit::ScheduledCall progressCall;
    bool progressDue = false;
    qint64 announcedTotal = -1;
};
