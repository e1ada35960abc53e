#pragma once

#include "LoginFlowController.h"

#include <QPointer>

#include <memory>

class QLabel;
class QPushButton;
namespace Ui {
class LandingViewController;
}

// The root of the sign-in flow: sign in as an employee, or enter as a visitor with a QR code.
class LandingViewController final : public LoginFlowController {
    Q_OBJECT

public:
    explicit LandingViewController(QObject *parent = nullptr);
    ~LandingViewController() override;

    QPointer<QPushButton> loginAsEmployeeButton;
    QPointer<QPushButton> loginAsVisitorButton;
    // What was wrong with the configuration files that were left out; absent when nothing was.
    QPointer<QLabel> configurationNotice;

    void loginAsEmployee();
    void loginAsVisitor();

protected:
    void loadView() override;
    void retranslate() override;
    void viewDidLoad() override;
    void traitCollectionDidChange(const kit::TraitCollection &previous) override;

private:
    void applyColors();
    std::unique_ptr<Ui::LandingViewController> ui;
};
