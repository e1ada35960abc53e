#include "ScannerViewController.h"

#include "api/Console.h"
#include "api/ErrorReply.h"
#include "api/SessionStore.h"
#include "kit/core/CameraSource.h"
#include "kit/core/Environment.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/View.h"

#include <QAccessible>
#include <QShortcut>
#include <QVBoxLayout>

ScannerViewController::ScannerViewController(QObject *parent) : LoginFlowController(parent) {
    //% "Scan your visitor code"
    setTitle(qtTrId("str_scanner_title"));
}

ScannerViewController::~ScannerViewController() = default;

void ScannerViewController::loadView() {
    auto *root = new QWidget;
    root->setAccessibleName(title());
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    setView(root);
}

void ScannerViewController::viewDidLoad() {
    LoginFlowController::viewDidLoad();
    setupNavBar(true);
    kit::setBackgroundColor(view(), QColor(Qt::black));
    setUpCamera();
}

// Without a camera the screen stays black and says nothing; a camera that cannot take part in a
// capture is explained in an alert.
void ScannerViewController::setUpCamera() {
    captureSession = kit::env().camera ? kit::env().camera->makeSession() : nullptr;
    // A session without a camera has nothing to run: drop it, so that coming back starts nothing.
    if (!captureSession || !captureSession->hasVideoDevice() || !captureSession->createInput()) {
        captureSession.reset();
        //% "No camera found"
        describeState(qtTrId("str_scanner_no_camera"));
        return;
    }
    if (!captureSession->canAddInput()) {
        failed();
        return;
    }
    captureSession->addInput();
    if (!captureSession->canAddMetadataOutput()) {
        failed();
        return;
    }
    captureSession->addMetadataOutput([this](const QStringList &codes) { metadataOutput(codes); });
    previewLayer = captureSession->createPreview(view());
    previewLayer->setAccessibleName(title());
    view()->layout()->addWidget(previewLayer);
    captureSession->startRunning();
    //% "Point the camera at your visitor code"
    describeState(qtTrId("str_scanner_scanning"));
}

// Nothing on this screen says what is going on, so its description does, for screen readers.
void ScannerViewController::describeState(const QString &state) {
    view()->setAccessibleDescription(state);
    if (previewLayer)
        previewLayer->setAccessibleDescription(state);
    QAccessibleEvent changed(view(), QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

void ScannerViewController::viewWillAppear(bool animated) {
    LoginFlowController::viewWillAppear(animated);
    if (captureSession && !captureSession->isRunning())
        captureSession->startRunning();
}

void ScannerViewController::viewWillDisappear(bool animated) {
    LoginFlowController::viewWillDisappear(animated);
    if (captureSession && captureSession->isRunning())
        captureSession->stopRunning();
}

void ScannerViewController::failed() {
    auto *alert = new kit::AlertController(qtTrId("str_scanner_unsupported_title"),
                                           qtTrId("str_scanner_unsupported_message"),
                                           kit::AlertControllerStyle::Alert);
    alert->addAction({qtTrId("str_ok"), kit::AlertActionStyle::Default, {}});
    present(alert, true);
    captureSession.reset();
}

// Only the first code of the first picture counts: the session stops at once and the preview
// freezes on that picture.
void ScannerViewController::metadataOutput(const QStringList &codes) {
    if (captureSession)
        captureSession->stopRunning();
    if (!codes.isEmpty()) {
        const QString &code = codes.first();
        if (code.isEmpty())
            return;
        kit::env().haptics->vibrate();
        //% "Checking the code"
        describeState(qtTrId("str_scanner_checking"));
        found(code);
    }
    // Closes a scanner that was presented; pushed, it stays and the reply moves the user on.
    dismiss(true);
}

void ScannerViewController::found(const QString &code) {
    provider.request(OrvaneUserApiProvider::loginAsGuest(code),
                     [this](const kit::net::Result &result) { handleReply(result); });
    Console::write(u"Visitor code read (redacted)"_qs);
}

void ScannerViewController::handleReply(const kit::net::Result &result) {
    const auto *reply = std::get_if<kit::net::Reply>(&result);
    if (!reply) {
        Console::write(result);
        //% "Code not accepted — try another"
        describeState(qtTrId("str_scanner_code_refused"));
        return;
    }
    // Whatever the status, a reply that carries a token lets the visitor in; one without changes
    // nothing the visitor can see.
    if (const std::optional<QString> token = idToken(reply->body)) {
        kit::env().analytics->logEvent(u"guest_logged_in"_qs);
        SessionStore::setToken(*token);
        SessionStore::setGuestLogin(true);
        if (kit::NavigationController *stack = navigationController()) {
            kit::Storyboard main(u"Main"_qs);
            stack->setNavigationBarHidden(true);
            stack->pushViewController(main.instantiateViewController(u"MainTabBarController"_qs),
                                      true);
        }
    } else {
        describeState(qtTrId("str_scanner_code_refused"));
    }
    Console::write(result);
}
