#include "SettingsViewController.h"

#include "ui_SettingsViewController.h"

#include "api/Console.h"
#include "api/SessionStore.h"
#include "components/Translations.h"

#include "kit/core/Environment.h"
#include "kit/core/NotificationCenter.h"
#include "kit/ui/app/Assets.h"
#include "kit/ui/app/Storyboard.h"
#include "kit/ui/app/Window.h"
#include "kit/ui/navigation/NavigationController.h"
#include "kit/ui/navigation/TabBarController.h"
#include "kit/ui/presentation/AlertController.h"
#include "kit/ui/views/Switch.h"
#include "kit/ui/views/View.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

SettingsViewController::SettingsViewController(QObject *parent)
    : MenuButtonViewController(parent), ui(std::make_unique<Ui::SettingsViewController>()) {}

SettingsViewController::~SettingsViewController() = default;

void SettingsViewController::loadView() {
    auto *root = new QWidget;
    root->setAutoFillBackground(true);
    ui->setupUi(root);
    setView(root);

    notificationsSwitch = ui->notificationsSwitch;
    darkModeSwitch = ui->darkModeSwitch;
    logoutButton = ui->logoutButton;
    removeDataButton = ui->removeDataButton;

    languageBox = ui->languageBox;
    // One entry per choice, in this order; the texts come with the language.
    for (const LanguageChoice choice :
         {LanguageChoice::System, LanguageChoice::English, LanguageChoice::Slovenian})
        languageBox->addItem(QString(), int(choice));
    languageBox->setFocusPolicy(Qt::StrongFocus);
    addDistanceOriginRow();
    retranslate();
    ui->notificationsLabel->setBuddy(notificationsSwitch);
    ui->darkModeLabel->setBuddy(darkModeSwitch);
    ui->languageLabel->setBuddy(languageBox);

    if (auto font = kit::Assets::font(u"Roboto-Light"_s, 26))
        ui->titleLabel->setFont(*font);
    if (auto font = kit::Assets::font(u"Roboto-Light"_s, 17)) {
        ui->notificationsLabel->setFont(*font);
        ui->darkModeLabel->setFont(*font);
        ui->languageLabel->setFont(*font);
        languageBox->setFont(*font);
    }
    // As tall as a finger and as wide as its longest entry, beside the row's text like the
    // switches.
    languageBox->setMinimumHeight(40);
    languageBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    languageBox->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    if (auto font = kit::Assets::font(u"Roboto-Light"_s, 16)) {
        logoutButton->setFont(*font);
        removeDataButton->setFont(*font);
    }
    for (QFrame *separator : {ui->firstSeparator, ui->secondSeparator, ui->thirdSeparator})
        separator->setAutoFillBackground(true);
    applyColors();
}

// A row like the switches' rows, under them: the label names the box for a screen reader.
void SettingsViewController::addDistanceOriginRow() {
    auto *row = new QWidget;
    row->setObjectName(u"distanceOriginRow"_s);
    row->setMinimumHeight(56);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(20, 8, 20, 8);
    distanceOriginLabel = new QLabel;
    distanceOriginLabel->setWordWrap(true);
    distanceOriginBox = new QComboBox;
    if (auto font = kit::Assets::font(u"Roboto-Light"_s, 17)) {
        distanceOriginLabel->setFont(*font);
        distanceOriginBox->setFont(*font);
    }
    distanceOriginBox->setMinimumHeight(40);
    distanceOriginBox->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    distanceOriginBox->setObjectName(u"distanceOriginBox"_s);
    distanceOriginBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    distanceOriginLabel->setBuddy(distanceOriginBox);
    layout->addWidget(distanceOriginLabel, 1);
    layout->addWidget(distanceOriginBox);
    distanceOriginSeparator = new QFrame;
    distanceOriginSeparator->setFixedHeight(1);
    distanceOriginSeparator->setAutoFillBackground(true);
    const int at = ui->pageLayout->indexOf(ui->thirdSeparator) + 1;
    ui->pageLayout->insertWidget(at, row);
    ui->pageLayout->insertWidget(at + 1, distanceOriginSeparator);
    QWidget::setTabOrder(languageBox, distanceOriginBox);
    QWidget::setTabOrder(distanceOriginBox, logoutButton);
    QWidget::setTabOrder(logoutButton, removeDataButton);
}

