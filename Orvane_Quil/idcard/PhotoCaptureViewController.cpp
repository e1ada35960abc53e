/*
 * Runs one photo capture around a session built by openCamera. loadView places the preview (or an
 * empty stretch when there is no session) above Cancel and shutter buttons. The session starts
 * when the screen appears and stops when it disappears. The shutter hands the latest frame to
 * didTakePhoto, while Cancel and Escape call didCancel; the screen never dismisses itself.
 */
#include "PhotoCaptureViewController.h"

#include "kit/core/CameraSource.h"
#include "kit/core/Environment.h"
#include "kit/ui/app/Assets.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PhotoCaptureViewController::PhotoCaptureViewController(std::unique_ptr<kit::CaptureSession> session,
                                                       QObject *parent)
    : kit::ViewController(parent), captureSession(std::move(session)) {
    //% "Take Photo"
    setTitle(qtTrId("str_idcard_take_photo"));
}

PhotoCaptureViewController::~PhotoCaptureViewController() = default;

std::unique_ptr<kit::CaptureSession> PhotoCaptureViewController::openCamera() {
    // Returns null when the environment has no camera, the device has no video input, or the input
    // cannot be created or added. addInput runs only after canAddInput has agreed.
    std::unique_ptr<kit::CaptureSession> session =
        kit::env().camera ? kit::env().camera->makeSession() : nullptr;
    if (!session || !session->hasVideoDevice() || !session->createInput() ||
        !session->canAddInput())
        return nullptr;
    session->addInput();
    return session;
}

void PhotoCaptureViewController::loadView() {
    auto *root = new QWidget;
    root->setAutoFillBackground(true);
    root->setAccessibleName(title());
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(16);
    // Without a session, a stretch takes the preview's place so the buttons still sit at the
    // bottom.
    if (captureSession) {
        previewLayer = captureSession->createPreview(root);
        //% "Camera picture"
        previewLayer->setAccessibleName(qtTrId("str_camera_preview"));
        layout->addWidget(previewLayer, 1);
    } else {
        layout->addStretch(1);
    }

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 0, 16, 0);
    cancelButton = new QPushButton(qtTrId("str_crop_cancel"), root);
    //% "Take picture"
    shutterButton = new QPushButton(qtTrId("str_camera_shutter"), root);
    shutterButton->setDefault(true);
    for (QPushButton *button : {cancelButton, shutterButton}) {
        button->setMinimumHeight(44);
        button->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(shutterButton, &QPushButton::clicked, this, &PhotoCaptureViewController::shutterTapped);
    connect(cancelButton, &QPushButton::clicked, this, &PhotoCaptureViewController::cancelTapped);
    // The shortcut's context limits Escape to times when focus is inside this screen.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), root);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &PhotoCaptureViewController::cancelTapped);

    QPalette page = root->palette();
    // If the asset has no such colour, the palette's own window colour stays.
    if (auto black = kit::Assets::color(u"CropBackground"_s, root))
        page.setColor(QPalette::Window, *black);
    root->setPalette(page);
    setView(root);
    // retranslate sets both buttons' texts and names, so it may run only after they exist, as
    // here.
    retranslate();
}

void PhotoCaptureViewController::retranslate() {
    kit::ViewController::retranslate();
    setTitle(qtTrId("str_idcard_take_photo"));
    view()->setAccessibleName(title());
    if (previewLayer)
        previewLayer->setAccessibleName(qtTrId("str_camera_preview"));
    cancelButton->setText(qtTrId("str_crop_cancel"));
    shutterButton->setText(qtTrId("str_camera_shutter"));
    // Accessible names follow the translated text, so screen readers read what is shown.
    for (QPushButton *button : {cancelButton, shutterButton})
        button->setAccessibleName(button->text());
}

void PhotoCaptureViewController::viewWillAppear(bool animated) {
    kit::ViewController::viewWillAppear(animated);
    // The running check keeps a second appearance from starting a session that is already running.
    if (captureSession && !captureSession->isRunning())
        captureSession->startRunning();
}

void PhotoCaptureViewController::viewDidAppear(bool animated) {
    kit::ViewController::viewDidAppear(animated);
    // Focus goes to the shutter so that Space takes the picture without a pointer.
    shutterButton->setFocus(Qt::OtherFocusReason);
}

void PhotoCaptureViewController::viewWillDisappear(bool animated) {
    kit::ViewController::viewWillDisappear(animated);
    if (captureSession && captureSession->isRunning())
        captureSession->stopRunning();
}

// Before the first frame there is nothing to keep, and the shutter does nothing.
void PhotoCaptureViewController::shutterTapped() {
    if (!captureSession)
        return;
    const QImage frame = captureSession->lastFrame();
    // A session that is no longer running means a picture was already taken, so a second tap is
    // ignored.
    if (frame.isNull() || !captureSession->isRunning())
        return;
    // The session stops before the callback, so the receiver is handed a frame the camera has
    // stopped replacing.
    captureSession->stopRunning();
    if (didTakePhoto)
        didTakePhoto(frame);
}

void PhotoCaptureViewController::cancelTapped() {
    // Cancel does nothing while didCancel is unset.
    if (didCancel)
        didCancel();
}
