#include "kit/core/Environment.h"
#include "kit/testing/ManualClock.h"
#include "kit/ui/ImageView.h"

#include <QTest>

namespace {

QImage filled(QSize size, QColor color) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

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

private:
    std::shared_ptr<kit::ManualClock> clock;
    std::unique_ptr<kit::EnvironmentOverride> scope;
};

void TestImageView::init() {
    clock = std::make_shared<kit::ManualClock>();
    scope = std::make_unique<kit::EnvironmentOverride>([this](kit::Environment &e) {
        e.clock = clock;
    });
}

void TestImageView::cleanup() {
    scope.reset();
}

void TestImageView::contentModePlacesThePicture_data() {
    QTest::addColumn<kit::ImageView::ContentMode>("mode");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRectF>("expected");
    using Mode = kit::ImageView::ContentMode;
    // The view is 200 × 100.
    QTest::newRow("aspect fit, wide view") << Mode::AspectFit << QSize(50, 50)
                                           << QRectF(50, 0, 100, 100);
    QTest::newRow("aspect fit, wide picture") << Mode::AspectFit << QSize(400, 100)
                                              << QRectF(0, 25, 200, 50);
    QTest::newRow("aspect fill") << Mode::AspectFill << QSize(50, 50) << QRectF(0, -50, 200, 200);
    QTest::newRow("scale to fill") << Mode::ScaleToFill << QSize(50, 50)
                                   << QRectF(0, 0, 200, 100);
    QTest::newRow("centre, natural size") << Mode::Center << QSize(48, 48)
                                          << QRectF(76, 26, 48, 48);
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

    view.transition(blue, 0.3);
    // The model value changes at once; what is drawn starts from the old picture.
    QCOMPARE(view.image(), blue);
    QVERIFY(view.isTransitioning());
    QCOMPARE(centreOf(view), QColor(Qt::red));

    clock->advance(kit::seconds(0.15));
    const QColor halfway = centreOf(view);
    QVERIFY2(halfway.red() > 60 && halfway.blue() > 60, qPrintable(halfway.name()));

    clock->advance(kit::seconds(0.15));
    QVERIFY(!view.isTransitioning());
    QCOMPARE(centreOf(view), QColor(Qt::blue));
    QCOMPARE(clock->pendingCount(), 0);
}

void TestImageView::zeroDurationShowsAtOnce() {
    kit::ImageView view;
    view.resize(20, 20);
    view.setContentMode(kit::ImageView::ContentMode::ScaleToFill);
    view.setImage(filled({4, 4}, Qt::red));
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
    QVERIFY(clock->pendingCount() > 0);
    view.reset();
    clock->advance(kit::seconds(1));
    QCOMPARE(clock->pendingCount(), 0);
}

QTEST_MAIN(TestImageView)
#include "tst_imageview.moc"
