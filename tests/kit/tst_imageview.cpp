/*
 * Checks ImageView and picture decoding: where each content mode places a picture in a 200 × 100
 * view, and the cross-dissolve that transition() runs on the environment clock. It also covers the
 * default image, and the clock being left with nothing pending after a view is destroyed mid-fade.
 * Further tests cover decodePicture refusing JPEGs by their scan count and refusing pictures too
 * large to read at the requested bounds. init installs a fresh ManualClock for every test. Helpers
 * make solid images, encode them through a QBuffer, and render a view to read its centre pixel.
 */
#include "kit/core/Environment.h"
#include "kit/testing/ManualClock.h"
#include "kit/ui/views/ImageView.h"
#include "kit/ui/views/PictureDecoding.h"
#include "support/JpegScans.h"

#include <QBuffer>
#include <QTest>

namespace {

QImage filled(QSize size, QColor color) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// The format name goes to Qt's image writer, and the bytes stay in memory.
QByteArray encoded(const QImage &image, const char *format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// An Exif segment whose orientation (6) says: turn a quarter clockwise to show.
QByteArray turnedAQuarter(QByteArray jpeg) {
    // Inserted at offset 2, right after the JPEG start marker, where an Exif segment belongs.
    return jpeg.insert(2, QByteArray::fromHex("ffe10022457869660000"
                                              "4d4d002a00000008"
                                              "0001011200030000000100060000"
                                              "00000000"));
}

// Rendered onto white, so any part the view leaves undrawn reads as white.
QColor centreOf(kit::ImageView &view) {
    QImage canvas(view.size(), QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    view.render(&canvas);
    return canvas.pixelColor(view.width() / 2, view.height() / 2);
}

} // namespace

// The image view: where a picture is drawn for each content mode, and the cross-dissolve.
class TestImageView final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void contentModePlacesThePicture_data();
    void contentModePlacesThePicture();
    void crossDissolveFollowsTheClock();
    void zeroDurationShowsAtOnce();
    void defaultImageShowsUntilThereIsAnImage();
    void viewDestroyedMidTransitionLeavesNothingScheduled();
    void scanCountDecidesBeforeDecoding_data();
    void scanCountDecidesBeforeDecoding();
    void pictureIsReadAtTheSizeShown_data();
    void pictureIsReadAtTheSizeShown();

private:
    std::shared_ptr<kit::ManualClock> clock;
    std::unique_ptr<kit::EnvironmentOverride> scope;
};

// The override's lambda reads the member, so the clock must exist before any view is made.
void TestImageView::init() {
    clock = std::make_shared<kit::ManualClock>();
    scope = std::make_unique<kit::EnvironmentOverride>(
        [this](kit::Environment &e) { e.clock = clock; });
}

// Only the override is removed. The clock stays until the next init replaces it.
void TestImageView::cleanup() {
    scope.reset();
}

void TestImageView::contentModePlacesThePicture_data() {
    QTest::addColumn<kit::ImageView::ContentMode>("mode");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRectF>("expected");
    using Mode = kit::ImageView::ContentMode;
    // The view is 200 × 100.
    QTest::newRow("aspect fit, wide view")
        << Mode::AspectFit << QSize(50, 50) << QRectF(50, 0, 100, 100);
    QTest::newRow("aspect fit, wide picture")
        << Mode::AspectFit << QSize(400, 100) << QRectF(0, 25, 200, 50);
    QTest::newRow("aspect fill") << Mode::AspectFill << QSize(50, 50) << QRectF(0, -50, 200, 200);
    QTest::newRow("scale to fill") << Mode::ScaleToFill << QSize(50, 50) << QRectF(0, 0, 200, 100);
    QTest::newRow("centre, natural size")
        << Mode::Center << QSize(48, 48) << QRectF(76, 26, 48, 48);
}

void TestImageView::contentModePlacesThePicture() {
    QFETCH(kit::ImageView::ContentMode, mode);
    QFETCH(QSize, picture);
    QFETCH(QRectF, expected);
    kit::ImageView view;
    view.resize(200, 100);
    view.setContentMode(mode);
    QCOMPARE(view.targetRect(picture), expected);
}

void TestImageView::crossDissolveFollowsTheClock() {
    kit::ImageView view;
    view.resize(20, 20);
    view.setContentMode(kit::ImageView::ContentMode::ScaleToFill);
    view.setImage(filled({4, 4}, Qt::red));
    const QImage blue = filled({4, 4}, Qt::blue);

    // A 0.3-second fade. image() already returns the new picture while the drawing starts from
    // red.
    view.transition(blue, 0.3);
    // The model value changes at once; what is drawn starts from the old picture.
    QCOMPARE(view.image(), blue);
    QVERIFY(view.isTransitioning());
    QCOMPARE(centreOf(view), QColor(Qt::red));

    clock->advance(kit::seconds(0.15));
    const QColor halfway = centreOf(view);
    // Halfway through, both colours show. The bound is loose so that the easing curve does not
    // matter.
    QVERIFY2(halfway.red() > 60 && halfway.blue() > 60, qPrintable(halfway.name()));

    clock->advance(kit::seconds(0.15));
    QVERIFY(!view.isTransitioning());
    QCOMPARE(centreOf(view), QColor(Qt::blue));
    // When the fade ends, nothing is left scheduled on the clock.
    QCOMPARE(clock->pendingCount(), 0);
}

void TestImageView::zeroDurationShowsAtOnce() {
    kit::ImageView view;
    view.resize(20, 20);
    view.setContentMode(kit::ImageView::ContentMode::ScaleToFill);
    view.setImage(filled({4, 4}, Qt::red));
    // A zero duration draws the new picture at once and schedules nothing.
    view.transition(filled({4, 4}, Qt::green), 0);
    QVERIFY(!view.isTransitioning());
    QCOMPARE(centreOf(view), QColor(Qt::green));
    QCOMPARE(clock->pendingCount(), 0);
}

void TestImageView::defaultImageShowsUntilThereIsAnImage() {
    kit::ImageView view;
    view.resize(20, 20);
    view.setContentMode(kit::ImageView::ContentMode::ScaleToFill);
    view.setDefaultImage(filled({4, 4}, Qt::gray));
    QVERIFY(view.image().isNull());
    QCOMPARE(centreOf(view), QColor(Qt::gray));
    // A fade starts from the default picture.
    view.transition(filled({4, 4}, Qt::blue), 0.3);
    QCOMPARE(centreOf(view), QColor(Qt::gray));
}

void TestImageView::viewDestroyedMidTransitionLeavesNothingScheduled() {
    auto view = std::make_unique<kit::ImageView>();
    view->transition(filled({4, 4}, Qt::blue), 0.3);
    // The running fade has scheduled work. Once the view is destroyed, advancing the clock must
    // leave nothing pending.
    QVERIFY(clock->pendingCount() > 0);
    view.reset();
    clock->advance(kit::seconds(1));
    QCOMPARE(clock->pendingCount(), 0);
}

// A JPEG of more scans than an encoder writes is refused on its outline, however it hides them;
// one that an encoder could have written decodes, whatever its bytes look like.
void TestImageView::scanCountDecidesBeforeDecoding_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("refusal"); // empty: decodes
    const QByteArray progressive = JpegScans::progressive({64, 48});
    // Confirms the generated JPEG really has several scans, so rewriting its count is meaningful.
    QVERIFY(JpegScans::scanCount(progressive) > 5);
    QTest::newRow("progressive, as written") << progressive << QString();
    QTest::newRow("baseline") << encoded(filled({64, 48}, Qt::darkGreen), "JPEG") << QString();
    QTest::newRow("scans up to the limit")
        << JpegScans::withScans(progressive, kit::maximumJpegScans) << QString();
    QTest::newRow("one scan more")
        << JpegScans::withScans(progressive, kit::maximumJpegScans + 1) << u"too many scans"_qs;
    QTest::newRow("ten thousand scans")
        << JpegScans::withScans(progressive, 10'000) << u"too many scans"_qs;
    // Bytes placed between scans must not hide them from the count.
    QTest::newRow("stray bytes before each scan")
        << JpegScans::withScans(progressive, kit::maximumJpegScans + 1, "\x12\x34\x56")
        << u"too many scans"_qs;
    // Scan markers inside another segment are its data, not scans.
    QByteArray comment = QByteArrayLiteral("\xff\xfe");
    const QByteArray markers = QByteArrayLiteral("\xff\xda").repeated(500);
    // The segment length is big-endian and counts its own two bytes: 500 × 2 + 2 = 1002, stored as
    // 0x03 then 0xEA.
    comment += char((markers.size() + 2) >> 8);
    comment += char((markers.size() + 2) & 0xff);
    QTest::newRow("scan markers in a comment")
        << QByteArray(progressive).insert(2, comment + markers) << QString();
}

void TestImageView::scanCountDecidesBeforeDecoding() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, refusal);
    // Default reading options. An empty refusal means the picture was decoded.
    const kit::DecodedPicture decoded = kit::decodePicture(bytes, {});
    QCOMPARE(decoded.refusal, refusal);
    QCOMPARE(decoded.image.isNull(), !refusal.isEmpty());
    if (refusal.isEmpty())
        QCOMPARE(decoded.image.size(), QSize(64, 48));
}

