#include "ContactPlaceholderViewController.h"

#include "kit/ui/Assets.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The none mode gives an empty title, so a screen opened without a mode shows no text.
QString titleFor(ContactControllerMode mode) {
    switch (mode) {
    case ContactControllerMode::contactUs:
        //% "Contact Us"
        return qtTrId("str_contact_us_title");
    case ContactControllerMode::suggestBenefit:
        return qtTrId("str_menu_suggest_benefit");
    case ContactControllerMode::none:
        break;
    }
    return {};
}

} // namespace

ContactPlaceholderViewController::ContactPlaceholderViewController(QObject *parent)
    : kit::ViewController(parent) {}

// Before loadView the label pointer is still null, so only the stored mode changes.
void ContactPlaceholderViewController::setMode(ContactControllerMode mode) {
    screenMode = mode;
    if (titleLabel)
        titleLabel->setText(titleFor(mode));
}

void ContactPlaceholderViewController::loadView() {
    auto *root = new QWidget;
    root->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(24, 24, 24, 24);
    closeButton = new QPushButton(root);
    closeButton->setObjectName(u"closeButton"_s);
    closeButton->setIcon(kit::Assets::icon(u"close"_s));
    closeButton->setFlat(true);
    //% "Close"
    closeButton->setAccessibleName(qtTrId("str_close"));
    closeButton->setFocusPolicy(Qt::StrongFocus);
    // Closing dismisses this screen with animation.
    connect(closeButton, &QPushButton::clicked, this, [this] { dismiss(true); });
    layout->addWidget(closeButton, 0, Qt::AlignRight);
    titleLabel = new QLabel(titleFor(screenMode), root);
    titleLabel->setObjectName(u"titleLabel"_s);
    titleLabel->setAlignment(Qt::AlignCenter);
    if (auto font = kit::Assets::font(u"Roboto-Light"_s, 26))
        titleLabel->setFont(*font);
    layout->addWidget(titleLabel, 1);
    setView(root);
}
