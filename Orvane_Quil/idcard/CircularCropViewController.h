#pragma once

#include "kit/ui/app/ViewController.h"

#include <QImage>

#include <functional>

class CropView;
class QPushButton;

// The circular crop step: the picture under a round window, moved and zoomed by hand or by the
// keyboard, then "Choose" hands the square under the circle to the screen that pushed it.
class CircularCropViewController final : public kit::ViewController {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CircularCropViewController)

public:
    explicit CircularCropViewController(const QImage &image, QObject *parent = nullptr);
    ~CircularCropViewController() override;

    // Called with the cropped square, or from Cancel; the receiver takes the screen away.
    std::function<void(const QImage &cropped)> didCropImage;
    std::function<void()> didCancel;

    CropView *cropView = nullptr;
    QPushButton *chooseButton = nullptr;
    QPushButton *cancelButton = nullptr;

    void chooseTapped();
    void cancelTapped();

protected:
    void loadView() override;
    void retranslate() override;
    void viewDidAppear(bool animated) override;
    void traitCollectionDidChange(const kit::TraitCollection &previous) override;

private:
    void applyColors();

    QImage picture;
    bool answered = false;
};
