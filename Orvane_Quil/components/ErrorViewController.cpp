/*
 * Builds the error page from its generated form, fills in its texts and asset styling, and routes
 * its two controls: close (and Esc) only dismisses, while retry dismisses and then asks the
 * delegate to try again. The cause and the reply's own reason pick the message, and setting either
 * after the view has loaded restyles the whole page, which re-runs retranslate. While shown, the
 * page hides what lies beneath it and moves focus to retry; the hidden content is restored before
 * the page goes.
 */
#include "ErrorViewController.h"

#include "Accessibility.h"

#include "ErrorViewControllerDelegate.h"
#include "ui_ErrorViewController.h"

#include "kit/ui/app/Assets.h"
#include "kit/ui/views/View.h"

#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>

using namespace Qt::StringLiterals;

ErrorViewController::ErrorViewController(QObject *parent) : kit::ViewController(parent) {}

ErrorViewController::~ErrorViewController() = default;

void ErrorViewController::setDelegate(ErrorViewControllerDelegate *newDelegate) {
    // Both views of the delegate are kept: the interface pointer to call and a QPointer to its
    // QObject side to tell whether it still exists. A delegate that is not a QObject gives a null
    // delegateObject, so delegate() then always returns nullptr.
    delegatePointer = newDelegate;
    delegateObject = dynamic_cast<QObject *>(newDelegate);
}

ErrorViewControllerDelegate *ErrorViewController::delegate() const {
    // Delegates are screens; once the screen is destroyed there is no one to retry.
    if (!delegateObject)
        return nullptr;
    // Only reached while the QObject side is alive, so the raw interface pointer still points at a
    // live object.
    return delegatePointer;
}

void ErrorViewController::loadView() {
    auto *root = new QWidget;
    root->setAutoFillBackground(true);
    // The form is owned here, but the widgets it creates belong to root; the outlet pointers below
    // are plain copies of the form's.
    ui = std::make_unique<Ui::ErrorViewController>();
    ui->setupUi(root);
    iconLabel = ui->iconLabel;
    titleLabel = ui->titleLabel;
    messageLabel = ui->messageLabel;
    retryButton = ui->retryButton;
    closeButton = ui->closeButton;
    connect(retryButton, &QPushButton::clicked, this, &ErrorViewController::retryButtonTapped);
    connect(closeButton, &QToolButton::clicked, this, &ErrorViewController::closeButtonTapped);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), root);
    // WidgetWithChildrenShortcut limits Esc to when focus is on the page or one of its children.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &ErrorViewController::closeButtonTapped);
    // Tab runs top to bottom: the close control, then retry.
    QWidget::setTabOrder(closeButton, retryButton);
    // styleOutlets reads view(), so it has to come after setView.
    setView(root);
    styleOutlets();
}

void ErrorViewController::retranslate() {
    kit::ViewController::retranslate();
    QWidget *root = view();
    //% "Something went wrong"
    titleLabel->setText(qtTrId("str_error_title"));
    //% "Close"
    closeButton->setAccessibleName(qtTrId("str_error_close"));
    closeButton->setToolTip(closeButton->accessibleName());
    // A reason from the reply wins over the cause: after setReason("Card expired") that text shows
    // whatever the cause. Without one, Unreachable gets the general text and Refused gets the text
    // that does not blame the connection.
    if (!reasonText.isEmpty())
        messageLabel->setText(reasonText);
    else if (reason == ErrorCause::Unreachable)
        messageLabel->setText(qtTrId("str_error_message"));
    else
        //% "The service could not complete this request. You can try again or go back."
        messageLabel->setText(qtTrId("str_error_message_refused"));
    // Set after the labels so the page is announced with the texts just chosen.
    root->setAccessibleName(titleLabel->text());
    root->setAccessibleDescription(messageLabel->text());
    //% "Try again"
    retryButton->setText(qtTrId("str_error_retry"));
    retryButton->setAccessibleName(retryButton->text());
}

