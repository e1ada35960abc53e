// The digital ID card: its date and role, the photo menu, the photo's way from the camera or a
// picture file through the crop step into its file and back, and pictures that must be refused.
#include "SessionStore.h"
#include "components/Translations.h"
#include "idcard/CircularCropViewController.h"
#include "idcard/CropView.h"
#include "idcard/OrvaneIdViewController.h"
#include "idcard/PhotoButton.h"
#include "idcard/PhotoCaptureViewController.h"
#include "idcard/PhotoFile.h"
#include "shell/MainTabBarController.h"
#include "shell/SceneDelegate.h"
#include "shell/ScreenRegistry.h"

#include "kit/ui/app/Assets.h"
#include "kit/ui/app/Window.h"
#include "kit/ui/camera/module/FileCameraSource.h"
#include "kit/ui/navigation/NavigationController.h"
#include "kit/ui/presentation/AlertController.h"
#include "kit/ui/views/PictureDecoding.h"
#include "support/ConsoleCapture.h"
#include "support/JpegScans.h"
#include "support/ScreenFixture.h"

#include <QBuffer>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QToolButton>
#include <QtTest>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

// Every pixel tells where it came from: red and green are x and y (mod 256), blue their high
// bits, so any crop can be checked pixel by pixel.
QImage coordinatePicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x & 0xff, y & 0xff, ((x >> 8) << 4) | (y >> 8)));
    return image;
}

