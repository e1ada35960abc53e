#pragma once

#include "api/DistanceOrigin.h"
#include "api/OrvaneUserApiProvider.h"
#include "components/MenuButtonViewController.h"

#include "kit/core/net/Provider.h"

#include <QComboBox>
#include <QLabel>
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
// the user defaults for later starts, and where distances are measured from for the account.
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
    // "My position", the company's offices, and a partner's address once one was chosen.
    QPointer<QComboBox> distanceOriginBox;
    // Deletes what this device keeps for the account (ID photo, ratings, saved benefits, the
    // offline catalogue), after asking, and logs out.
    QPointer<QPushButton> removeDataButton;
    QPointer<QComboBox> languageBox;

    void toggleNotifications(bool on);
    void toggleDarkMode(bool on);
    void logout();
    void displayLogoutDialogue();
    void chooseDistanceOrigin(int index);
    void displayRemoveDataDialogue();

protected:
    void loadView() override;
    void viewDidLoad() override;
    void traitCollectionDidChange(const kit::TraitCollection &previous) override;
    void retranslate() override;

private:
    void performLogout();
    void removeAccountData();
    void unregisterThisDevice();
    void showCurrentAppearance();
    void addDistanceOriginRow();
    void showDistanceOrigin();
    void applyColors();
    [[nodiscard]] kit::Window *hostWindow();

    std::unique_ptr<Ui::SettingsViewController> ui;
    QPointer<QLabel> distanceOriginLabel;
    QPointer<QFrame> distanceOriginSeparator;
    // The places the box offers after "My position", in its order.
    QList<MeasurePlace> distanceOrigins;
};