// The box says what the account uses now, whoever chose it (this box or a benefit's details).
void SettingsViewController::showDistanceOrigin() {
    if (!distanceOriginBox)
        return;
    const QSignalBlocker quiet(distanceOriginBox);
    distanceOriginBox->clear();
    distanceOrigins = DistanceOrigin::offices();
    const std::optional<MeasurePlace> chosen = DistanceOrigin::chosen();
    if (chosen && !distanceOrigins.contains(*chosen))
        distanceOrigins.append(*chosen);
    //% "My position"
    distanceOriginBox->addItem(qtTrId("str_settings_my_position"));
    for (const MeasurePlace &place : distanceOrigins)
        distanceOriginBox->addItem(place.name);
    distanceOriginBox->setCurrentIndex(chosen ? int(distanceOrigins.indexOf(*chosen)) + 1 : 0);
}

void SettingsViewController::chooseDistanceOrigin(int index) {
    if (index <= 0 || index > distanceOrigins.size())
        DistanceOrigin::choose(std::nullopt);
    else
        DistanceOrigin::choose(distanceOrigins.at(index - 1));
}

void SettingsViewController::retranslate() {
    MenuButtonViewController::retranslate();
    //% "Settings"
    ui->titleLabel->setText(qtTrId("str_settings_title"));
    //% "Push notifications"
    ui->notificationsLabel->setText(qtTrId("str_settings_notifications"));
    //% "Dark mode"
    ui->darkModeLabel->setText(qtTrId("str_settings_dark_mode"));
    //% "Language"
    ui->languageLabel->setText(qtTrId("str_settings_language"));
    //% "Logout"
    logoutButton->setText(qtTrId("str_settings_logout"));
    // Each language is named in its own language, so it can be found from any other; only the
    // system's entry speaks the interface's.
    //% "System"
    languageBox->setItemText(0, qtTrId("str_language_system"));
    //% "English"
    languageBox->setItemText(1, qtTrId("str_language_english"));
    //% "Slovenščina"
    languageBox->setItemText(2, qtTrId("str_language_slovenian"));
    // A switch is announced by the text of its row; the label points at it for the same reason.
    notificationsSwitch->setAccessibleName(ui->notificationsLabel->text());
    darkModeSwitch->setAccessibleName(ui->darkModeLabel->text());
    languageBox->setAccessibleName(ui->languageLabel->text());
    logoutButton->setAccessibleName(logoutButton->text());
    //% "Remove account data"
    removeDataButton->setText(qtTrId("str_settings_remove_data"));
    removeDataButton->setAccessibleName(removeDataButton->text());
    //% "Deletes the ID photo, ratings, saved benefits and offline catalogue kept on"
    //% " this device, and logs out."
    removeDataButton->setAccessibleDescription(qtTrId("str_settings_remove_data_hint"));
    //% "Measure distances from"
    distanceOriginLabel->setText(qtTrId("str_settings_distances_from"));
    // The box is labelled by its row's text, like the switches.
    distanceOriginBox->setAccessibleName(distanceOriginLabel->text());
    showDistanceOrigin();
}

void SettingsViewController::viewDidLoad() {
    MenuButtonViewController::viewDidLoad();
    // The device is taken as registered once the backend has accepted its push token.
    notificationsSwitch->setOn(kit::env().defaults->string(SessionStore::pushTokenKey).has_value());
    showCurrentAppearance();
    connect(notificationsSwitch, &kit::Switch::valueChanged, this,
            &SettingsViewController::toggleNotifications);
    connect(darkModeSwitch, &kit::Switch::valueChanged, this,
            &SettingsViewController::toggleDarkMode);
    connect(logoutButton, &QPushButton::clicked, this, &SettingsViewController::logout);
    showDistanceOrigin();
    connect(distanceOriginBox, &QComboBox::activated, this,
            &SettingsViewController::chooseDistanceOrigin);
    kit::env().notificationCenter->addObserver(
        this, DistanceOrigin::changedNotification,
        [this](const QVariantMap &) { showDistanceOrigin(); });
    connect(removeDataButton, &QPushButton::clicked, this,
            &SettingsViewController::displayRemoveDataDialogue);
    languageBox->setCurrentIndex(languageBox->findData(int(storedLanguageChoice())));
    connect(languageBox, &QComboBox::activated, this, [this](int index) {
        chooseLanguage(LanguageChoice(languageBox->itemData(index).toInt()));
    });
}