void ErrorViewController::styleOutlets() {
    QWidget *root = view();
    const auto orange = kit::Assets::color(u"Orvane Orange"_s, root);

    iconLabel->setPixmap(kit::Assets::image(u"error"_s, QSize(96, 96)));
    iconLabel->setAccessibleName(QString());
    // Called here because every restyle (cause, reason or trait change) must also refresh the
    // message choice.
    retranslate();

    if (auto font = kit::Assets::font(u"Roboto-Light"_s, 22))
        titleLabel->setFont(*font);
    QPalette page = root->palette();
    // The background and the grey text colour are applied only when the asset exists; otherwise
    // the palette keeps its default.
    if (auto background = kit::Assets::color(u"OrvaneBackground"_s, root))
        page.setColor(QPalette::Window, *background);
    root->setPalette(page);

    closeButton->setIcon(kit::Assets::image(u"close"_s, QSize(24, 24)));
    closeButton->setIconSize(QSize(24, 24));
    closeButton->setAutoRaise(true);
    closeButton->setFocusPolicy(Qt::StrongFocus);
    closeButton->setCursor(Qt::PointingHandCursor);

    if (auto grey = kit::Assets::color(u"OrvaneDarkGrey"_s, root)) {
        QPalette pal = titleLabel->palette();
        pal.setColor(QPalette::WindowText, *grey);
        titleLabel->setPalette(pal);
        messageLabel->setPalette(pal);
    }

    if (auto font = kit::Assets::font(u"Roboto-Light"_s, 14))
        messageLabel->setFont(*font);

    retryButton->setCursor(Qt::PointingHandCursor);
    retryButton->setFocusPolicy(Qt::StrongFocus);
    retryButton->setMinimumHeight(44);
    if (auto font = kit::Assets::font(u"Roboto-Light"_s, 16))
        retryButton->setFont(*font);
    kit::setBorder(retryButton, 1.0, orange);
    kit::setCornerRadius(retryButton, 6);
    if (orange) {
        QPalette pal = retryButton->palette();
        pal.setColor(QPalette::ButtonText, *orange);
        retryButton->setPalette(pal);
    }
}

// Colours are resolved against root when styleOutlets runs, so a light/dark switch needs a full
// restyle.
void ErrorViewController::traitCollectionDidChange(const kit::TraitCollection &) {
    // Asset colours have a light and a dark value.
    if (isViewLoaded())
        styleOutlets();
}

void ErrorViewController::setCause(ErrorCause cause) {
    // Before the view loads the cause is only stored; loadView's styleOutlets picks it up.
    reason = cause;
    if (isViewLoaded())
        styleOutlets();
}

void ErrorViewController::setReason(const QString &text) {
    reasonText = text;
    if (isViewLoaded())
        styleOutlets();
}

// The page covers the whole window; hiding what it covers keeps Tab and screen readers on it.
void ErrorViewController::viewDidAppear(bool animated) {
    kit::ViewController::viewDidAppear(animated);
    // Concealment starts only once the page is on screen, and it is based on the page's parent
    // widget.
    beneath.hideBeneath(view()->parentWidget());
    // What the person most likely wants next.
    retryButton->setFocus(Qt::OtherFocusReason);
}

void ErrorViewController::viewWillDisappear(bool animated) {
    // Restored before the base class handles the disappearance, so what lies beneath is reachable
    // again as soon as the page starts to leave.
    beneath.showBeneath();
    kit::ViewController::viewWillDisappear(animated);
}

void ErrorViewController::closeButtonTapped() {
    if (isBeingDismissed())
        return;
    dismiss(true);
}

void ErrorViewController::retryButtonTapped() {
    // A second tap while the page fades out must not send the request twice.
    if (isBeingDismissed())
        return;
    // The page is dismissed first and the delegate looked up afterwards; if the delegate is gone,
    // the page simply closes.
    dismiss(true);
    if (ErrorViewControllerDelegate *target = delegate())
        target->retry();
}
