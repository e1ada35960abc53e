#pragma once

#include "LoginFlowController.h"
#include "api/OrvaneUserApiProvider.h"

#include "kit/core/net/Provider.h"
#include "kit/ui/camera/CaptureSession.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <memory>

class QLabel;
class QPushButton;
class QShortcut;
class UnderlinedTextField;

// Lets a visitor in without an account: the camera reads the visitor's QR code, the backend
// trades it for a session token, and the main tab screen follows.
class ScannerViewController final : public LoginFlowController {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScannerViewController)

public:
    explicit ScannerViewController(QObject *parent = nullptr);
    ~ScannerViewController() override;

    // Empty when the device has no camera or cannot scan with it.
    std::unique_ptr<kit::CaptureSession> captureSession;
    // The live picture, filling the screen.
    QPointer<QWidget> previewLayer;
    // Where a visitor types the code when the screen cannot scan it; absent while it can.
    QPointer<QLabel> codeHintLabel;
    QPointer<UnderlinedTextField> codeTextField;
    QPointer<QPushButton> codeButton;
    kit::net::Provider<OrvaneUserApiProvider> provider{false};

    // The codes the camera recognised in one picture.
    void metadataOutput(const QStringList &codes);
    void found(const QString &code);
    void failed();

protected:
    void loadView() override;
    void retranslate() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    [[nodiscard]] QAbstractButton *primaryButton() const override;
    [[nodiscard]] bool fieldsPass() const override;

private:
    void setUpCamera();
    void showCodeEntry(const char *hintId);
    void codeButtonTapped();
    void styleCodeEntry();
    void describeState(const char *stateId);
    void handleReply(const kit::net::Result &result);

    QPointer<QWidget> codePanel;
    // The message ids on show, so that a change of language says them again.
    const char *shownState = nullptr;
    const char *shownHint = nullptr;
    // A typed code waits for its answer; the button stays off meanwhile.
    bool checkingTypedCode = false;
};
