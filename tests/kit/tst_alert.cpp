#include "kit/core/Environment.h"
#include "kit/testing/ManualClock.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Window.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

// Alerts and action sheets: their choices, how choosing works, keyboard use.
class AlertTest final : public QObject {
    Q_OBJECT

    std::shared_ptr<kit::ManualClock> clock;
    std::unique_ptr<kit::EnvironmentOverride> scope;
    std::unique_ptr<kit::Window> window;
    kit::ViewController *screen = nullptr;
    QStringList chosen;

    kit::AlertController *logoutAlert(kit::AlertControllerStyle style) {
        auto *alert = new kit::AlertController(QString(), u"Are you sure you want to logout"_s,
                                               style);
        alert->addAction({u"OK"_s, kit::AlertActionStyle::Default, [this] { chosen << u"OK"_s; }});
        alert->addAction(
            {u"Cancel"_s, kit::AlertActionStyle::Cancel, [this] { chosen << u"Cancel"_s; }});
        alert->addAction(
            {u"Delete"_s, kit::AlertActionStyle::Destructive, [this] { chosen << u"Delete"_s; }});
        return alert;
    }

private slots:
    void init() {
        clock = std::make_shared<kit::ManualClock>();
        scope = std::make_unique<kit::EnvironmentOverride>(
            [this](kit::Environment &e) { e.clock = clock; });
        window = std::make_unique<kit::Window>();
        screen = new kit::ViewController;
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        chosen.clear();
    }
    void cleanup() {
        window.reset();
        scope.reset();
    }

    void choosingDismissesThenRunsTheHandler() {
        QPointer<kit::AlertController> alert = logoutAlert(kit::AlertControllerStyle::Alert);
        screen->present(alert, true);
        clock->advance(kit::seconds(1));
        QCOMPARE(alert->actions().size(), 3);
        QCOMPARE(alert->actions().at(2).style, kit::AlertActionStyle::Destructive);

        QVERIFY(alert->tapAction(u"OK"_s));
        QVERIFY(alert->isBeingDismissed());
        QVERIFY(chosen.isEmpty()); // the handler waits until the alert is gone
        QVERIFY(!alert->tapAction(u"Cancel"_s));
        clock->advance(kit::seconds(1));
        QCOMPARE(chosen, QStringList{u"OK"_s});
        QCOMPARE(screen->presentedViewController(), nullptr);
        QTRY_VERIFY(alert.isNull());
    }

    void unknownActionIsRefused() {
        auto *alert = logoutAlert(kit::AlertControllerStyle::Alert);
        screen->present(alert, false);
        QVERIFY(!alert->tapAction(u"Maybe"_s));
        QCOMPARE(screen->presentedViewController(), alert);
    }

    void keyboardChoosesAndCancels_data() {
        QTest::addColumn<kit::AlertControllerStyle>("style");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("alert, Enter") << kit::AlertControllerStyle::Alert << int(Qt::Key_Return)
                                      << u"OK"_s;
        QTest::newRow("alert, Escape") << kit::AlertControllerStyle::Alert << int(Qt::Key_Escape)
                                       << u"Cancel"_s;
        QTest::newRow("sheet, Escape")
            << kit::AlertControllerStyle::ActionSheet << int(Qt::Key_Escape) << u"Cancel"_s;
    }
    void keyboardChoosesAndCancels() {
        QFETCH(kit::AlertControllerStyle, style);
        QFETCH(int, key);
        QFETCH(QString, expected);
        auto *alert = logoutAlert(style);
        screen->present(alert, false);
        QWidget *focused = window->focusWidget();
        QVERIFY(focused);
        QCOMPARE(focused, alert->button(u"OK"_s));
        QTest::keyClick(focused, Qt::Key(key));
        clock->advance(kit::seconds(1));
        QCOMPARE(chosen, QStringList{expected});
    }

