#pragma once

#include "kit/ui/app/ViewController.h"

#include <QDate>
#include <QImage>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class CircularCropViewController;
class PhotoButton;
class QLabel;
class QToolButton;

// The digital ID card shown at a partner's till: the holder's round photo, role and today's date.
// The photo comes from the camera or a picture file, is cropped to a circle and kept in one file
// that the card shows again each time it opens.
class OrvaneIdViewController final : public kit::ViewController {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OrvaneIdViewController)

public:
    enum class SourceType { Camera, PhotoLibrary };

    static inline const QString photoFileName = QStringLiteral("userPhoto.png");
    // Pictures larger than this are scaled down as they are read, before the crop step.
    static constexpr int maxPickedSide = 2048;

    explicit OrvaneIdViewController(QObject *parent = nullptr);
    ~OrvaneIdViewController() override;

    // Outlets.
    QLabel *userRoleLabel = nullptr;
    PhotoButton *imageView = nullptr;
    QToolButton *closeButton = nullptr;
    QLabel *dateLabel = nullptr;

    // Asks for a picture file; an empty answer means the user cancelled. The platform's file
    // dialog unless replaced.
    std::function<QString(QWidget *parent)> choosePictureFile;

    void imageViewTapped();
    void showAlert();
    void closeButtonTapped();
    void getImage(SourceType sourceType);
    bool saveImage(const QImage &image);
    [[nodiscard]] std::optional<QImage> getSavedImage(const QString &name) const;
    void removeSavedImage(const QString &name);

    // A picture arrived from the camera or the library: on to the crop step.
    void didFinishPicking(const QImage &image);
    void didCropImage(const QImage &image);

    // Whether a photo, rather than the default picture, is shown.
    [[nodiscard]] bool isShowingPhoto() const;

protected:
    void loadView() override;
    void retranslate() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void traitCollectionDidChange(const kit::TraitCollection &previous) override;

private:
    QDate shownDate; // the day on the card, written again when the language changes
    void styleOutlets();
    void showDefaultPicture();
    void openCamera();
    void openLibrary();

    QImage defaultPicture;
    QPointer<CircularCropViewController> cropScreen;
};
