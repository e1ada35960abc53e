#include "ErrorViewController.h"

#include "ErrorViewControllerDelegate.h"
#include "ui_ErrorViewController.h"

#include "kit/ui/Assets.h"
#include "kit/ui/View.h"

#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

ErrorViewController::ErrorViewController(QObject *parent) : kit::ViewController(parent) {}

ErrorViewController::~ErrorViewController() = default;

void ErrorViewController::setDelegate(ErrorViewControllerDelegate *newDelegate) {
    delegatePointer = newDelegate;
    delegateObject = dynamic_cast<QObject *>(newDelegate);
}

ErrorViewControllerDelegate *ErrorViewController::delegate() const {
    // Delegates are screens; once the screen is destroyed there is no one to retry.
    if (!delegateObject)
        return nullptr;
    return delegatePointer;
}

void ErrorViewController::loadView() {
    auto *root = new QWidget;
    root->setAutoFillBackground(true);
    ui = std::make_unique<Ui::ErrorViewController>();
    ui->setupUi(root);
    iconLabel = ui->iconLabel;
    titleLabel = ui->titleLabel;
    messageLabel = ui->messageLabel;
    retryButton = ui->retryButton;
    connect(retryButton, &QPushButton::clicked, this, &ErrorViewController::retryButtonTapped);
    setView(root);
    styleOutlets();
}

void ErrorViewController::styleOutlets() {
    QWidget *root = view();
    const auto orange = kit::Assets::color(u"Orvane Orange"_s, root);

    iconLabel->setPixmap(kit::Assets::image(u"error"_s, QSize(96, 96)));
    iconLabel->setAccessibleName(QString());

    //% "Something went wrong"
    titleLabel->setText(qtTrId("str_error_title"));
    if (auto font = kit::Assets::font(u"Roboto-Light"_s, 22))
        titleLabel->setFont(*font);
    if (auto grey = kit::Assets::color(u"OrvaneDarkGrey"_s, root)) {
        QPalette pal = titleLabel->palette();
        pal.setColor(QPalette::WindowText, *grey);
        titleLabel->setPalette(pal);
        messageLabel->setPalette(pal);
    }

    //% "We could not reach the server. Check your connection and try again."
    messageLabel->setText(qtTrId("str_error_message"));
    if (auto font = kit::Assets::font(u"Roboto-Light"_s, 14))
        messageLabel->setFont(*font);

    //% "Try again"
    retryButton->setText(qtTrId("str_error_retry"));
    retryButton->setAccessibleName(retryButton->text());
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

void ErrorViewController::traitCollectionDidChange(const kit::TraitCollection &) {
    // Asset colours have a light and a dark value.
    if (isViewLoaded())
        styleOutlets();
}

void ErrorViewController::retryButtonTapped() {
    // A second tap while the page fades out must not send the request twice.
    if (isBeingDismissed())
        return;
    dismiss(true);
    if (ErrorViewControllerDelegate *target = delegate())
        target->retry();
}