    void tabCyclesThroughTheChoicesOnly() {
        auto *alert = logoutAlert(kit::AlertControllerStyle::Alert);
        screen->present(alert, false);
        QSet<QWidget *> visited;
        for (int i = 0; i < 6; ++i) {
            QWidget *focused = window->focusWidget();
            QVERIFY(alert->view()->isAncestorOf(focused));
            visited.insert(focused);
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        QCOMPARE(visited.size(), 3);
    }

    void cardIsDescribedForScreenReaders() {
        auto *alert = new kit::AlertController(u"Session"_s, u"Please login again"_s,
                                               kit::AlertControllerStyle::Alert);
        alert->addAction({u"OK"_s, kit::AlertActionStyle::Default, {}});
        screen->present(alert, false);
        QWidget *card = alert->view()->findChild<QWidget *>(u"alertCard"_s);
        QVERIFY(card);
        QCOMPARE(card->accessibleName(), u"Session"_s);
        QCOMPARE(card->accessibleDescription(), u"Please login again"_s);
        QCOMPARE(alert->button(u"OK"_s)->accessibleName(), u"OK"_s);
        // Centred card for an alert.
        const QRect box = card->geometry();
        QVERIFY(qAbs(box.center().x() - window->width() / 2) <= 1);
        QVERIFY(qAbs(box.center().y() - window->height() / 2) <= 1);
    }

    // The card takes the window's appearance, whether the alert arrives in a dark window or the
    // appearance changes while it is shown, and its text stays readable on it.
    void cardFollowsTheWindowsAppearance_data() {
        QTest::addColumn<int>("presentedIn");
        QTest::addColumn<int>("changedTo");
        const int light = int(kit::InterfaceStyle::Light);
        const int dark = int(kit::InterfaceStyle::Dark);
        QTest::newRow("dark window") << dark << dark;
        QTest::newRow("light, then dark") << light << dark;
        QTest::newRow("dark, then light") << dark << light;
    }

    void cardFollowsTheWindowsAppearance() {
        QFETCH(int, presentedIn);
        QFETCH(int, changedTo);
        window->setOverrideUserInterfaceStyle(kit::InterfaceStyle(presentedIn));
        auto *alert = logoutAlert(kit::AlertControllerStyle::Alert);
        screen->present(alert, false);
        window->setOverrideUserInterfaceStyle(kit::InterfaceStyle(changedTo));
        QWidget *card = alert->view()->findChild<QWidget *>(u"alertCard"_s);
        auto *message = alert->view()->findChild<QWidget *>(u"alertMessage"_s);
        QVERIFY(card && message);

        const QColor expected = window->palette().color(QPalette::Base);
        const QImage shot = window->grab().toImage();
        QCOMPARE(shot.pixelColor(card->mapTo(window.get(), QPoint(card->width() / 2, 4))),
                 expected);
        // What the message is drawn in: its pixel farthest from the card's colour.
        const QImage words =
            shot.copy(QRect(message->mapTo(window.get(), QPoint(0, 0)), message->size()));
        QColor text = expected;
        for (int y = 0; y < words.height(); ++y)
            for (int x = 0; x < words.width(); ++x)
                if (qAbs(words.pixelColor(x, y).lightness() - expected.lightness()) >
                    qAbs(text.lightness() - expected.lightness()))
                    text = words.pixelColor(x, y);
        QVERIFY2(qAbs(text.lightness() - expected.lightness()) > 128,
                 qPrintable(text.name() + u" on "_s + expected.name()));
        const QColor ok = alert->button(u"OK"_s)->palette().color(QPalette::ButtonText);
        QCOMPARE(ok, window->palette().color(QPalette::Highlight));
    }

    void actionSheetSitsAtTheBottomWithCancelLast() {
        auto *sheet = logoutAlert(kit::AlertControllerStyle::ActionSheet);
        screen->present(sheet, false);
        QWidget *card = sheet->view()->findChild<QWidget *>(u"alertCard"_s);
        QCOMPARE(card->geometry().bottom(), window->height() - 9);
        QVERIFY(sheet->button(u"Cancel"_s)->y() > sheet->button(u"Delete"_s)->y());
    }
};

QTEST_MAIN(AlertTest)
#include "tst_alert.moc"
