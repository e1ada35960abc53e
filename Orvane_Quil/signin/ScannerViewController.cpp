#include "ScannerViewController.h"

#include "api/Console.h"
#include "api/ErrorReply.h"
#include "api/SessionStore.h"
#include "components/ButtonExtensions.h"
#include "components/UnderlinedTextField.h"
#include "kit/core/CameraSource.h"
#include "kit/core/Environment.h"
#include "kit/ui/app/Assets.h"
#include "kit/ui/app/Storyboard.h"
#include "kit/ui/navigation/NavigationBar.h"
#include "kit/ui/navigation/NavigationController.h"
#include "kit/ui/presentation/AlertController.h"
#include "kit/ui/views/View.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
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

// Without a camera the screen says so and offers typing the code; a camera that cannot take part
// in a capture is explained in an alert, with the same way in beneath it.
void ScannerViewController::setUpCamera() {
    captureSession = kit::env().camera ? kit::env().camera->makeSession() : nullptr;
    // A session without a camera has nothing to run: drop it, so that coming back starts nothing.
    if (!captureSession || !captureSession->hasVideoDevice() || !captureSession->createInput()) {
        captureSession.reset();
        //% "No camera found"
        describeState(QT_TRID_NOOP("str_scanner_no_camera"));
        //% "No camera found. Type your visitor code below."
        showCodeEntry(QT_TRID_NOOP("str_scanner_type_code_no_camera"));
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
    describeState(QT_TRID_NOOP("str_scanner_scanning"));
}

// A card over the black screen: what to do, the code field and the button that sends the code as
// a scanned one would be sent.
void ScannerViewController::showCodeEntry(const char *hintId) {
    shownHint = hintId;
    const QString hint = qtTrId(hintId);
    if (codePanel) {
        codeTextField->setAccessibleDescription(hint);
        codeHintLabel->setText(hint);
        return;
    }
    codePanel = new QWidget(view());
    kit::setCornerRadius(codePanel, 12);
    auto *column = new QVBoxLayout(codePanel);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);

    codeHintLabel = new QLabel(hint, codePanel);
    codeHintLabel->setWordWrap(true);
    codeHintLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    column->addWidget(codeHintLabel);

    codeTextField = new UnderlinedTextField(codePanel);
    //% "Visitor code"
    codeTextField->setPlaceholderText(qtTrId("str_scanner_code_field"));
    codeTextField->setAccessibleName(codeTextField->placeholderText());
    codeTextField->setAccessibleDescription(hint);
    codeTextField->setMinimumHeight(44);
    codeTextField->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    codeHintLabel->setBuddy(codeTextField);
    column->addWidget(codeTextField);

    //% "Sign in with code"
    codeButton = new QPushButton(qtTrId("str_scanner_code_button"), codePanel);
    codeButton->setAccessibleName(codeButton->text());
    codeButton->setMinimumHeight(44);
    codeButton->setFocusPolicy(Qt::StrongFocus);
    codeButton->setCursor(Qt::PointingHandCursor);
    codeButton->setAutoDefault(false);
    column->addWidget(codeButton);

    trackEditing(codeTextField);
    connect(codeTextField, &QLineEdit::textChanged, this, [this] { updatePrimaryButton(); });
    connect(codeTextField, &QLineEdit::returnPressed, this,
            &ScannerViewController::codeButtonTapped);
    connect(codeButton, &QPushButton::clicked, this, &ScannerViewController::codeButtonTapped);

    auto *page = qobject_cast<QVBoxLayout *>(view()->layout());
    page->addStretch(1);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(24, 0, 24, 0);
    row->addWidget(codePanel);
    page->addLayout(row);
    page->addStretch(2);
    styleCodeEntry();
    updatePrimaryButton();
}

// The camera screen is black in either appearance, so its card always wears the dark
// appearance's colours: light text on a dark card, the bright orange button.
void ScannerViewController::styleCodeEntry() {
    const auto dark = [](const QString &name) {
        return kit::Assets::color(name, kit::InterfaceStyle::Dark);
    };
    const QColor card = dark(u"OrvaneBackground"_qs).value_or(QColor(Qt::black));
    const QColor text = dark(u"OrvaneText"_qs).value_or(QColor(Qt::white));
    const QColor orange = dark(u"Orvane Orange"_qs).value_or(QColor(Qt::darkYellow));
    codePanel->setAttribute(Qt::WA_StyledBackground);
    kit::setBackgroundColor(codePanel, card);

    if (auto font = kit::Assets::font(u"Roboto-Light"_qs, 16))
        codeHintLabel->setFont(*font);
    QPalette hint = codeHintLabel->palette();
    hint.setColor(QPalette::WindowText, text);
    codeHintLabel->setPalette(hint);

    if (auto font = kit::Assets::font(u"Roboto-Light"_qs, 17))
        codeTextField->setFont(*font);
    QPalette field = codeTextField->palette();
    field.setColor(QPalette::Base, card);
    field.setColor(QPalette::Text, text);
    if (auto grey = dark(u"OrvaneDarkGrey"_qs))
        field.setColor(QPalette::PlaceholderText, *grey);
    codeTextField->setPalette(field);
    // Under the card's style sheet the field would take the platform's white base.
    kit::setBackgroundColor(codeTextField, card);
    if (auto blue = dark(u"OrvaneBlue"_qs))
        codeTextField->setSelectedLineColor(*blue);
    codeTextField->setLineColor(dark(u"OrvaneDarkGrey"_qs).value_or(text));

    if (auto font = kit::Assets::font(u"Roboto-Light"_qs, 18))
        codeButton->setFont(*font);
    kit::setBorder(codeButton, 1, orange);
    setBackgroundColor(codeButton, orange, ButtonState::Normal);
    setBackgroundColor(codeButton, QColor(Qt::transparent), ButtonState::Disabled);
    QPalette button = codeButton->palette();
    const QColor onOrange = dark(u"OrvaneOnOrange"_qs).value_or(QColor(Qt::black));
    button.setColor(QPalette::Active, QPalette::ButtonText, onOrange);
    button.setColor(QPalette::Inactive, QPalette::ButtonText, onOrange);
    button.setColor(QPalette::Disabled, QPalette::ButtonText, orange);
    codeButton->setPalette(button);
}

