// The camera stack (and the QR reader) is loaded when the first session is asked for, not before:
// this executable links no camera code of its own and reaches the camera through the module, as the
// app does.
#include "kit/ui/camera/CameraModule.h"
#include "kit/ui/camera/CaptureSession.h"

#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Whether a shared object whose file name contains `name` is mapped into this process.
bool isMapped(const QByteArray &name) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

} // namespace

class CameraModuleTest final : public QObject {
    Q_OBJECT

private slots:
    void theCameraStackLoadsWithTheFirstSession() {
        QTemporaryDir folder;
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(QColor(10, 120, 200));
        const QString path = folder.filePath(u"picture.png"_qs);
        QVERIFY(picture.save(path));

        kit::ModuleCameraSource source({kit::CameraChoice::Kind::Picture, path});
        QVERIFY(!source.isLoaded());
        QVERIFY(!isMapped("libQt6Multimedia"));
        QVERIFY(!isMapped("libpulse"));
        QVERIFY(!isMapped("libZXing"));

        auto session = source.makeSession();
        QVERIFY(source.isLoaded());
        QVERIFY(isMapped("libQt6Multimedia"));
        QVERIFY(isMapped("libZXing"));

        // The module's session runs on this executable's kit: the picture arrives as a frame.
        QVERIFY(session->hasVideoDevice());
        QVERIFY(session->createInput());
        session->addInput();
        session->startRunning();
        QTRY_COMPARE(session->lastFrame().size(), picture.size());
        QCOMPARE(session->lastFrame().pixelColor(5, 5), QColor(10, 120, 200));
        session->stopRunning();
    }

    void withoutTheModuleThereIsNoCamera() {
        kit::ModuleCameraSource source({}, QCoreApplication::applicationDirPath() +
                                               u"/no-such-camera-module.so"_qs);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(u"^The camera module could not be loaded"_qs));
        auto session = source.makeSession();
        QVERIFY(!source.isLoaded());
        QVERIFY(!session->hasVideoDevice());
        QVERIFY(!session->createInput());
        // Asked once: a second session does not try again, or say so again.
        QVERIFY(!source.makeSession()->hasVideoDevice());
    }
};

QTEST_MAIN(CameraModuleTest)
#include "tst_cameramodule.moc"
