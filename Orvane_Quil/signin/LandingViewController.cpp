#include "LandingViewController.h"

#include "ScannerViewController.h"
#include "components/Accessibility.h"
#include "kit/core/Environment.h"
#include "kit/ui/app/Assets.h"
#include "kit/ui/app/Storyboard.h"
#include "kit/ui/navigation/NavigationController.h"
#include "kit/ui/views/View.h"
#include "ui_LandingViewController.h"

#include <QLabel>

LandingViewController::LandingViewController(QObject *parent)
    : LoginFlowController(parent), ui(std::make_unique<Ui::LandingViewController>()) {}

LandingViewController::~LandingViewController() = default;

void LandingViewController::loadView() {
    auto *root = new QWidget;
    ui->setupUi(root);
    setView(root);

    ui->logoImageView->setPixmap(kit::Assets::image(QStringLiteral("logo"), QSize(120, 120)));
    // The title under the logo says the same name: the logo itself is not read out.
    setAccessibilityHidden(ui->logoImageView);
    if (auto font = kit::Assets::font(QStringLiteral("Roboto-Light"), 26))
        ui->titleLabel->setFont(*font);
    if (auto font = kit::Assets::font(QStringLiteral("Roboto-Light"), 15))
        ui->subtitleLabel->setFont(*font);

    loginAsEmployeeButton = ui->loginAsEmployeeButton;
    loginAsVisitorButton = ui->loginAsVisitorButton;
    retranslate();
    for (QPushButton *button : {ui->loginAsEmployeeButton, ui->loginAsVisitorButton}) {
        if (auto font = kit::Assets::font(QStringLiteral("Roboto-Light"), 16))
            button->setFont(*font);
    }

    // A company's configuration file that could not be used leaves the app on its built-in
    // backend: whoever starts it sees why here, before trying to sign in.
    if (const auto &config = kit::env().config; config && !config->problems.isEmpty()) {
        configurationNotice = new QLabel(root);
        configurationNotice->setObjectName(QStringLiteral("configurationNotice"));
        configurationNotice->setWordWrap(true);
        configurationNotice->setTextFormat(Qt::PlainText);
        configurationNotice->setAlignment(Qt::AlignCenter);
        //% "A configuration file could not be used and was left out:"
        configurationNotice->setText(qtTrId("str_configuration_notice") + u'\n' +
                                     config->problems.join(u'\n'));
        configurationNotice->setAccessibleName(configurationNotice->text());
        if (auto font = kit::Assets::font(QStringLiteral("Roboto-Light"), 13))
            configurationNotice->setFont(*font);
        ui->rootLayout->insertWidget(ui->rootLayout->indexOf(ui->subtitleLabel) + 1,
                                     configurationNotice);
    }

    applyColors();
    connect(loginAsEmployeeButton, &QPushButton::clicked, this, [this] { loginAsEmployee(); });
    connect(loginAsVisitorButton, &QPushButton::clicked, this, [this] { loginAsVisitor(); });
}

void LandingViewController::retranslate() {
    LoginFlowController::retranslate();
    //% "Welcome to Orvane"
    ui->titleLabel->setText(qtTrId("str_landing_title"));
    //% "Discounts and offers for everyone at Orvane"
    ui->subtitleLabel->setText(qtTrId("str_landing_subtitle"));
    //% "I am an employee"
    loginAsEmployeeButton->setText(qtTrId("str_login_as_employee"));
    //% "I am a visitor"
    loginAsVisitorButton->setText(qtTrId("str_login_as_visitor"));
    for (QPushButton *button : {ui->loginAsEmployeeButton, ui->loginAsVisitorButton})
        button->setAccessibleName(button->text());
}

void LandingViewController::viewDidLoad() {
    LoginFlowController::viewDidLoad();
    setupNavBar(false);
}

void LandingViewController::traitCollectionDidChange(const kit::TraitCollection &previous) {
    LoginFlowController::traitCollectionDidChange(previous);
    applyColors();
}

// The brand background of the sign-in screens, for the current appearance.
void LandingViewController::applyColors() {
    QPalette palette = view()->palette();
    if (auto background = kit::Assets::color(u"OrvaneBackground"_qs, view()))
        palette.setColor(QPalette::Window, *background);
    view()->setPalette(palette);
    view()->setAutoFillBackground(true);
    kit::setBorder(ui->loginAsEmployeeButton, 1,
                   kit::Assets::color(u"Orvane Orange"_qs, ui->loginAsEmployeeButton));
    kit::setBorder(ui->loginAsVisitorButton, 1,
                   kit::Assets::color(u"OrvaneDarkGrey"_qs, ui->loginAsVisitorButton));
    // The buttons carry a border style sheet, which keeps them from taking the window's text
    // colour on their own.
    if (auto text = kit::Assets::color(u"OrvaneText"_qs, view())) {
        for (QPushButton *button : {ui->loginAsEmployeeButton, ui->loginAsVisitorButton}) {
            QPalette own = button->palette();
            own.setColor(QPalette::ButtonText, *text);
            button->setPalette(own);
        }
    }
}

void LandingViewController::loginAsEmployee() {
    auto *login = kit::Storyboard(QStringLiteral("LoginFlow"))
                      .instantiateViewController(QStringLiteral("LoginViewController"));
    if (auto *stack = navigationController())
        stack->pushViewController(login, true);
}

void LandingViewController::loginAsVisitor() {
    if (auto *stack = navigationController())
        stack->pushViewController(new ScannerViewController(), true);
}