void SettingsViewController::traitCollectionDidChange(const kit::TraitCollection &previous) {
    MenuButtonViewController::traitCollectionDidChange(previous);
    showCurrentAppearance();
    applyColors();
}

// The switch says what the window shows, whoever changed it: this switch, the command line or
// the system.
void SettingsViewController::showCurrentAppearance() {
    if (darkModeSwitch)
        darkModeSwitch->setOn(traitCollection().userInterfaceStyle == kit::InterfaceStyle::Dark);
}

// The answer only reaches the console: the switch keeps the position the user gave it.
void SettingsViewController::toggleNotifications(bool on) {
    const std::optional<QString> token = kit::env().messaging->registrationToken();
    if (!token)
        return;
    provider.request(on ? OrvaneUserApiProvider::setPushNotificationsToken(*token)
                        : OrvaneUserApiProvider::deletePushNotificationsToken(*token),
                     [](const kit::net::Result &result) { Console::write(result); });
}

void SettingsViewController::toggleDarkMode(bool on) {
    if (kit::Window *window = hostWindow())
        window->setOverrideUserInterfaceStyle(on ? kit::InterfaceStyle::Dark
                                                 : kit::InterfaceStyle::Light);
}

// The window showing this screen; before it is shown, the application's window.
kit::Window *SettingsViewController::hostWindow() {
    if (auto *window = qobject_cast<kit::Window *>(view()->window()))
        return window;
    return kit::Window::keyWindow();
}

void SettingsViewController::logout() {
    displayLogoutDialogue();
}

void SettingsViewController::displayLogoutDialogue() {
    auto *alert = new kit::AlertController(QString(), QString(), kit::AlertControllerStyle::Alert);
    QPointer<SettingsViewController> self(this);
    alert->addAction({QString(), kit::AlertActionStyle::Default, [self] {
                          if (self)
                              self->performLogout();
                      }});
    // The cancel style lets Escape choose it, as it only closes the alert.
    alert->addAction({QString(), kit::AlertActionStyle::Cancel, {}});
    alert->setTexts([](kit::AlertController &shown) {
        //% "Are you sure you want to logout"
        shown.setMessage(qtTrId("str_logout_message"));
        shown.setActionTitle(0, qtTrId("str_ok"));
        //% "Cancel"
        shown.setActionTitle(1, qtTrId("str_logout_cancel"));
    });
    present(alert, true);
}

void SettingsViewController::displayRemoveDataDialogue() {
    //% "Remove account data?"
    const QString title = qtTrId("str_remove_data_title");
    //% "The ID photo, your ratings, the saved benefits and the offline catalogue of this"
    //% " account are deleted from this device, and you are logged out. Nothing is deleted"
    //% " from your account itself."
    const QString message = qtTrId("str_remove_data_message");
    auto *alert = new kit::AlertController(title, message, kit::AlertControllerStyle::Alert);
    QPointer<SettingsViewController> self(this);
    //% "Remove"
    alert->addAction(
        {qtTrId("str_remove_data_confirm"), kit::AlertActionStyle::Destructive, [self] {
             if (self)
                 self->removeAccountData();
         }});
    alert->addAction({qtTrId("str_logout_cancel"), kit::AlertActionStyle::Cancel, {}});
    present(alert, true);
}

// Everything of the account goes (its database closed first, its folder, its ratings); then the
// session ends as a logout ends it.
void SettingsViewController::removeAccountData() {
    SessionStore::forgetAccountData(SessionStore::account());
    performLogout();
}

