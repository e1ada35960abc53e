/*
 * The ID card screen shows a round photo button, the role label, today's date and a close button
 * that appears only when the card is presented. Tapping the photo opens an action sheet: take a
 * photo through PhotoCaptureViewController, pick a file through choosePictureFile and a background
 * read, or remove the saved photo. The camera and file paths both end in didFinishPicking, which
 * pushes a CircularCropViewController onto the navigation stack. didCropImage then shows the
 * result, pops the crop step and writes the result to photoFileName. viewDidLoad shows the saved
 * photo if one can be read, and the default icon otherwise.
 */
#include "OrvaneIdViewController.h"

#include "CircularCropViewController.h"
#include "PhotoButton.h"
#include "PhotoCaptureViewController.h"
#include "PhotoFile.h"

#include "api/SessionStore.h"
#include "components/Translations.h"
#include "components/ViewControllerExtensions.h"
#include "kit/core/Environment.h"
#include "kit/ui/app/Assets.h"
#include "kit/ui/navigation/NavigationController.h"
#include "kit/ui/presentation/AlertController.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Fixed side of the photo button, and the size at which the default icon is rendered.
constexpr int photoSide = 180;
constexpr int iconSide = 96;

// The platform's file dialog, offering the picture formats this build can read.
QString askForPictureFile(QWidget *parent) {
    // Example: the formats png and jpg give the pattern list "*.png *.jpg" in the filter.
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns.append(u"*."_s + QString::fromLatin1(format));
    //% "Pictures (%1)"
    const QString filter = qtTrId("str_idcard_picture_filter").arg(patterns.join(u' '));
    //% "Choose a photo"
    return QFileDialog::getOpenFileName(parent, qtTrId("str_idcard_library_title"), QString(),
                                        filter);
}

} // namespace

OrvaneIdViewController::OrvaneIdViewController(QObject *parent)
    : kit::ViewController(parent), choosePictureFile(askForPictureFile) {
    setTitle(qtTrId("str_tab_id_card"));
}

OrvaneIdViewController::~OrvaneIdViewController() = default;

void OrvaneIdViewController::loadView() {
    auto *root = new QWidget;
    root->setAutoFillBackground(true);
    root->setAccessibleName(title());
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(16, 16, 16, 32);
    layout->setSpacing(16);

    auto *top = new QHBoxLayout;
    top->addStretch(1);
    closeButton = new QToolButton(root);
    top->addWidget(closeButton);
    layout->addLayout(top);
    // Stretch 1 above and 2 below puts the photo and labels above the middle of the page.
    layout->addStretch(1);

    imageView = new PhotoButton(root);
    imageView->setFixedSize(photoSide, photoSide);
    layout->addWidget(imageView, 0, Qt::AlignHCenter);

    //% "ORVANE EMPLOYEE"
    userRoleLabel = new QLabel(qtTrId("str_idcard_employee"), root);
    dateLabel = new QLabel(root);
    for (QLabel *label : {userRoleLabel, dateLabel}) {
        label->setAlignment(Qt::AlignCenter);
        label->setTextInteractionFlags(Qt::NoTextInteraction);
        layout->addWidget(label);
    }
    layout->addStretch(2);

    connect(imageView, &PhotoButton::clicked, this, &OrvaneIdViewController::imageViewTapped);
    connect(closeButton, &QToolButton::clicked, this, &OrvaneIdViewController::closeButtonTapped);
    QWidget::setTabOrder(imageView, closeButton);
    setView(root);
    styleOutlets();
    // retranslate fills the texts right away; the date label stays empty until viewDidLoad sets
    // shownDate.
    retranslate();
}

void OrvaneIdViewController::retranslate() {
    kit::ViewController::retranslate();
    //% "ID card"
    setTitle(qtTrId("str_tab_id_card"));
    view()->setAccessibleName(title());
    // The role is chosen again from the session on every retranslation, so a language change keeps
    // the visitor wording.
    userRoleLabel->setText(SessionStore::isGuestLogin() ? qtTrId("str_idcard_visitor")
                                                        : qtTrId("str_idcard_employee"));
    //% "ID photo, choose a new photo"
    imageView->setAccessibleName(qtTrId("str_idcard_photo"));
    imageView->setToolTip(imageView->accessibleName());
    //% "Close"
    closeButton->setAccessibleName(qtTrId("str_idcard_close"));
    closeButton->setToolTip(closeButton->accessibleName());
    // shownDate is invalid until viewDidLoad, so the date label is left alone before then.
    if (shownDate.isValid()) {
        dateLabel->setText(numericDate(shownDate));
        //% "Date: %1"
        dateLabel->setAccessibleName(qtTrId("str_idcard_date").arg(dateLabel->text()));
    }
}

