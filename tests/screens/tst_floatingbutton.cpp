// The floating button: its resting places, the drag and the glide to the nearest one, and its
// layer, which stays above the window's screens and lets every other click through.
#include "components/FloatingButtonController.h"
#include "components/Translations.h"

#include "kit/core/Environment.h"
#include "kit/testing/ManualClock.h"
#include "kit/ui/app/Window.h"
#include "kit/ui/navigation/NavigationController.h"
#include "kit/ui/views/View.h"

#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A screen that is one big button, to see which clicks reach the screens beneath.
class ButtonScreen final : public kit::ViewController {
public:
    QPushButton *button = nullptr;
    int clicks = 0;

protected:
    void loadView() override {
        button = new QPushButton(u"beneath"_s);
        connect(button, &QPushButton::clicked, this, [this] { ++clicks; });
        setView(button);
    }
};

QPointF center(const QRect &frame) {
    return QRectF(frame).center();
}
// Widgets sit on whole points: a socket at half a point is reached to within that half point.
bool atSocket(const QRect &frame, QPointF socket) {
    const QPointF c = center(frame);
    return qAbs(c.x() - socket.x()) <= 0.5 && qAbs(c.y() - socket.y()) <= 0.5;
}
// The button's exact middle (QRect::center() rounds down by half a point).
QPoint middle(const QWidget *widget) {
    return {widget->width() / 2, widget->height() / 2};
}

} // namespace

class FloatingButtonTest final : public QObject {
    Q_OBJECT

    std::shared_ptr<kit::ManualClock> clock;
    std::unique_ptr<kit::EnvironmentOverride> scope;
    std::unique_ptr<kit::Window> window;
    ButtonScreen *screen = nullptr;
    std::unique_ptr<FloatingButtonController> floating;

    void open(QSize size) {
        window = std::make_unique<kit::Window>();
        window->resize(size);
        screen = new ButtonScreen;
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        floating = std::make_unique<FloatingButtonController>(window.get());
        // The button of the examples: 80 by 30 points.
        floating->button()->resize(80, 30);
        floating->snapButtonToSocket();
    }