// The device leaves the account first, while the session still opens the backend's door. The
// landing screen then goes beneath everything on this screen's stack and the stack returns to
// it; the session ends once that return has started. A screen outside any stack returns on the
// window's root stack, so a confirmed logout always ends the session.
void SettingsViewController::performLogout() {
    unregisterThisDevice();
    kit::NavigationController *stack = navigationController();
    if (!stack) {
        kit::Window *window = hostWindow();
        stack = window ? qobject_cast<kit::NavigationController *>(window->rootViewController())
                       : nullptr;
    }
    if (stack) {
        if (kit::ViewController *landing =
                kit::Storyboard(u"LoginFlow"_s)
                    .instantiateViewController(u"LandingViewController"_s)) {
            auto screens = stack->viewControllers();
            screens.insert(0, landing);
            stack->setViewControllers(screens, false);
            if (kit::TabBarController *tabs = tabBarController())
                tabs->setHidesBottomBarWhenPushed(true);
            stack->popToRootViewController(true);
        }
    }
    SessionStore::endSession();
}

// The request is built (with the stored session) and handed to the network at once, so it goes
// out even though this screen is gone before the answer comes; the answer only reaches the
// console.
void SettingsViewController::unregisterThisDevice() {
    if (!SessionStore::token())
        return;
    const std::optional<QString> device = kit::env().messaging->registrationToken();
    if (!device)
        return;
    provider.request(OrvaneUserApiProvider::unregisterPushNotificationsToken(*device),
                     [](const kit::net::Result &result) { Console::write(result); });
}

void SettingsViewController::applyColors() {
    if (!ui)
        return;
    QWidget *root = view();
    const auto color = [root](const QString &name) { return kit::Assets::color(name, root); };
    QPalette palette = root->palette();
    if (const auto background = color(u"OrvaneBackground"_s))
        palette.setColor(QPalette::Window, *background);
    root->setPalette(palette);

    for (QLabel *label : {ui->titleLabel, ui->notificationsLabel, ui->darkModeLabel,
                          ui->languageLabel, distanceOriginLabel.data()}) {
        QPalette text = label->palette();
        if (const auto textColor = color(u"OrvaneText"_s))
            text.setColor(QPalette::WindowText, *textColor);
        label->setPalette(text);
    }
    for (QFrame *separator : {ui->firstSeparator, ui->secondSeparator, ui->thirdSeparator,
                              distanceOriginSeparator.data()}) {
        QPalette line = separator->palette();
        if (const auto border = color(u"OrvaneBorderColor"_s))
            line.setColor(QPalette::Window, *border);
        separator->setPalette(line);
    }
    // The off track keeps control contrast on the background; the focus ring is the brand's.
    for (kit::Switch *toggle : {notificationsSwitch.data(), darkModeSwitch.data()}) {
        QPalette own = toggle->palette();
        if (const auto off = color(u"OrvaneDarkGrey"_s))
            own.setColor(QPalette::Mid, *off);
        if (const auto focus = color(u"OrvaneFocusRing"_s))
            own.setColor(QPalette::Highlight, *focus);
        toggle->setPalette(own);
        toggle->setOnTintColor(color(u"Orvane Orange"_s));
    }

    kit::setBorder(logoutButton, 1, color(u"Orvane Orange"_s));
    // Destructive: the colour of errors, border and text alike.
    kit::setBorder(removeDataButton, 1, color(u"OrvaneErrorText"_s));
    if (const auto alert = color(u"OrvaneErrorText"_s)) {
        QPalette own = removeDataButton->palette();
        own.setColor(QPalette::ButtonText, *alert);
        removeDataButton->setPalette(own);
    }
    // The border's style sheet keeps the button from taking the window's text colour on its own.
    if (const auto text = color(u"OrvaneText"_s)) {
        QPalette own = logoutButton->palette();
        own.setColor(QPalette::ButtonText, *text);
        logoutButton->setPalette(own);
    }
}