QAbstractButton *ScannerViewController::primaryButton() const {
    return codeButton;
}

bool ScannerViewController::fieldsPass() const {
    return codeTextField && !checkingTypedCode && !codeTextField->text().trimmed().isEmpty();
}

// Spaces around a typed code are not part of it; everything else goes as typed.
void ScannerViewController::codeButtonTapped() {
    if (!fieldsPass())
        return;
    const QString code = codeTextField->text().trimmed();
    checkingTypedCode = true;
    updatePrimaryButton();
    describeState(QT_TRID_NOOP("str_scanner_checking"));
    found(code);
}

// Nothing on this screen says what is going on, so its description does, for screen readers; a
// visitor typing a code reads it above the field.
void ScannerViewController::describeState(const char *stateId) {
    shownState = stateId;
    const QString state = qtTrId(stateId);
    if (checkingTypedCode && codeHintLabel)
        codeHintLabel->setText(state);
    view()->setAccessibleDescription(state);
    if (previewLayer)
        previewLayer->setAccessibleDescription(state);
    QAccessibleEvent changed(view(), QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

void ScannerViewController::retranslate() {
    LoginFlowController::retranslate();
    setTitle(qtTrId("str_scanner_title"));
    view()->setAccessibleName(title());
    if (previewLayer)
        previewLayer->setAccessibleName(title());
    if (codePanel) {
        codeTextField->setPlaceholderText(qtTrId("str_scanner_code_field"));
        codeTextField->setAccessibleName(codeTextField->placeholderText());
        codeButton->setText(qtTrId("str_scanner_code_button"));
        codeButton->setAccessibleName(codeButton->text());
    }
    if (shownHint)
        showCodeEntry(shownHint);
    if (shownState)
        describeState(shownState);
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
    auto *alert = new kit::AlertController(QString(), QString(), kit::AlertControllerStyle::Alert);
    alert->addAction({QString(), kit::AlertActionStyle::Default, {}});
    alert->setTexts([](kit::AlertController &shown) {
        //% "Scanning not supported"
        shown.setTitle(qtTrId("str_scanner_unsupported_title"));
        //% "Your device does not support scanning a code from an item. Please use a device "
        //% "with a camera."
        shown.setMessage(qtTrId("str_scanner_unsupported_message"));
        //% "OK"
        shown.setActionTitle(0, qtTrId("str_ok"));
    });
    present(alert, true);
    captureSession.reset();
    //% "This camera cannot read codes. Type your visitor code below."
    showCodeEntry(QT_TRID_NOOP("str_scanner_type_code_unsupported"));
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
        describeState(QT_TRID_NOOP("str_scanner_checking"));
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
    // A typed code may be corrected and sent again once its answer is in.
    auto answered = qScopeGuard([this] {
        checkingTypedCode = false;
        updatePrimaryButton();
    });
    const auto *reply = std::get_if<kit::net::Reply>(&result);
    if (!reply) {
        Console::write(result);
        //% "Code not accepted — try another"
        describeState(QT_TRID_NOOP("str_scanner_code_refused"));
        return;
    }
    // Whatever the status, a reply that carries a token lets the visitor in; one without changes
    // nothing the visitor can see. Visitors share one account on the device, so what an earlier
    // visitor left behind (a session that ended without logout) goes first.
    if (const std::optional<QString> token = idToken(reply->body)) {
        kit::env().analytics->logEvent(u"guest_logged_in"_qs);
        SessionStore::forgetAccountData(SessionStore::visitorAccount);
        SessionStore::setToken(*token);
        SessionStore::setGuestLogin(true);
        SessionStore::setAccount(SessionStore::visitorAccount);
        if (kit::NavigationController *stack = navigationController()) {
            kit::Storyboard main(u"Main"_qs);
            stack->setNavigationBarHidden(true);
            stack->pushViewController(main.instantiateViewController(u"MainTabBarController"_qs),
                                      true);
        }
    } else {
        describeState(QT_TRID_NOOP("str_scanner_code_refused"));
    }
    Console::write(result);
}
