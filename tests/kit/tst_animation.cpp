#include "kit/core/Environment.h"
#include "kit/testing/ManualClock.h"
#include "kit/ui/motion/Animation.h"
#include "kit/ui/views/View.h"

#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

// View animation: model values change at once, drawing follows the clock.
class AnimationTest final : public QObject {
    Q_OBJECT

    std::shared_ptr<kit::ManualClock> clock;
    std::unique_ptr<kit::EnvironmentOverride> scope;

private slots:
    void init() {
        clock = std::make_shared<kit::ManualClock>();
        scope = std::make_unique<kit::EnvironmentOverride>(
            [this](kit::Environment &e) { e.clock = clock; });
    }
    void cleanup() { scope.reset(); }

    void alphaModelIsNewAtOnceDrawnFollowsTheClock() {
        QWidget w;
        QList<bool> finished;
        kit::animate(
            kit::seconds(0.8), kit::seconds(2.0), {kit::AnimationCurve::EaseOut},
            [&] { kit::setAlpha(&w, 0.0); }, [&](bool f) { finished.append(f); });
        QCOMPARE(kit::alpha(&w), 0.0);
        QCOMPARE(kit::presentationAlpha(&w), 1.0);
        QVERIFY(w.testAttribute(Qt::WA_TransparentForMouseEvents));

        clock->advance(kit::seconds(2.0)); // the delay holds the old picture
        QCOMPARE(kit::presentationAlpha(&w), 1.0);
        clock->advance(kit::seconds(0.4));
        const qreal halfway = kit::presentationAlpha(&w);
        QVERIFY2(halfway > 0.0 && halfway < 0.5, qPrintable(QString::number(halfway)));
        clock->advance(kit::seconds(0.4) - kit::Duration(1));
        QVERIFY(finished.isEmpty());
        clock->advance(kit::Duration(1));
        QCOMPARE(finished, QList<bool>{true});
        QCOMPARE(kit::presentationAlpha(&w), 0.0);
        clock->advance(kit::seconds(5));
        QCOMPARE(finished.size(), 1);
    }

    void curvesShapeTheDrawnValue_data() {
        QTest::addColumn<kit::AnimationCurve>("curve");
        QTest::addColumn<qreal>("low");
        QTest::addColumn<qreal>("high");
        // Drawn alpha a quarter of the way through a fade from 1 to 0.
        QTest::newRow("linear") << kit::AnimationCurve::Linear << 0.74 << 0.76;
        QTest::newRow("ease out moves fast first") << kit::AnimationCurve::EaseOut << 0.0 << 0.7;
        QTest::newRow("ease in moves slowly first") << kit::AnimationCurve::EaseIn << 0.9 << 1.0;
    }
    void curvesShapeTheDrawnValue() {
        QFETCH(kit::AnimationCurve, curve);
        QFETCH(qreal, low);
        QFETCH(qreal, high);
        QWidget w;
        kit::animate(kit::Duration(1000), kit::Duration(0), {curve}, [&] { kit::setAlpha(&w, 0); });
        clock->advance(kit::Duration(250));
        const qreal drawn = kit::presentationAlpha(&w);
        QVERIFY2(drawn >= low && drawn <= high, qPrintable(QString::number(drawn)));
    }

    void laterChangeWinsOverARunningAnimation() {
        QWidget w;
        kit::animate(kit::seconds(1.0), [&] { kit::setAlpha(&w, 0.0); });
        clock->advance(kit::seconds(0.5));
        kit::setAlpha(&w, 1.0); // outside any animation: drawn at once
        QCOMPARE(kit::presentationAlpha(&w), 1.0);
        clock->advance(kit::seconds(0.6));
        QCOMPARE(kit::presentationAlpha(&w), 1.0);
        QCOMPARE(kit::alpha(&w), 1.0);
        QVERIFY(!w.testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    void frameAnimatesLikeAlpha() {
        QWidget parent;
        auto *child = new QWidget(&parent);
        kit::setFrame(child, QRect(0, 0, 100, 100));
        bool done = false;
        kit::animate(
            kit::seconds(1.0), [&] { kit::setFrame(child, QRect(200, 0, 100, 100)); },
            [&](bool) { done = true; });
        QCOMPARE(kit::frame(child), QRect(200, 0, 100, 100));
        QCOMPARE(child->x(), 0);
        clock->advance(kit::seconds(0.5));
        QVERIFY(child->x() > 0 && child->x() < 200);
        clock->advance(kit::seconds(0.5));
        QVERIFY(done);
        QCOMPARE(child->geometry(), QRect(200, 0, 100, 100));
    }

    void zeroDurationStillCompletesFromTheClock() {
        QWidget w;
        int calls = 0;
        kit::animate(
            kit::Duration(0), [&] { kit::setAlpha(&w, 0.5); }, [&](bool) { ++calls; });
        QCOMPARE(calls, 0);
        clock->advance(kit::Duration(0));
        QCOMPARE(calls, 1);
        QCOMPARE(kit::presentationAlpha(&w), 0.5);
    }

    void crossDissolveFadesTheOldPictureOut() {
        QWidget host;
        host.resize(100, 40);
        auto *label = new QLabel(u"before"_s, &host);
        host.show();
        bool done = false;
        kit::transition(
            &host, kit::seconds(0.3), [&] { label->setText(u"after"_s); },
            [&](bool) { done = true; });
        QCOMPARE(label->text(), u"after"_s);
        const auto snapshots = host.findChildren<QLabel *>();
        QCOMPARE(snapshots.size(), 2); // the label and the picture of the old state above it
        clock->advance(kit::seconds(0.15));
        QVERIFY(kit::presentationAlpha(snapshots.last()) < 1.0);
        clock->advance(kit::seconds(0.15));
        QVERIFY(done);
        QTRY_COMPARE(host.findChildren<QLabel *>().size(), 1);
    }

    // What is drawn: the text keeps its own colour, the border is as wide as last set and, having
    // no colour of its own any more, black as a layer's border is, the corners are rounded, and
    // a border taken away leaves none of the earlier ones behind.
    void decorationKeepsOtherStyleRules() {
        QLabel label;
        label.resize(60, 30);
        label.setStyleSheet(u"QLabel { color: red; background: white; }"_s);
        kit::setBorder(&label, 1.0, QColor(255, 128, 0));
        kit::setCornerRadius(&label, 6);
        kit::setBorder(&label, 2.0, std::nullopt);
        QCOMPARE(kit::borderWidth(&label), 2.0);
        QCOMPARE(kit::borderColor(&label), std::nullopt);
        label.ensurePolished();
        QCOMPARE(label.palette().color(QPalette::WindowText), QColor(Qt::red));
        const QImage drawn = label.grab().toImage();
        const int middle = drawn.height() / 2;
        QCOMPARE(drawn.pixelColor(0, middle), QColor(Qt::black));
        QCOMPARE(drawn.pixelColor(1, middle), QColor(Qt::black));
        QCOMPARE(drawn.pixelColor(2, middle), QColor(Qt::white));
        QVERIFY(drawn.pixelColor(0, 0) != QColor(Qt::black)); // outside the rounded corner
        // Each change replaces the earlier decoration instead of adding to it: without a border
        // none of the earlier ones is left.
        kit::setBorder(&label, 0.0, std::nullopt);
        QCOMPARE(label.grab().toImage().pixelColor(0, middle), QColor(Qt::white));
        QCOMPARE(label.palette().color(QPalette::WindowText), QColor(Qt::red));
    }
};

QTEST_MAIN(AnimationTest)
#include "tst_animation.moc"
