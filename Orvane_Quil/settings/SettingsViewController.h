#pragma once

#include "api/OrvaneUserApiProvider.h"
#include "components/MenuButtonViewController.h"

#include "kit/core/net/Provider.h"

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
// appearance and the session's end, which no other screen touches. It changes only the running
// process and the backend's registration; nothing chosen here is stored.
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
    // Deletes what this device keeps for the account (ID photo, ratings, saved benefits, the
    // offline catalogue), after asking, and logs out.
    QPointer<QPushButton> removeDataButton;

    void toggleNotifications(bool on);
    void toggleDarkMode(bool on);
    void logout();
    void displayLogoutDialogue();
    void displayRemoveDataDialogue();

protected:
    void loadView() override;
    void viewDidLoad() override;
    void traitCollectionDidChange(const kit::TraitCollection &previous) override;

private:
    void performLogout();
    void removeAccountData();
    void unregisterThisDevice();
    void showCurrentAppearance();
    void applyColors();
    [[nodiscard]] kit::Window *hostWindow();

    std::unique_ptr<Ui::SettingsViewController> ui;
};