// Read down to fit or to cover the bounds, upright, never enlarged; what would still cost more
// than the budget is refused.
void TestImageView::pictureIsReadAtTheSizeShown_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("bounds");
    QTest::addColumn<bool>("cover");
    QTest::addColumn<QSize>("expected"); // invalid: refused
    const QByteArray wide = encoded(filled({400, 200}, Qt::red), "PNG");
    const QByteArray wideJpeg = encoded(filled({400, 200}, Qt::red), "JPEG");
    // 400 × 200 fitted into 100 × 100 is halved to 100 × 50. Covering needs the height to reach
    // 100, which gives 200 × 100.
    QTest::newRow("fit") << wide << QSize(100, 100) << false << QSize(100, 50);
    QTest::newRow("cover") << wide << QSize(100, 100) << true << QSize(200, 100);
    QTest::newRow("JPEG, fit") << wideJpeg << QSize(100, 100) << false << QSize(100, 50);
    // Bounds larger than the picture do not enlarge it. Invalid bounds read it at its own size.
    QTest::newRow("smaller than shown") << wide << QSize(800, 800) << false << QSize(400, 200);
    QTest::newRow("own size") << wide << QSize() << false << QSize(400, 200);
    // Stored wide, shown tall: the bounds are for the picture as shown.
    QTest::newRow("turned a quarter")
        << turnedAQuarter(wideJpeg) << QSize(100, 50) << false << QSize(25, 50);
    const QByteArray huge = encoded(filled({4096, 4096}, Qt::blue), "PNG");
    QTest::newRow("large, read small") << huge << QSize(96, 96) << false << QSize(96, 96);
    // At its own size, the 4096 × 4096 picture costs more than the budget, so it is refused.
    QTest::newRow("large, at its own size") << huge << QSize() << false << QSize();
    QTest::newRow("large, for bounds beyond the budget")
        << huge << QSize(5000, 5000) << false << QSize();
}

void TestImageView::pictureIsReadAtTheSizeShown() {
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, bounds);
    QFETCH(bool, cover);
    QFETCH(QSize, expected);
    kit::PictureReading how;
    how.bounds = bounds;
    how.fit = cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio;
    const kit::DecodedPicture decoded = kit::decodePicture(bytes, how);
    if (!expected.isValid()) {
        QVERIFY(decoded.image.isNull());
        QCOMPARE(decoded.refusal, u"too large to show"_qs);
        return;
    }
    QCOMPARE(decoded.image.size(), expected);
}

QTEST_MAIN(TestImageView)
#include "tst_imageview.moc"