QByteArray encoded(const QImage &image, const char *format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

quint32 crc32(const QByteArray &data) {
    quint32 crc = 0xffffffffu;
    for (const char c : data) {
        crc ^= static_cast<quint8>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray bigEndian(quint32 value) {
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// A PNG whose header claims a picture of the given size; the pixel data is a few bytes only.
QByteArray pngClaiming(quint32 width, quint32 height) {
    const QByteArray header =
        "IHDR" + bigEndian(width) + bigEndian(height) + QByteArray::fromHex("0806000000");
    const QByteArray data = "IDAT" + QByteArray::fromHex("789c030000000001");
    return QByteArray::fromHex("89504e470d0a1a0a") + bigEndian(13) + header +
           bigEndian(crc32(header)) + bigEndian(8) + data + bigEndian(crc32(data)) + bigEndian(0) +
           "IEND" + bigEndian(crc32("IEND"));
}

qint64 peakMemoryKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class IdCardTest final : public QObject, public ScreenFixture {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder;
    QPointer<OrvaneIdViewController> card;
    QString pickedFile; // what the file dialog answers

    // The signed-in account's photo file.
    [[nodiscard]] static QString photoPath() {
        return PhotoFile::path(OrvaneIdViewController::photoFileName);
    }

    void openCard() {
        card = new OrvaneIdViewController;
        card->choosePictureFile = [this](QWidget *) { return pickedFile; };
        openStack(card);
        settle();
    }

    // Reopening: a new window with a new card, as the next visit.
    void reopenCard() {
        window.reset();
        openCard();
    }

    kit::AlertController *openMenu() {
        QTest::keyClick(card->imageView, Qt::Key_Space);
        settle();
        return qobject_cast<kit::AlertController *>(card->presentedViewController());
    }

    [[nodiscard]] static QStringList titles(const kit::AlertController *sheet) {
        QStringList list;
        for (const kit::AlertAction &action : sheet->actions())
            list.append(action.title);
        return list;
    }

    [[nodiscard]] CircularCropViewController *cropScreen() const {
        return qobject_cast<CircularCropViewController *>(stack->topViewController());
    }

    // Picks the file through the menu; the crop screen is on top afterwards if it was accepted.
    void pickFromLibrary(const QString &file) {
        pickedFile = file;
        kit::AlertController *sheet = openMenu();
        QVERIFY(sheet);
        QVERIFY(sheet->tapAction(qtTrId("str_idcard_photo_library")));
        settle();
        // The picture decodes on a worker and arrives through the event loop.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
        settle();
    }

    void shoot(const QString &name) {
        const QString shots = qEnvironmentVariable("ORVANE_SCREENSHOTS");
        if (shots.isEmpty())
            return;
        for (const auto style : {kit::InterfaceStyle::Light, kit::InterfaceStyle::Dark}) {
            window->setOverrideUserInterfaceStyle(style);
            settle();
            const QString suffix = style == kit::InterfaceStyle::Dark ? u"-dark"_s : u"-light"_s;
            QVERIFY(window->grab().save(shots + u'/' + name + suffix + u".png"_s));
        }
        window->setOverrideUserInterfaceStyle(kit::InterfaceStyle::Unspecified);
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(installTranslations(*QCoreApplication::instance()));
        registerScreens();
    }

    void init() {
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(folder->isValid());
        installEnvironment(
            [this](kit::Environment &e) { e.files.dataDirectory = folder->filePath(u"data"_s); });
        pickedFile.clear();
    }

    void cleanup() {
        tearDown();
        folder.reset();
    }

    // Each opening shows that day's date, in the local time zone (UTC in the tests).
    void dateIsTodays_data() {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("nextDay");
        QTest::newRow("1 March 2021") << QDateTime(QDate(2021, 3, 1), QTime(8, 0), Qt::UTC)
                                      << u"01/03/2021"_s << u"02/03/2021"_s;
        QTest::newRow("last day of a year, late")
            << QDateTime(QDate(2026, 12, 31), QTime(23, 30), Qt::UTC) << u"31/12/2026"_s
            << u"01/01/2027"_s;
    }

    void dateIsTodays() {
        QFETCH(QDateTime, start);
        QFETCH(QString, first);
        QFETCH(QString, nextDay);
        installEnvironment([&](kit::Environment &e) {
            clock = std::make_shared<kit::ManualClock>(start);
            e.clock = clock;
        });
        openCard();
        QCOMPARE(card->dateLabel->text(), first);
        settle(24 * 3600);
        reopenCard();
        QCOMPARE(card->dateLabel->text(), nextDay);
    }

    // The card is all on the device: with no network at all (every request would fail) it shows
    // the role, the date and the photo, and asks the network for nothing.
    void worksWithoutANetwork() {
        transport->autoDeliver = true;
        SessionStore::setGuestLogin(false);
        QVERIFY(PhotoFile::write(photoPath(), coordinatePicture(64, 64)));
        openCard();
        reopenCard();
        QCOMPARE(transport->requests().size(), 0);
        QCOMPARE(card->userRoleLabel->text(), u"ORVANE EMPLOYEE"_s);
        QVERIFY(!card->dateLabel->text().isEmpty());
        QVERIFY(!card->imageView->image().isNull());
    }

    void roleAndLoadEvent_data() {
        QTest::addColumn<bool>("guest");
        QTest::addColumn<QString>("role");
        QTest::newRow("visitor") << true << u"ORVANE VISITOR"_s;
        QTest::newRow("employee") << false << u"ORVANE EMPLOYEE"_s;
    }

    void roleAndLoadEvent() {
        QFETCH(bool, guest);
        QFETCH(QString, role);
        SessionStore::setGuestLogin(guest);
        openCard();
        QCOMPARE(card->userRoleLabel->text(), role);
        QCOMPARE(analytics->events, QStringList{u"OrvaneIdViewController"_s});
        // A card of its own has no bar and can be closed only when presented.
        QVERIFY(stack->isNavigationBarHidden());
        QVERIFY(card->closeButton->isHidden());
    }

    // "Remove Photo" only while a photo is shown; the photo opens the menu by click and by key.
    void photoMenuActions_data() {
        QTest::addColumn<bool>("withPhoto");
        QTest::addColumn<bool>("byClick");
        QTest::addColumn<QStringList>("expected");
        const QStringList withoutRemove{u"Take Photo"_s, u"Photo Library"_s, u"Cancel"_s};
        const QStringList withRemove{u"Take Photo"_s, u"Photo Library"_s, u"Remove Photo"_s,
                                     u"Cancel"_s};
        QTest::newRow("no photo, key") << false << false << withoutRemove;
        QTest::newRow("no photo, click") << false << true << withoutRemove;
        QTest::newRow("photo, key") << true << false << withRemove;
    }

    void photoMenuActions() {
        QFETCH(bool, withPhoto);
        QFETCH(bool, byClick);
        QFETCH(QStringList, expected);
        if (withPhoto)
            QVERIFY(PhotoFile::write(photoPath(), coordinatePicture(64, 64)));
        openCard();
        QCOMPARE(card->isShowingPhoto(), withPhoto);
        QCOMPARE(card->imageView->accessibleName(), u"ID photo, choose a new photo"_s);
        kit::AlertController *sheet = nullptr;
        if (byClick) {
            QTest::mouseClick(card->imageView, Qt::LeftButton);
            settle();
            sheet = qobject_cast<kit::AlertController *>(card->presentedViewController());
        } else {
            sheet = openMenu();
        }
        QVERIFY(sheet);
        QCOMPARE(sheet->preferredStyle(), kit::AlertControllerStyle::ActionSheet);
        QCOMPARE(titles(sheet), expected);
        for (const QString &title : expected) {
            QVERIFY(sheet->button(title));
            QCOMPARE(sheet->button(title)->accessibleName(), title);
        }
        QVERIFY(sheet->tapAction(u"Cancel"_s));
        settle();
        QVERIFY(!card->presentedViewController());
        QCOMPARE(stack->topViewController(), card.data());
        QCOMPARE(QFile::exists(photoPath()), withPhoto);
    }

    // The camera: without one a toast says so; the shutter keeps the frame shown, and only once
    // there is one; the frame goes on to the crop step.
    void takePhoto_data() {
        QTest::addColumn<bool>("hasDevice");
        QTest::addColumn<bool>("frameShown");
        QTest::newRow("no camera") << false << false;
        QTest::newRow("shutter before the first frame") << true << false;
        QTest::newRow("shutter on a frame") << true << true;
    }

    void takePhoto() {
        QFETCH(bool, hasDevice);
        QFETCH(bool, frameShown);
        camera->hasDevice = hasDevice;
        openCard();
        kit::AlertController *sheet = openMenu();
        QVERIFY(sheet);
        QVERIFY(sheet->tapAction(u"Take Photo"_s));
        settle();
        auto *capture = qobject_cast<PhotoCaptureViewController *>(card->presentedViewController());
        if (!hasDevice) {
            QVERIFY(!card->presentedViewController());
            QCOMPARE(stack->topViewController(), card.data());
            QCOMPARE(toastTexts(card), QStringList{u"No camera found"_s});
            return;
        }
        QVERIFY(toastTexts(card).isEmpty());
        QVERIFY(capture);
        QVERIFY(camera->session() && camera->session()->isRunning());
        QVERIFY(capture->previewLayer);
        const QImage frame = coordinatePicture(160, 120);
        if (frameShown)
            QVERIFY(camera->deliverFrame(frame));
        QTest::keyClick(capture->shutterButton, Qt::Key_Space);
        settle();
        if (!frameShown) {
            QCOMPARE(card->presentedViewController(), capture);
            QVERIFY(cropScreen() == nullptr);
            return;
        }
        QVERIFY(!card->presentedViewController());
        QVERIFY(cropScreen());
        QCOMPARE(cropScreen()->cropView->image(), frame);
    }

    // A picture file standing in for the camera (the desktop's --camera-image): its frames come
    // on the clock, and the shutter hands the picture on whole.
    void takePhotoWithAPictureAsCamera() {
        const QImage picture = coordinatePicture(320, 240);
        const QString path = folder->filePath(u"camera.png"_s);
        QVERIFY(picture.save(path));
        kit::EnvironmentOverride fileCamera{[&](kit::Environment &e) {
            e.camera =
                std::make_shared<kit::FileCameraSource>(path, kit::FileCameraSource::Kind::Picture);
        }};
        openCard();
        kit::AlertController *sheet = openMenu();
        QVERIFY(sheet);
        QVERIFY(sheet->tapAction(u"Take Photo"_s));
        settle();
        auto *capture = qobject_cast<PhotoCaptureViewController *>(card->presentedViewController());
        QVERIFY(capture);
        QTRY_VERIFY(!capture->captureSession->lastFrame().isNull());
        shoot(u"idcard-camera"_s);
        QVERIFY(capture->shutterButton->hasFocus());
        QTest::keyClick(capture->shutterButton, Qt::Key_Space);
        settle();
        QVERIFY(cropScreen());
        QCOMPARE(cropScreen()->cropView->image().convertToFormat(QImage::Format_RGB32), picture);
    }

    // The square under the circle, from the way a person moves and zooms it: the picture is
    // 400×300, so at zoom 1 the square is 300 wide and can move 100 pixels sideways only.
    void cropFollowsMoveAndZoom_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("as opened") << u""_s << QRect(50, 0, 300, 300);
        QTest::newRow("plus key") << u"+"_s << QRect(80, 30, 240, 240);
        QTest::newRow("plus then minus") << u"+-"_s << QRect(50, 0, 300, 300);
        QTest::newRow("minus stops at the whole side") << u"-"_s << QRect(50, 0, 300, 300);
        QTest::newRow("far left") << u"LLLLLLLLLL"_s << QRect(0, 0, 300, 300);
        QTest::newRow("far right") << u"RRRRRRRRRR"_s << QRect(100, 0, 300, 300);
        QTest::newRow("zoomed, far up") << u"+UUUUUUUUUU"_s << QRect(80, 0, 240, 240);
        QTest::newRow("zoomed, far down") << u"+DDDDDDDDDD"_s << QRect(80, 60, 240, 240);
        QTest::newRow("wheel notch") << u"w"_s << QRect(80, 30, 240, 240);
        QTest::newRow("drag right shows the left edge") << u">"_s << QRect(0, 0, 300, 300);
    }

    void cropFollowsMoveAndZoom() {
        QFETCH(QString, input);
        QFETCH(QRect, expected);
        const QImage picture = coordinatePicture(400, 300);
        QVERIFY(writeFile(folder->filePath(u"picked.png"_s), encoded(picture, "PNG")));
        openCard();
        pickFromLibrary(folder->filePath(u"picked.png"_s));
        CircularCropViewController *crop = cropScreen();
        QVERIFY(crop);
        CropView *view = crop->cropView;
        QVERIFY(view->hasFocus());
        for (const QChar c : input) {
            switch (c.unicode()) {
            case '+':
                QTest::keyClick(view, Qt::Key_Plus);
                break;
            case '-':
                QTest::keyClick(view, Qt::Key_Minus);
                break;
            case 'L':
                QTest::keyClick(view, Qt::Key_Left);
                break;
            case 'R':
                QTest::keyClick(view, Qt::Key_Right);
                break;
            case 'U':
                QTest::keyClick(view, Qt::Key_Up);
                break;
            case 'D':
                QTest::keyClick(view, Qt::Key_Down);
                break;
            case 'w': {
                const QPointF at = QRectF(view->rect()).center();
                QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(view, &wheel);
                break;
            }
            case '>': {
                QTest::mousePress(view, Qt::LeftButton, {}, QPoint(20, 100));
                QMouseEvent move(QEvent::MouseMove, QPointF(view->width() - 20, 100),
                                 view->mapToGlobal(QPointF(view->width() - 20, 100)), Qt::NoButton,
                                 Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(view, &move);
                QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(view->width() - 20, 100));
                break;
            }
            }
        }
        QCOMPARE(view->cropRect().toRect(), expected);

        QTest::keyClick(crop->chooseButton, Qt::Key_Space);
        settle();
        QCOMPARE(stack->topViewController(), card.data());
        const QImage shown = card->imageView->image();
        QCOMPARE(shown.size(), expected.size());
        QCOMPARE(shown.convertToFormat(QImage::Format_RGB32),
                 picture.copy(expected).convertToFormat(QImage::Format_RGB32));
    }

    // A picked picture reaches the crop step upright (its orientation tag applied) and no larger
    // than the crop step needs.
    void pickedPictureArrivesUprightAndSmall_data() {
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<bool>("rotated"); // stored sideways, tagged to be turned a quarter
        QTest::addColumn<QSize>("expected");
        QTest::newRow("small PNG")
            << QSize(200, 100) << QByteArray("PNG") << false << QSize(200, 100);
        QTest::newRow("large PNG")
            << QSize(3000, 1500) << QByteArray("PNG") << false << QSize(2048, 1024);
        QTest::newRow("tagged JPEG")
            << QSize(300, 200) << QByteArray("JPEG") << true << QSize(200, 300);
        QTest::newRow("tagged large JPEG")
            << QSize(4000, 2000) << QByteArray("JPEG") << true << QSize(1024, 2048);
    }

    void pickedPictureArrivesUprightAndSmall() {
        QFETCH(QSize, stored);
        QFETCH(QByteArray, format);
        QFETCH(bool, rotated);
        QFETCH(QSize, expected);
        QImage picture(stored, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QByteArray bytes = encoded(picture, format.constData());
        // An Exif segment whose orientation (6) says: turn a quarter clockwise to show.
        if (rotated)
            bytes.insert(2, QByteArray::fromHex("ffe10022457869660000"
                                                "4d4d002a00000008"
                                                "0001011200030000000100060000"
                                                "00000000"));
        const QString file = folder->filePath(u"picked"_s);
        QVERIFY(writeFile(file, bytes));
        openCard();
        pickFromLibrary(file);
        QVERIFY(cropScreen());
        QCOMPARE(cropScreen()->cropView->image().size(), expected);
    }

    // A picked picture decodes on a worker: what the window was asked to do meanwhile runs before
    // the crop step opens, however long the picture takes.
    void pickedPictureDecodesWhileTheWindowRuns() {
        const QString file = folder->filePath(u"slow.jpg"_s);
        QVERIFY(writeFile(file, JpegScans::withScans(JpegScans::progressive({1024, 1024}),
                                                     kit::maximumJpegScans)));
        openCard();
        pickedFile = file;
        kit::AlertController *sheet = openMenu();
        QVERIFY(sheet);
        QVERIFY(sheet->tapAction(qtTrId("str_idcard_photo_library")));
        bool ran = false;
        bool cropWhenTheWindowRan = false;
        QTimer::singleShot(0, card, [&] {
            ran = true;
            cropWhenTheWindowRan = cropScreen() != nullptr;
        });
        settle();
        QTRY_VERIFY(ran);
        QVERIFY(!cropWhenTheWindowRan);
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
        settle();
        QVERIFY(cropScreen());
        QCOMPARE(cropScreen()->cropView->image().size(), QSize(1024, 1024));
    }

    // Escape leaves the crop step and changes nothing.
    void cropCancelKeepsThePicture() {
        QVERIFY(writeFile(folder->filePath(u"picked.png"_s),
                          encoded(coordinatePicture(200, 200), "PNG")));
        openCard();
        pickFromLibrary(folder->filePath(u"picked.png"_s));
        QVERIFY(cropScreen());
        QTest::keyClick(cropScreen()->cropView, Qt::Key_Escape);
        settle();
        QCOMPARE(stack->topViewController(), card.data());
        QVERIFY(!card->isShowingPhoto());
        QVERIFY(!QFile::exists(photoPath()));
        QVERIFY(!analytics->events.contains(u"user updated digital id picture"_s));
    }

    // The whole life of a photo: chosen, saved as JPEG data owner-only, shown on the next visit,
    // removed with its file.
    void saveReopenRemove() {
        QVERIFY(writeFile(folder->filePath(u"picked.jpg"_s),
                          encoded(coordinatePicture(600, 400), "JPEG")));
        openCard();
        shoot(u"idcard-default"_s);
        pickFromLibrary(folder->filePath(u"picked.jpg"_s));
        QVERIFY(cropScreen());
        shoot(u"idcard-crop"_s);
        // A second press while the step is on its way out is not a second photo.
        QPushButton *choose = cropScreen()->chooseButton;
        QTest::keyClick(choose, Qt::Key_Space);
        QTest::keyClick(choose, Qt::Key_Space);
        settle();
        QVERIFY(card->isShowingPhoto());
        QCOMPARE(analytics->events.count(u"user updated digital id picture"_s), 1);

        QFile saved(photoPath());
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.peek(3) == QByteArray::fromHex("ffd8ff"));
        QCOMPARE(saved.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        for (const QString &created :
             {folder->filePath(u"data/Documents"_s), QFileInfo(photoPath()).absolutePath()})
            QCOMPARE(QFileInfo(created).permissions() &
                         (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeOther),
                     QFileDevice::Permissions());
        saved.close();

        reopenCard();
        shoot(u"idcard-photo"_s);
        QVERIFY(card->isShowingPhoto());
        QCOMPARE(card->imageView->image().size(), QSize(400, 400));
        kit::AlertController *sheet = openMenu();
        QVERIFY(sheet);
        QVERIFY(sheet->tapAction(u"Remove Photo"_s));
        settle();
        QVERIFY(!QFile::exists(photoPath()));
        QVERIFY(!card->isShowingPhoto());
        QCOMPARE(card->imageView->image(),
                 kit::Assets::image(u"userIcon"_s, QSize(96, 96)).toImage());
        reopenCard();
        QVERIFY(!card->isShowingPhoto());
    }

    // A save that does not complete leaves the previous photo as it was, byte for byte.
    void interruptedSaveKeepsTheOldPhoto() {
        QVERIFY(PhotoFile::write(photoPath(), coordinatePicture(50, 50)));
        QFile before(photoPath());
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray old = before.readAll();
        before.close();

        bool written = true;
        const QStringList console = ConsoleCapture::during([&] {
            written = PhotoFile::write(photoPath(), coordinatePicture(80, 80),
                                       [](QSaveFile &file) { file.cancelWriting(); });
        });
        QVERIFY(!written);
        QFile after(photoPath());
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), old);
        QCOMPARE(QFileInfo(photoPath()).dir().entryList(QDir::Files),
                 QStringList{u"userPhoto.png"_s});
        QVERIFY(!console.isEmpty());
    }

    // Folders of the application's data that others could read (made with the umask, as older
    // versions did) are closed before the photo goes in; a folder above them is not the
    // application's and stays as it is.
    void photoFoldersBecomeOwnerOnly() {
        const QString data = folder->filePath(u"data"_s);
        const QString photoFolder = QFileInfo(photoPath()).absolutePath();
        QVERIFY(photoFolder.startsWith(data + u'/'));
        QVERIFY(QDir().mkpath(photoFolder));
        QStringList ownFolders;
        for (QString f = photoFolder; f.size() >= data.size(); f = QFileInfo(f).absolutePath())
            ownFolders.append(f);
        QCOMPARE(ownFolders.size(), 4); // data, Documents, accounts, the account's own
        const auto userBits = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
        const auto ownerOnly =
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
        const auto readable = ownerOnly | QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                              QFileDevice::ReadOther | QFileDevice::ExeOther;
        for (const QString &f : ownFolders + QStringList{folder->path()})
            QVERIFY(QFile::setPermissions(f, readable));

        QVERIFY(PhotoFile::write(photoPath(), coordinatePicture(50, 50)));
        for (const QString &f : std::as_const(ownFolders))
            QVERIFY2((QFile::permissions(f) & ~userBits) == ownerOnly, qPrintable(f));
        QCOMPARE(QFile::permissions(folder->path()) & ~userBits, readable);
    }

    // Pictures that must not be used, stored as the photo or picked: the card keeps its default
    // picture, says why in the console, and memory stays small.
    void refusedPictures_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("sparseSize"); // > 0: an empty file of that size instead
        QTest::addColumn<QString>("reason");
        const QByteArray png = encoded(coordinatePicture(300, 300), "PNG");
        const QByteArray jpeg = encoded(coordinatePicture(300, 300), "JPEG");
        // Refused on its header, before the decoder would reserve 1.6 GB.
        QTest::newRow("20000 x 20000 PNG")
            << pngClaiming(20000, 20000) << qint64(0) << u"too many pixels"_s;
        QTest::newRow("truncated PNG")
            << png.left(png.size() / 2) << qint64(0) << u"Unable to read image data"_s;
        QTest::newRow("truncated JPEG")
            << jpeg.left(jpeg.size() / 2) << qint64(0) << u"truncated"_s;
        QTest::newRow("not a picture")
            << QByteArray("just some text\n") << qint64(0) << u"not a picture"_s;
        QTest::newRow("JPEG of more scans than an encoder writes")
            << JpegScans::withScans(JpegScans::progressive({300, 300}), kit::maximumJpegScans + 1)
            << qint64(0) << u"too many scans"_s;
        QTest::newRow("empty") << QByteArray() << qint64(0) << u"not a picture"_s;
        QTest::newRow("beyond the byte cap")
            << QByteArray() << PhotoFile::maxFileBytes + 1 << u"file too large"_s;
    }

    void refusedPictures() {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, sparseSize);
        QFETCH(QString, reason);
        const QString bad = folder->filePath(u"bad.png"_s);
        QVERIFY(writeFile(bad, bytes));
        if (sparseSize > 0)
            QVERIFY(QFile::resize(bad, sparseSize));
        QDir().mkpath(QFileInfo(photoPath()).absolutePath());
        QVERIFY(QFile::copy(bad, photoPath()));

        const qint64 peakBefore = peakMemoryKb();
        std::optional<ConsoleCapture> console(std::in_place);
        openCard();
        QVERIFY(!card->isShowingPhoto());
        QCOMPARE(card->imageView->image(),
                 kit::Assets::image(u"userIcon"_s, QSize(96, 96)).toImage());
        pickFromLibrary(bad);
        const QStringList printed = console->lines();
        console.reset();
        QVERIFY(!cropScreen());
        QVERIFY(!card->presentedViewController());
        // Once for the stored photo, once for the picked file.
        QCOMPARE(printed.filter(u"Picture not used ("_s + reason + u')').size(), 2);
        QVERIFY2(peakMemoryKb() - peakBefore < qint64(64) * 1024,
                 qPrintable(QString::number(peakMemoryKb() - peakBefore) + u" kB more"_s));
    }

    // The tab screen's card sits in the tab itself; the scene delegate's card comes in a stack of
    // its own, over the current screen, and closes again.
    void tabAndPresentedCard() {
        SessionStore::setToken(u"abc"_s);
        SceneDelegate scene;
        scene.sceneWillConnect();
        settle();
        auto *tabs = qobject_cast<MainTabBarController *>(
            scene.rootNavigationController()->topViewController());
        QVERIFY(tabs);
        auto *tabCard = qobject_cast<OrvaneIdViewController *>(tabs->viewControllers().value(2));
        QVERIFY(tabCard);
        tabs->setSelectedIndex(2);
        settle();
        QVERIFY(tabCard->closeButton->isHidden());
        // Its crop step covers the tab screen in the root stack, and leaves it again.
        tabCard->didFinishPicking(coordinatePicture(120, 120));
        settle();
        auto *crop = qobject_cast<CircularCropViewController *>(
            scene.rootNavigationController()->topViewController());
        QVERIFY(crop);
        QTest::keyClick(crop->chooseButton, Qt::Key_Space);
        settle();
        QCOMPARE(scene.rootNavigationController()->topViewController(), tabs);
        QVERIFY(tabCard->isShowingPhoto());
        QVERIFY(QFile::exists(photoPath()));

        scene.openIdCard();
        settle();
        auto *cardStack = qobject_cast<kit::NavigationController *>(
            scene.rootNavigationController()->presentedViewController());
        QVERIFY(cardStack);
        QCOMPARE(cardStack->modalPresentationStyle(),
                 kit::ModalPresentationStyle::OverCurrentContext);
        auto *presented = qobject_cast<OrvaneIdViewController *>(cardStack->topViewController());
        QVERIFY(presented);
        QVERIFY(cardStack->isNavigationBarHidden());
        QVERIFY(presented->isShowingPhoto());
        QVERIFY(!presented->closeButton->isHidden());
        QTest::keyClick(presented->closeButton, Qt::Key_Space);
        settle();
        QVERIFY(!scene.rootNavigationController()->presentedViewController());
    }
};

QTEST_MAIN(IdCardTest)
#include "tst_idcard.moc"
