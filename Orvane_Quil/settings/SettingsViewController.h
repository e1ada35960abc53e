#pragma once

#include "api/OrvaneUserApiProvider.h"
#include "components/MenuButtonViewController.h"

#include "kit/core/net/Provider.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>

#include <memory>

namespace kit {
class Switch;
class Window;
} // namespace kit
namespace Ui {
class SettingsViewController;
}

// The settings tab, a room of its own because it reaches the push registration, the window's
// appearance and the session's end, which no other screen touches. The notifications and the
// appearance change the running process and the backend's registration; the language is kept in
// the user defaults for later starts.
class SettingsViewController final : public MenuButtonViewController {
    Q_OBJECT

public:
    explicit SettingsViewController(QObject *parent = nullptr);
    ~SettingsViewController() override;
    Q_DISABLE_COPY_MOVE(SettingsViewController)

    kit::net::Provider<OrvaneUserApiProvider> provider{/*logging*/ true};
    QPointer<kit::Switch> notificationsSwitch;
    QPointer<kit::Switch> darkModeSwitch;
    QPointer<QPushButton> logoutButton;
    QPointer<QComboBox> languageBox;

    void toggleNotifications(bool on);
    void toggleDarkMode(bool on);
    void logout();
    void displayLogoutDialogue();

protected:
    void loadView() override;
    void viewDidLoad() override;
    void traitCollectionDidChange(const kit::TraitCollection &previous) override;
    void retranslate() override;

private:
    void performLogout();
    void unregisterThisDevice();
    void showCurrentAppearance();
    void applyColors();
    [[nodiscard]] kit::Window *hostWindow();

    std::unique_ptr<Ui::SettingsViewController> ui;
};
