/*
 * Builds the launch screen lazily: the logo centred between two equal stretches, with a busy
 * indicator and a hidden message below it. showKeyStoreNotAnswering loads the view if needed and
 * reveals both, while retranslate and applyColors refresh text and colours whenever the language
 * or appearance changes.
 */
#include "LaunchViewController.h"

#include "kit/ui/app/Assets.h"
#include "kit/ui/views/ActivityIndicatorView.h"

#include <QLabel>
#include <QVBoxLayout>

LaunchViewController::LaunchViewController(QObject *parent) : kit::ViewController(parent) {}

void LaunchViewController::loadView() {
    auto *root = new QWidget;
    auto *layout = new QVBoxLayout(root);
    // The 48-pixel bottom margin keeps the indicator and message clear of the window's lower edge.
    layout->setContentsMargins(32, 0, 32, 48);
    layout->addStretch(1);

    logoImageView = new QLabel(root);
    logoImageView->setPixmap(kit::Assets::image(QStringLiteral("logo"), QSize(120, 120)));
    logoImageView->setAlignment(Qt::AlignCenter);
    layout->addWidget(logoImageView);
    layout->addStretch(1);

    activityIndicator = new kit::ActivityIndicatorView(root);
    layout->addWidget(activityIndicator, 0, Qt::AlignHCenter);
    messageLabel = new QLabel(root);
    messageLabel->setAlignment(Qt::AlignCenter);
    messageLabel->setWordWrap(true);
    // Called only after both labels exist, since it writes to them.
    retranslate();
    if (auto font = kit::Assets::font(QStringLiteral("Roboto-Light"), 15))
        messageLabel->setFont(*font);
    messageLabel->hide();
    layout->addWidget(messageLabel);

    setView(root);
    applyColors();
}

void LaunchViewController::retranslate() {
    kit::ViewController::retranslate();
    //% "Orvane Quil"
    logoImageView->setAccessibleName(qtTrId("str_app_name"));
    //% "The desktop's key store is not answering. Waiting for it a little longer…"
    messageLabel->setText(qtTrId("str_launch_keystore_not_answering"));
    // Copies the translated text so a screen reader announces the same message.
    messageLabel->setAccessibleName(messageLabel->text());
}

void LaunchViewController::showKeyStoreNotAnswering() {
    // Loads the widgets first, so this works even before the screen has been shown.
    loadViewIfNeeded();
    activityIndicator->startAnimating();
    messageLabel->show();
}

bool LaunchViewController::isShowingKeyStoreNotAnswering() const {
    // A null label means the view never loaded, so nothing is shown yet.
    return messageLabel != nullptr && !messageLabel->isHidden() && activityIndicator->isAnimating();
}

void LaunchViewController::traitCollectionDidChange(const kit::TraitCollection &previous) {
    kit::ViewController::traitCollectionDidChange(previous);
    // Colours are looked up against the view, so they are fetched again when the appearance
    // changes.
    applyColors();
}

void LaunchViewController::applyColors() {
    QPalette palette = view()->palette();
    if (auto background = kit::Assets::color(u"OrvaneBackground"_qs, view()))
        palette.setColor(QPalette::Window, *background);
    if (auto text = kit::Assets::color(u"OrvaneText"_qs, view()))
        palette.setColor(QPalette::WindowText, *text);
    view()->setPalette(palette);
    // Without this, a plain QWidget does not paint its palette's Window colour.
    view()->setAutoFillBackground(true);
    if (auto tint = kit::Assets::color(u"OrvaneDarkGrey"_qs, view()))
        activityIndicator->setColor(*tint);
}
