/*
 * A plain screen that shows its title, centred, in a large light font.
 */
#include "PlaceholderViewController.h"

#include "kit/ui/app/Assets.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderViewController::PlaceholderViewController(const QString &title, QObject *parent)
    : MenuButtonViewController(parent) {
    setTitle(title);
}

void PlaceholderViewController::loadView() {
    auto *root = new QWidget;
    auto *layout = new QVBoxLayout(root);
    // The title is read once, when the view loads, so a later setTitle does not reach this label.
    auto *label = new QLabel(title(), root);
    label->setObjectName(QStringLiteral("titleLabel"));
    label->setAlignment(Qt::AlignCenter);
    if (auto font = kit::Assets::font(QStringLiteral("Roboto-Light"), 22))
        label->setFont(*font);
    layout->addWidget(label);
    setView(root);
}
