/*
 * Builds the crop step: a CropView filling most of the page, a hint repeating the crop area's
 * accessible description, and a row with Cancel and Choose. Both buttons and the Return and Escape
 * shortcuts lead to chooseTapped or cancelTapped, which give a single answer through the
 * didCropImage or didCancel callbacks. loadView has to run before retranslate, applyColors or
 * viewDidAppear, since those use cropView and the buttons without checking them. Colours come from
 * named assets and are applied again whenever the trait collection changes.
 */
#include "CircularCropViewController.h"

#include "CropView.h"

#include "kit/ui/app/Assets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CircularCropViewController::CircularCropViewController(const QImage &image, QObject *parent)
    : kit::ViewController(parent), picture(image) {
    //% "Move and scale"
    setTitle(qtTrId("str_crop_title"));
}

CircularCropViewController::~CircularCropViewController() = default;

void CircularCropViewController::loadView() {
    auto *root = new QWidget;
    root->setAutoFillBackground(true);
    root->setAccessibleName(title());
    auto *layout = new QVBoxLayout(root);
    // Only the bottom has a margin, so the crop view reaches the top and sides; the button row
    // sets its own side margins below.
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(12);

    cropView = new CropView(root);
    cropView->setImage(picture);
    //% "Photo crop area"
    cropView->setAccessibleName(qtTrId("str_crop_area"));
    //% "Drag or use the arrow keys to move, the plus and minus keys to zoom"
    cropView->setAccessibleDescription(qtTrId("str_crop_area_help"));
    // Stretch 1 gives all spare height to the crop view, while the hint and the buttons keep their
    // natural height.
    layout->addWidget(cropView, 1);

    // The hint shows the same text that is spoken for the crop area, and retranslate finds it
    // again by the object name set next.
    auto *hint = new QLabel(cropView->accessibleDescription(), root);
    hint->setObjectName(u"cropHint"_s);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignCenter);
    hint->setContentsMargins(16, 0, 16, 0);
    layout->addWidget(hint);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 0, 16, 0);
    //% "Cancel"
    cancelButton = new QPushButton(qtTrId("str_crop_cancel"), root);
    //% "Choose"
    chooseButton = new QPushButton(qtTrId("str_crop_choose"), root);
    chooseButton->setDefault(true);
    for (QPushButton *button : {cancelButton, chooseButton}) {
        button->setMinimumHeight(44);
        button->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(chooseButton, &QPushButton::clicked, this, &CircularCropViewController::chooseTapped);
    connect(cancelButton, &QPushButton::clicked, this, &CircularCropViewController::cancelTapped);

    // Enter chooses from the crop area too, where the arrow keys are busy moving the picture.
    auto *enter = new QShortcut(QKeySequence(Qt::Key_Return), cropView);
    // WidgetShortcut makes Return act only while the crop view itself has focus; elsewhere Return
    // is left to the focused widget.
    enter->setContext(Qt::WidgetShortcut);
    connect(enter, &QShortcut::activated, this, &CircularCropViewController::chooseTapped);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), root);
    // Escape cancels from anywhere inside the screen's view tree.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &CircularCropViewController::cancelTapped);
    // Tab moves from the crop area to Cancel and then to Choose.
    QWidget::setTabOrder(cropView, cancelButton);
    QWidget::setTabOrder(cancelButton, chooseButton);

    setView(root);
    // applyColors reads view(), so it can only run after setView.
    applyColors();
}

// Every translated string is read again here, so the ids must match those used in loadView. The
// buttons' accessible names are set only here, from their current texts.
void CircularCropViewController::retranslate() {
    kit::ViewController::retranslate();
    setTitle(qtTrId("str_crop_title"));
    view()->setAccessibleName(title());
    cropView->setAccessibleName(qtTrId("str_crop_area"));
    cropView->setAccessibleDescription(qtTrId("str_crop_area_help"));
    // If the hint label is not found, its text is left as it is.
    if (auto *hint = view()->findChild<QLabel *>(u"cropHint"_s))
        hint->setText(cropView->accessibleDescription());
    cancelButton->setText(qtTrId("str_crop_cancel"));
    chooseButton->setText(qtTrId("str_crop_choose"));
    for (QPushButton *button : {cancelButton, chooseButton})
        button->setAccessibleName(button->text());
}

void CircularCropViewController::viewDidAppear(bool animated) {
    kit::ViewController::viewDidAppear(animated);
    // Focus goes to the crop area as soon as the screen shows, so the arrow keys, plus and minus,
    // and Return work without a click first.
    cropView->setFocus(Qt::OtherFocusReason);
}

void CircularCropViewController::traitCollectionDidChange(const kit::TraitCollection &previous) {
    kit::ViewController::traitCollectionDidChange(previous);
    applyColors();
}

// Each asset colour is optional, and a missing one leaves that palette role unchanged. The crop
// view's Highlight role is the colour CropView uses for its ring while it has focus.
void CircularCropViewController::applyColors() {
    QWidget *root = view();
    QPalette page = root->palette();
    if (auto background = kit::Assets::color(u"CropBackground"_s, root))
        page.setColor(QPalette::Window, *background);
    if (auto text = kit::Assets::color(u"CropText"_s, root))
        page.setColor(QPalette::WindowText, *text);
    root->setPalette(page);
    QPalette crop = cropView->palette();
    if (auto ring = kit::Assets::color(u"OrvaneFocusRing"_s, root))
        crop.setColor(QPalette::Highlight, *ring);
    cropView->setPalette(crop);
    if (auto tint = kit::Assets::color(u"OrvaneBackdropTint"_s, root))
        cropView->setMaskColor(*tint);
}

// One answer only: a second tap while the screen is on its way out changes nothing.
void CircularCropViewController::chooseTapped() {
    if (answered)
        return;
    // Choose and Cancel share this flag, so after Choose a later Cancel is ignored too. The flag
    // is set before the callback runs, so a re-entrant call also returns early.
    answered = true;
    // Without a callback the tap still counts as the answer, and nothing happens on later taps.
    if (didCropImage)
        didCropImage(cropView->croppedImage());
}

void CircularCropViewController::cancelTapped() {
    if (answered)
        return;
    answered = true;
    if (didCancel)
        didCancel();
}