void OrvaneIdViewController::styleOutlets() {
    QWidget *root = view();
    QPalette page = root->palette();
    if (auto background = kit::Assets::color(u"OrvaneBackground"_s, root))
        page.setColor(QPalette::Window, *background);
    if (auto text = kit::Assets::color(u"OrvaneText"_s, root))
        page.setColor(QPalette::WindowText, *text);
    root->setPalette(page);

    if (auto font = kit::Assets::font(u"Roboto-Light"_s, 22))
        userRoleLabel->setFont(*font);
    if (auto font = kit::Assets::font(u"Roboto-Light"_s, 18))
        dateLabel->setFont(*font);

    // Half-transparent dark grey behind the photo, or grey if the asset is missing; the ring falls
    // back to a default-constructed QColor.
    QColor disc = kit::Assets::color(u"OrvaneDarkGrey"_s, root).value_or(QColor(Qt::gray));
    disc.setAlphaF(0.5f);
    imageView->setDisc(disc);
    imageView->setRing(2, kit::Assets::color(u"IdPhotoBorder"_s, root).value_or(QColor()));
    QPalette ring = imageView->palette();
    if (auto focus = kit::Assets::color(u"OrvaneFocusRing"_s, root))
        ring.setColor(QPalette::Highlight, *focus);
    imageView->setPalette(ring);

    closeButton->setIcon(kit::Assets::icon(u"close"_s));
    closeButton->setIconSize(QSize(24, 24));
    closeButton->setAutoRaise(true);
    closeButton->setFocusPolicy(Qt::StrongFocus);
    closeButton->setCursor(Qt::PointingHandCursor);
}

void OrvaneIdViewController::traitCollectionDidChange(const kit::TraitCollection &previous) {
    kit::ViewController::traitCollectionDidChange(previous);
    styleOutlets();
}

void OrvaneIdViewController::viewDidLoad() {
    kit::ViewController::viewDidLoad();
    if (SessionStore::isGuestLogin())
        //% "ORVANE VISITOR"
        userRoleLabel->setText(qtTrId("str_idcard_visitor"));
    kit::env().analytics->logEvent(u"OrvaneIdViewController"_s);

    // The date is read once, in local time, from the environment's clock, and is not updated while
    // the card stays open.
    shownDate = kit::env().clock->now().toLocalTime().date();
    retranslate();

    // The default icon is kept so that isShowingPhoto can tell it apart from a real photo.
    defaultPicture = kit::Assets::image(u"userIcon"_s, QSize(iconSide, iconSide)).toImage();
    // A saved photo is fitted into the button; without one the default icon is shown centred.
    if (std::optional<QImage> saved = getSavedImage(photoFileName)) {
        imageView->setContentMode(PhotoButton::ContentMode::AspectFit);
        imageView->setImage(*saved);
    } else {
        showDefaultPicture();
    }
}

// The card hides the bar of a stack of its own; inside the tab screen the bar belongs to the
// other tabs too, and it has no one to close the card for.
void OrvaneIdViewController::viewWillAppear(bool animated) {
    kit::ViewController::viewWillAppear(animated);
    kit::NavigationController *stack = navigationController();
    // The card owns the stack only when it is the stack's first view controller.
    const bool ownStack =
        stack && !stack->viewControllers().isEmpty() && stack->viewControllers().first() == this;
    if (ownStack)
        stack->setNavigationBarHidden(true, animated);
    // The close button shows only when something presented the card, because dismiss needs a
    // presenter.
    closeButton->setVisible(presentingViewController() != nullptr);
}

bool OrvaneIdViewController::isShowingPhoto() const {
    // A photo counts only when the image is non-null and differs from the default icon, compared
    // by image content.
    return imageView && !imageView->image().isNull() && imageView->image() != defaultPicture;
}

void OrvaneIdViewController::imageViewTapped() {
    showAlert();
}

void OrvaneIdViewController::showAlert() {
    auto *sheet =
        new kit::AlertController(QString(), QString(), kit::AlertControllerStyle::ActionSheet);
    sheet->addAction(
        {QString(), kit::AlertActionStyle::Default, [this] { getImage(SourceType::Camera); }});
    sheet->addAction({QString(), kit::AlertActionStyle::Default,
                      [this] { getImage(SourceType::PhotoLibrary); }});
    const bool removable = isShowingPhoto();
    if (removable)
        sheet->addAction({QString(), kit::AlertActionStyle::Destructive,
                          [this] { removeSavedImage(photoFileName); }});
    sheet->addAction({QString(), kit::AlertActionStyle::Cancel, {}});
    sheet->setTexts([removable](kit::AlertController &shown) {
        int action = 0;
        //% "Take Photo"
        shown.setActionTitle(action++, qtTrId("str_idcard_take_photo"));
        //% "Photo Library"
        shown.setActionTitle(action++, qtTrId("str_idcard_photo_library"));
        if (removable)
            //% "Remove Photo"
            shown.setActionTitle(action++, qtTrId("str_idcard_remove_photo"));
        //% "Cancel"
        shown.setActionTitle(action, qtTrId("str_idcard_cancel"));
    });
    present(sheet, true);
}

