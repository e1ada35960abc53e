#pragma once

#include "ContactControllerMode.h"

#include "kit/ui/ViewController.h"

#include <QPointer>

class QLabel;
class QPushButton;

// Holds the contact screen's place: shows what it was opened for and closes again.
class ContactPlaceholderViewController final : public kit::ViewController {
    Q_OBJECT
    Q_PROPERTY(ContactMode::ContactControllerMode mode READ mode WRITE setMode)

public:
    explicit ContactPlaceholderViewController(QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(ContactPlaceholderViewController)

    [[nodiscard]] ContactControllerMode mode() const { return screenMode; }
    void setMode(ContactControllerMode mode);

    // Both widgets are made in loadView and are null until then.
    QPointer<QLabel> titleLabel;
    QPointer<QPushButton> closeButton;

protected:
    void loadView() override;

private:
    // Starts as none, which gives an empty title.
    ContactControllerMode screenMode = ContactControllerMode::none;
};