    void click(QPoint point) {
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, point);
    }

    // Drags the button by its middle through the given steps (in window coordinates).
    void drag(const QList<QPoint> &steps) {
        QPushButton *button = floating->button();
        const QPoint grip = middle(button);
        QTest::mousePress(button, Qt::LeftButton, {}, grip);
        QPoint at = button->mapTo(window.get(), grip);
        for (const QPoint &step : steps) {
            QTest::mouseMove(button, button->mapFrom(window.get(), step));
            at = step;
        }
        QTest::mouseRelease(button, Qt::LeftButton, {}, button->mapFrom(window.get(), at));
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(installTranslations(*qApp));
    }

    void init() {
        clock = std::make_shared<kit::ManualClock>();
        scope = std::make_unique<kit::EnvironmentOverride>([&](kit::Environment &e) {
            e.clock = clock;
            e.notificationCenter = std::make_shared<kit::NotificationCenter>();
        });
    }

    void cleanup() {
        floating.reset();
        window.reset();
        scope.reset();
    }

    void socketsKeepFourPointsFromTheEdges() {
        open({375, 812});
        const QList<QPointF> expected{{44, 19}, {44, 793}, {331, 19}, {331, 793}, {187.5, 406}};
        QCOMPARE(floating->sockets(), expected);
    }

    void theButtonStartsAtASocket() {
        open({375, 812});
        QPushButton *button = floating->button();
        QCOMPARE(button->text(), u"Floating"_s);
        QCOMPARE(button->accessibleName(), u"Floating"_s);
        // From (10, 10) to the nearest place: top left.
        QCOMPARE(center(button->geometry()), QPointF(44, 19));
        QVERIFY(button->isVisible());
    }

    // Each row drags the button from the top-left socket to a point and lets go.
    void releaseGlidesToTheNearestSocket_data() {
        QTest::addColumn<QSize>("windowSize");
        QTest::addColumn<QPoint>("dropAt");
        QTest::addColumn<QPointF>("socket");
        QTest::newRow("near the bottom right")
            << QSize(375, 812) << QPoint(300, 700) << QPointF(331, 793);
        QTest::newRow("near the centre")
            << QSize(375, 812) << QPoint(170, 380) << QPointF(187.5, 406);
        QTest::newRow("near the bottom left")
            << QSize(375, 812) << QPoint(60, 640) << QPointF(44, 793);
        QTest::newRow("beyond the top right")
            << QSize(375, 812) << QPoint(370, 2) << QPointF(331, 19);
        // Exactly halfway between the two top sockets: the earlier one in the list wins.
        QTest::newRow("tie between top left and top right")
            << QSize(376, 812) << QPoint(188, 19) << QPointF(44, 19);
    }
    void releaseGlidesToTheNearestSocket() {
        QFETCH(QSize, windowSize);
        QFETCH(QPoint, dropAt);
        QFETCH(QPointF, socket);
        open(windowSize);
        QPushButton *button = floating->button();
        drag({QPoint(80, 40), dropAt});
        // Where the finger let go it stays drawn, and glides from there over 0.3 s.
        QCOMPARE(center(button->geometry()), QPointF(dropAt));
        QVERIFY(atSocket(kit::frame(button), socket));
        clock->advance(kit::seconds(0.15));
        QVERIFY(center(button->geometry()) != QPointF(dropAt));
        QVERIFY(!atSocket(button->geometry(), socket));
        clock->advance(kit::seconds(0.15));
        QVERIFY(atSocket(button->geometry(), socket));
    }

    // Every step moves the button by the finger's movement since the last step.
    void theButtonFollowsTheFinger() {
        open({375, 812});
        QPushButton *button = floating->button();
        const QPoint start = button->geometry().topLeft();
        const QPoint grip = middle(button);
        QTest::mousePress(button, Qt::LeftButton, {}, grip);
        QTest::mouseMove(button, grip + QPoint(50, 30));
        QCOMPARE(button->geometry().topLeft(), start + QPoint(50, 30));
        // The button has moved under the finger: the finger is back on its grip point.
        QTest::mouseMove(button, grip + QPoint(20, -10));
        QCOMPARE(button->geometry().topLeft(), start + QPoint(70, 20));
        QTest::mouseRelease(button, Qt::LeftButton, {}, grip);
        clock->advance(kit::seconds(0.3));
        QCOMPARE(center(button->geometry()), QPointF(44, 19));
    }

    void clicksOutsideTheButtonReachTheScreenBeneath() {
        open({375, 812});
        QPushButton *button = floating->button();
        const QPoint onButton = button->mapTo(window.get(), middle(button));
        click(onButton);
        QCOMPARE(screen->clicks, 0);
        click(QPoint(200, 400));
        QCOMPARE(screen->clicks, 1);
        // Right beside the button's edge is the screen's again.
        click(button->mapTo(window.get(), QPoint(button->width() + 1, 10)));
        QCOMPARE(screen->clicks, 2);
    }

    void theLayerStaysAboveWindowWideChanges() {
        open({375, 812});
        QPushButton *button = floating->button();
        const QPoint onButton = button->mapTo(window.get(), middle(button));

        // A full-screen presentation over the root screen...
        auto *cover = new ButtonScreen;
        screen->present(cover, false);
        QCOMPARE(window->childAt(onButton), button);
        click(QPoint(200, 400));
        QCOMPARE(cover->clicks, 1);

        // ...a new root screen...
        auto *next = new ButtonScreen;
        window->setRootViewController(new kit::NavigationController(next));
        QCOMPARE(window->childAt(onButton), button);

        // ...and anything that raises itself later.
        auto *raised = new QWidget(window.get());
        raised->setGeometry(window->rect());
        raised->show();
        raised->raise();
        QCOMPARE(window->childAt(onButton), button);
        QCOMPARE(window->children().last(), floating->window());
    }
};

QTEST_MAIN(FloatingButtonTest)
#include "tst_floatingbutton.moc"
