#include "CategoryCollectionViewCell.h"

#include "ui_CategoryCollectionViewCell.h"

#include "api/Records.h"
#include "components/Accessibility.h"
#include "components/ElidedText.h"
#include "components/ImageViewExtensions.h"
#include "components/KitWidgetColors.h"

#include "kit/ui/app/Assets.h"
#include "kit/ui/views/ImageView.h"
#include "kit/ui/views/View.h"

#include <QLabel>
#include <QRegion>

using namespace Qt::StringLiterals;

namespace {

// The tile's own style sheet (its border) takes over how its children are drawn, so the text
// colour is given as a rule of the label's rather than through its palette.
void styleText(QLabel *label, qreal points) {
    if (auto font = kit::Assets::font(u"Roboto-Light"_s, points))
        label->setFont(*font);
    const auto color = kit::Assets::color(u"OrvaneText"_s, label);
    const QString rule = color ? u"color: "_s + color->name(QColor::HexArgb) + u';' : QString();
    if (label->styleSheet() != rule)
        label->setStyleSheet(rule);
}

} // namespace

CategoryCollectionViewCell::CategoryCollectionViewCell(QWidget *parent)
    : kit::CollectionViewCell(parent), ui(std::make_unique<Ui::CategoryCollectionViewCell>()) {
    ui->setupUi(this);
    titleLabel = ui->titleLabel;
    imageView = ui->imageView;
    imageContainerView = ui->imageContainerView;
    benefitsCountLabel = ui->benefitsCountLabel;

    imageView->setContentMode(kit::ImageView::ContentMode::AspectFill);
    // The picture only illustrates the name under it: a screen reader passes it by.
    setAccessibilityHidden(imageView);
    setAccessibilityHidden(imageContainerView);
    roundImageContainer();
    kit::setBorder(this, 0.5, kit::Assets::color(u"OrvaneBorderColor"_s, this));
    traitCollectionDidChange();
}

CategoryCollectionViewCell::~CategoryCollectionViewCell() = default;

void CategoryCollectionViewCell::fill(const Category &category) {
    // A tile waiting for reuse may have missed a change of appearance.
    traitCollectionDidChange();
    const bool empty = category.benefits && *category.benefits == 0;
    setUserInteractionEnabled(!empty);
    const qreal alpha = empty ? dimmedAlpha : 1.0;
    kit::setAlpha(imageView, alpha);
    kit::setAlpha(titleLabel, alpha);
    kit::setAlpha(benefitsCountLabel, alpha);

    // A long name ends with an ellipsis on the tile's last line; it is read whole.
    setElidedText(titleLabel, category.name.value_or(QString()));
    const qint64 count = category.benefits.value_or(0);
    benefitsCountLabel->setText(QString::number(count));
    //% "%n benefits"
    benefitsCountLabel->setAccessibleName(qtTrId("str_category_benefits_count", int(count)));
    loadImage(imageView, category.thumbnail.value_or(QString()));
}

void CategoryCollectionViewCell::prepareForReuse() {
    imageView->setImage(QImage());
}

void CategoryCollectionViewCell::resizeEvent(QResizeEvent *event) {
    kit::CollectionViewCell::resizeEvent(event);
    roundImageContainer();
}

// The border, the texts and the picture's circle take the light or dark catalogue values.
void CategoryCollectionViewCell::traitCollectionDidChange() {
    applyListCellColors(this);
    const auto color = kit::Assets::color(u"OrvaneBorderColor"_s, this);
    if (color != kit::borderColor(this))
        kit::setBorder(this, 0.5, color);
    styleText(titleLabel, 13);
    styleText(benefitsCountLabel, 12);
    if (auto background = kit::Assets::color(u"OrvaneLightGray"_s, imageContainerView);
        background != kit::backgroundColor(imageContainerView))
        kit::setBackgroundColor(imageContainerView, background);
}

// A circle for the square container the layout gives; the picture inside is cut to it too.
void CategoryCollectionViewCell::roundImageContainer() {
    const qreal radius = imageContainerView->width() / 2.0;
    if (radius != kit::cornerRadius(imageContainerView))
        kit::setCornerRadius(imageContainerView, radius);
    imageContainerView->setMask(QRegion(imageContainerView->rect(), QRegion::Ellipse));
}