void OrvaneIdViewController::closeButtonTapped() {
    dismiss(true);
}

void OrvaneIdViewController::getImage(SourceType sourceType) {
    if (sourceType == SourceType::Camera)
        openCamera();
    else
        openLibrary();
}

// Without a camera that can take part in a capture a toast says so, instead of nothing happening.
void OrvaneIdViewController::openCamera() {
    // A null session means no camera is available.
    std::unique_ptr<kit::CaptureSession> session = PhotoCaptureViewController::openCamera();
    if (!session) {
        //% "No camera found"
        showToast(this, qtTrId("str_idcard_no_camera"));
        return;
    }
    auto *camera = new PhotoCaptureViewController(std::move(session));
    // Guarded pointers make each callback do nothing once the camera screen or the card is gone.
    // The photo reaches didFinishPicking only after the camera screen has finished dismissing.
    QPointer<PhotoCaptureViewController> taking = camera;
    QPointer<OrvaneIdViewController> self = this;
    camera->didTakePhoto = [self, taking](const QImage &photo) {
        if (taking)
            taking->dismiss(true, [self, photo] {
                if (self)
                    self->didFinishPicking(photo);
            });
    };
    camera->didCancel = [taking] {
        if (taking)
            taking->dismiss(true);
    };
    present(camera, true);
}

void OrvaneIdViewController::openLibrary() {
    if (!choosePictureFile)
        return;
    // An empty path means the dialog was cancelled.
    const QString file = choosePictureFile(view());
    if (file.isEmpty())
        return;
    // A large or slow picture decodes on a worker; the window keeps responding meanwhile.
    // The picture is dropped if the card has closed by then.
    PhotoFile::readInBackground(file, maxPickedSide, this, [this](const QImage &picture) {
        // A picture that fails to decode arrives as a null image and is dropped without any
        // message.
        if (!picture.isNull())
            didFinishPicking(picture);
    });
}

void OrvaneIdViewController::didFinishPicking(const QImage &image) {
    kit::NavigationController *stack = navigationController();
    // Without a navigation stack there is nowhere to push the crop step, so the picture is
    // dropped.
    if (!stack || image.isNull())
        return;
    auto *crop = new CircularCropViewController(image);
    // Remembered so the crop step is popped only while it is still the top screen.
    cropScreen = crop;
    // The crop step may sit in a stack that outlives the card (the root stack, from the tab).
    QPointer<OrvaneIdViewController> self = this;
    crop->didCropImage = [self](const QImage &cropped) {
        if (self)
            self->didCropImage(cropped);
    };
    crop->didCancel = [self] {
        kit::NavigationController *own = self ? self->navigationController() : nullptr;
        // Cancel pops only when the crop step is on top of the card's own stack; otherwise it
        // leaves the stack alone.
        if (own && self->cropScreen && own->topViewController() == self->cropScreen)
            own->popViewController(true);
    };
    stack->pushViewController(crop, true);
}

void OrvaneIdViewController::didCropImage(const QImage &image) {
    if (image.isNull())
        return;
    // The new photo shows before it is saved, and the save result is ignored, so a failed write
    // keeps it on screen only until the card loads again.
    imageView->setContentMode(PhotoButton::ContentMode::AspectFit);
    kit::env().analytics->logEvent(u"user updated digital id picture"_s);
    imageView->setImage(image);
    kit::NavigationController *stack = navigationController();
    if (stack && cropScreen && stack->topViewController() == cropScreen)
        stack->popViewController(true);
    saveImage(image);
}

bool OrvaneIdViewController::saveImage(const QImage &image) {
    const QString file = PhotoFile::path(photoFileName);
    // An empty path means there is no place to store the photo, and false is returned.
    if (file.isEmpty())
        return false;
    return PhotoFile::write(file, image);
}

std::optional<QImage> OrvaneIdViewController::getSavedImage(const QString &name) const {
    const QString file = PhotoFile::path(name);
    if (file.isEmpty())
        return std::nullopt;
    QImage image = PhotoFile::read(file);
    // A file that is missing or unreadable yields nullopt, so the default icon is shown instead.
    if (image.isNull())
        return std::nullopt;
    return image;
}

void OrvaneIdViewController::removeSavedImage(const QString &name) {
    const QString file = PhotoFile::path(name);
    if (file.isEmpty())
        return;
    // Whether or not the file was deleted, the default icon is shown.
    QFile::remove(file);
    showDefaultPicture();
}

void OrvaneIdViewController::showDefaultPicture() {
    // Center mode replaces the AspectFit set for photos, so the icon is centred rather than
    // fitted.
    imageView->setContentMode(PhotoButton::ContentMode::Center);
    imageView->setImage(defaultPicture);
}
