/*
 * Drives kit::AlertController through a real kit::Window on a manual clock, so presentations and
 * dismissals finish only when a test advances time. init builds a fresh window with a plain root
 * screen, under an environment override that installs the clock. cleanup removes the two in
 * reverse order. logoutAlert supplies a three-choice alert whose handlers append to chosen, and
 * most tests compare against that list. The tests cover choosing by tap and by keyboard, where the
 * focus goes before and after, screen-reader names and roles, colours against the window's
 * appearance, and layout.
 */
#include "kit/core/Environment.h"
#include "kit/testing/ManualClock.h"
#include "kit/ui/app/Window.h"
#include "kit/ui/navigation/NavigationController.h"
#include "kit/ui/presentation/AlertController.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// WCAG 2.1 contrast ratio of two opaque colours.
double contrast(const QColor &a, const QColor &b) {
    // Relative luminance: each channel in 0..1 is linearised, with a straight part near black and
    // a 2.4 power curve above it, then weighted per channel; white gives 1 and black 0.
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The 0.05 offsets keep black from dividing by zero; ratios run from 1 for equal colours to 21
    // for black on white (1.05 / 0.05).
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
} // namespace

// Alerts and action sheets: their choices, how choosing works, keyboard use.
class AlertTest final : public QObject {
    Q_OBJECT

    std::shared_ptr<kit::ManualClock> clock;
    // Holds the environment change made in init that hands kit code the manual clock; resetting it
    // ends the change.
    std::unique_ptr<kit::EnvironmentOverride> scope;
    std::unique_ptr<kit::Window> window;
    // Root screen the tests present from, made anew in each init.
    kit::ViewController *screen = nullptr;
    // Titles of the actions whose handlers ran, in order; cleared in init so each test starts
    // empty.
    QStringList chosen;

    // Untitled alert of the given style with OK, Cancel and Delete in that order, one of each
    // action style; each handler records its own title. The caller presents it.
    kit::AlertController *logoutAlert(kit::AlertControllerStyle style) {
        auto *alert =
            new kit::AlertController(QString(), u"Are you sure you want to logout"_s, style);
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
    // The window goes before the environment override, the reverse of the order init made them in.
    void cleanup() {
        window.reset();
        scope.reset();
    }

    // A tap starts the dismissal at once, but the handler runs only after the dismissal has played
    // out, one clock second later.
    void choosingDismissesThenRunsTheHandler() {
        // QPointer lets the test see the alert destroyed after dismissal instead of holding a
        // dangling pointer.
        QPointer<kit::AlertController> alert = logoutAlert(kit::AlertControllerStyle::Alert);
        screen->present(alert, true);
        // Animated presentation completes only when the clock moves.
        clock->advance(kit::seconds(1));
        QCOMPARE(alert->actions().size(), 3);
        QCOMPARE(alert->actions().at(2).style, kit::AlertActionStyle::Destructive);

        QVERIFY(alert->tapAction(u"OK"_s));
        QVERIFY(alert->isBeingDismissed());
        QVERIFY(chosen.isEmpty()); // the handler waits until the alert is gone
        // A second choice while dismissing is refused, so only OK reaches chosen.
        QVERIFY(!alert->tapAction(u"Cancel"_s));
        clock->advance(kit::seconds(1));
        QCOMPARE(chosen, QStringList{u"OK"_s});
        QCOMPARE(screen->presentedViewController(), nullptr);
        // QTRY_VERIFY lets the event loop run until the alert is destroyed, so the destruction may
        // come after advance returns.
        QTRY_VERIFY(alert.isNull());
    }

    void unknownActionIsRefused() {
        auto *alert = logoutAlert(kit::AlertControllerStyle::Alert);
        // Presented without animation, so no clock advance is needed before tapping.
        screen->present(alert, false);
        QVERIFY(!alert->tapAction(u"Maybe"_s));
        // An unknown title runs no handler and leaves the alert presented.
        QCOMPARE(screen->presentedViewController(), alert);
    }

    // The focus starts on the safe choice, cancel: Enter alone never confirms. Tab moves on to
    // the other choices, and Escape cancels from anywhere.
    void keyboardChoosesAndCancels_data() {
        QTest::addColumn<kit::AlertControllerStyle>("style");
        QTest::addColumn<int>("tabs");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("alert, Enter")
            << kit::AlertControllerStyle::Alert << 0 << int(Qt::Key_Return) << u"Cancel"_s;
        // Focus starts on Cancel, so one Tab lands on OK, the first choice added.
        QTest::newRow("alert, Tab, Enter")
            << kit::AlertControllerStyle::Alert << 1 << int(Qt::Key_Return) << u"OK"_s;
        QTest::newRow("alert, Escape")
            << kit::AlertControllerStyle::Alert << 0 << int(Qt::Key_Escape) << u"Cancel"_s;
        // Escape gives Cancel even when the focus has moved to another choice.
        QTest::newRow("alert, Tab, Escape")
            << kit::AlertControllerStyle::Alert << 1 << int(Qt::Key_Escape) << u"Cancel"_s;
        QTest::newRow("sheet, Escape")
            << kit::AlertControllerStyle::ActionSheet << 0 << int(Qt::Key_Escape) << u"Cancel"_s;
    }
    void keyboardChoosesAndCancels() {
        QFETCH(kit::AlertControllerStyle, style);
        QFETCH(int, tabs);
        QFETCH(int, key);
        QFETCH(QString, expected);
        auto *alert = logoutAlert(style);
        screen->present(alert, false);
        // With no animation the focus is already on Cancel when present returns.
        QCOMPARE(window->focusWidget(), alert->button(u"Cancel"_s));
        for (int i = 0; i < tabs; ++i)
            QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
        // The key column is stored as int and turned back into a Qt::Key here.
        QTest::keyClick(window->focusWidget(), Qt::Key(key));
        // The handler runs only after the dismissal, so the clock must move before chosen is read.
        clock->advance(kit::seconds(1));
        QCOMPARE(chosen, QStringList{expected});
    }

    // Whatever had the focus before the alert has it again once the alert is gone.
    void theFocusReturnsWhereItWas_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("Enter on cancel") << int(Qt::Key_Return);
    }
    void theFocusReturnsWhereItWas() {
        QFETCH(int, key);
        auto *before = new QPushButton(u"Log out"_s, screen->view());
        // A second focusable button, placed clear of the first, so going back to before is a real
        // choice and not the only candidate.
        auto *other = new QPushButton(u"Other"_s, screen->view());
        other->move(0, 60);
        before->show();
        other->show();
        // Focus set on a widget takes effect only in the active window.
        QApplication::setActiveWindow(window.get());
        before->setFocus(Qt::TabFocusReason);
        auto *alert = logoutAlert(kit::AlertControllerStyle::Alert);
        screen->present(alert, true);
        // The animated presentation must finish before the alert's Cancel has the focus.
        clock->advance(kit::seconds(1));
        QCOMPARE(window->focusWidget(), alert->button(u"Cancel"_s));
        QTest::keyClick(window->focusWidget(), Qt::Key(key));
        clock->advance(kit::seconds(1));
        QCOMPARE(chosen, QStringList{u"Cancel"_s});
        // Both Escape and Enter on Cancel end in the same cancel path, and each restores the
        // earlier focus.
        QCOMPARE(window->focusWidget(), before);
        QVERIFY(before->hasFocus());
    }

    // When what had the focus is out of sight once the alert goes (a screen was pushed meanwhile,
    // as a list asking for the position is), or nothing had it, the focus goes to the first
    // control of the screen on show: never to a hidden screen, never nowhere.
    void theFocusGoesToTheScreenOnShowWhenItsPlaceIsGone_data() {
        QTest::addColumn<bool>("focusBefore");
        QTest::addColumn<bool>("pushMeanwhile");
        QTest::newRow("a screen pushed while the alert is up") << true << true;
        QTest::newRow("nothing had the focus") << false << false;
    }
    void theFocusGoesToTheScreenOnShowWhenItsPlaceIsGone() {
        QFETCH(bool, focusBefore);
        QFETCH(bool, pushMeanwhile);
        auto *first = new kit::ViewController;
        auto *open = new QPushButton(u"Open"_s, first->view());
        auto *stack = new kit::NavigationController(first);
        window->setRootViewController(stack);
        QApplication::setActiveWindow(window.get());
        // The clock moves once after the stack is shown, before any focus is set.
        clock->advance(kit::seconds(1));
        // Either Open gets the focus, or whatever the window focused loses it, so the alert has
        // nothing to return to.
        if (focusBefore)
            open->setFocus(Qt::TabFocusReason);
        else if (QWidget *focused = window->focusWidget())
            focused->clearFocus();
        auto *alert = logoutAlert(kit::AlertControllerStyle::Alert);
        stack->present(alert, true);
        clock->advance(kit::seconds(1));
        // Made in both rows so that Row exists either way; only the first row pushes it.
        auto *second = new kit::ViewController;
        auto *row = new QPushButton(u"Row"_s, second->view());
        if (pushMeanwhile) {
            stack->pushViewController(second, true);
            clock->advance(kit::seconds(1));
        }
        // Pushing beneath the alert leaves the focus on the alert.
        QCOMPARE(window->focusWidget(), alert->button(u"Cancel"_s));
        QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
        clock->advance(kit::seconds(1));
        QCOMPARE(chosen, QStringList{u"Cancel"_s});
        // After the push, Open is on the hidden first screen, so the focus goes to Row on the
        // screen on show; without a push, Open is the first control of the only screen.
        QCOMPARE(window->focusWidget(), pushMeanwhile ? row : open);
        // In the row that never pushes, second was handed to nothing, so the test deletes it.
        if (!pushMeanwhile)
            delete second;
    }

    // Without a cancel action Escape takes a lone plain acknowledgement, and nothing else.
    void escapeWithoutACancelAction_data() {
        QTest::addColumn<QList<kit::AlertActionStyle>>("styles");
        QTest::addColumn<QStringList>("expected");
        using S = kit::AlertActionStyle;
        // Titles are A0, A1, and so on by position, so a row expects A0 when only the first choice
        // should run.
        QTest::newRow("one plain choice") << QList<S>{S::Default} << QStringList{u"A0"_s};
        QTest::newRow("one destructive choice") << QList<S>{S::Destructive} << QStringList{};
        QTest::newRow("two plain choices") << QList<S>{S::Default, S::Default} << QStringList{};
        QTest::newRow("plain and destructive")
            << QList<S>{S::Default, S::Destructive} << QStringList{};
    }
    void escapeWithoutACancelAction() {
        QFETCH(QList<kit::AlertActionStyle>, styles);
        QFETCH(QStringList, expected);
        auto *alert =
            new kit::AlertController(u"About"_s, u"Version 1"_s, kit::AlertControllerStyle::Alert);
        for (int i = 0; i < styles.size(); ++i) {
            const QString title = u"A"_s + QString::number(i);
            // The title is captured by value, so each handler records its own title after the loop
            // has moved on.
            alert->addAction({title, styles[i], [this, title] { chosen.append(title); }});
        }
        screen->present(alert, false);
        // Some widget must hold the focus for the key click to be sent to it.
        QVERIFY(window->focusWidget());
        QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
        clock->advance(kit::seconds(1));
        QCOMPARE(chosen, expected);
        // The alert is gone exactly when a handler ran: an Escape that takes no action also leaves
        // the alert up.
        QCOMPARE(screen->presentedViewController() == nullptr, !expected.isEmpty());
    }

    void tabCyclesThroughTheChoicesOnly() {
        auto *alert = logoutAlert(kit::AlertControllerStyle::Alert);
        screen->present(alert, false);
        QSet<QWidget *> visited;
        // Six Tabs go twice round three choices, so focus leaving the alert fails the ancestor
        // check and a skipped choice shows in the count.
        for (int i = 0; i < 6; ++i) {
            QWidget *focused = window->focusWidget();
            QVERIFY(alert->view()->isAncestorOf(focused));
            visited.insert(focused);
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        QCOMPARE(visited.size(), 3);
    }

    // A titled alert is named by its title and described by its message; one without a title is
    // named by its question, which no description repeats.
    void cardIsDescribedForScreenReaders_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::newRow("titled") << u"Session"_s << u"Session"_s << u"Please login again"_s;
        QTest::newRow("a question") << QString() << u"Please login again"_s << QString();
    }
    void cardIsDescribedForScreenReaders() {
        QFETCH(QString, title);
        QFETCH(QString, name);
        QFETCH(QString, description);
        auto *alert = new kit::AlertController(title, u"Please login again"_s,
                                               kit::AlertControllerStyle::Alert);
        // The handler is left empty; the test only reads names.
        alert->addAction({u"OK"_s, kit::AlertActionStyle::Default, {}});
        screen->present(alert, false);
        QWidget *card = alert->view()->findChild<QWidget *>(u"alertCard"_s);
        QVERIFY(card);
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(card);
        QCOMPARE(read->text(QAccessible::Name), name);
        QCOMPARE(read->text(QAccessible::Description), description);
        QCOMPARE(alert->button(u"OK"_s)->accessibleName(), u"OK"_s);
        // Told as an alert, and the window it is in as a window.
        QCOMPARE(QAccessible::queryAccessibleInterface(card)->role(), QAccessible::AlertMessage);
        QCOMPARE(QAccessible::queryAccessibleInterface(window.get())->role(), QAccessible::Window);
        // Centred card for an alert.
        const QRect box = card->geometry();
        // Integer halving of odd sizes can put the true centre half a pixel off, hence the
        // one-pixel allowance.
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
        // The style is stored as int in the data table and converted back here.
        window->setOverrideUserInterfaceStyle(kit::InterfaceStyle(presentedIn));
        auto *alert = logoutAlert(kit::AlertControllerStyle::Alert);
        screen->present(alert, false);
        // Set after presenting: in the first row it is the same style again, and in the others the
        // shown alert must restyle.
        window->setOverrideUserInterfaceStyle(kit::InterfaceStyle(changedTo));
        QWidget *card = alert->view()->findChild<QWidget *>(u"alertCard"_s);
        auto *message = alert->view()->findChild<QWidget *>(u"alertMessage"_s);
        QVERIFY(card && message);

        // The window palette's Base colour is what the card is expected to be filled with.
        const QColor expected = window->palette().color(QPalette::Base);
        const QImage shot = window->grab().toImage();
        // Sampled at the card's horizontal middle, 4 pixels below its top edge, away from its
        // sides.
        QCOMPARE(shot.pixelColor(card->mapTo(window.get(), QPoint(card->width() / 2, 4))),
                 expected);
        // What the message is drawn in: its pixel farthest from the card's colour.
        const QImage words =
            shot.copy(QRect(message->mapTo(window.get(), QPoint(0, 0)), message->size()));
        // Starts at the card colour, so a message drawn in no other colour leaves a difference of
        // 0 and fails the check below.
        QColor text = expected;
        for (int y = 0; y < words.height(); ++y)
            for (int x = 0; x < words.width(); ++x)
                if (qAbs(words.pixelColor(x, y).lightness() - expected.lightness()) >
                    qAbs(text.lightness() - expected.lightness()))
                    text = words.pixelColor(x, y);
        // Lightness runs 0..255, so more than 128 apart demands dark text on a light card or light
        // text on a dark one.
        QVERIFY2(qAbs(text.lightness() - expected.lightness()) > 128,
                 qPrintable(text.name() + u" on "_s + expected.name()));
        // Every choice reads at 4.5:1 or better on the card (the palette's blue and the system
        // red do not on white).
        for (const QString &title : {u"OK"_s, u"Cancel"_s, u"Delete"_s}) {
            // Read from the button's own palette, so each choice style's colour is checked
            // separately.
            const QColor ink = alert->button(title)->palette().color(QPalette::ButtonText);
            QVERIFY2(contrast(ink, expected) >= 4.5,
                     qPrintable(title + u": "_s + ink.name() + u" on "_s + expected.name()));
        }
    }

    // A long question and long choices: the card is as tall as its wrapped texts, and two choices
    // that would be cut side by side stack instead; short ones keep sharing a row.
    void longTextsWrapAndLongChoicesStack_data() {
        QTest::addColumn<QString>("deny");
        QTest::addColumn<QString>("allow");
        QTest::addColumn<bool>("inRow");
        QTest::newRow("short choices") << u"No"_s << u"Yes"_s << true;
        QTest::newRow("long choices") << u"Don’t Allow"_s << u"Allow While Using App"_s << false;
    }

    void longTextsWrapAndLongChoicesStack() {
        QFETCH(QString, deny);
        QFETCH(QString, allow);
        QFETCH(bool, inRow);
        // A phone-sized width of 390, so the long question must wrap and long choices cannot fit
        // side by side.
        window->resize(390, 844);
        auto *alert = new kit::AlertController(
            u"Allow “Orvane Quil” to use your location while you are using the app?"_s,
            u"Benefits are listed nearest first."_s, kit::AlertControllerStyle::Alert);
        alert->addAction({deny, kit::AlertActionStyle::Cancel, {}});
        alert->addAction({allow, kit::AlertActionStyle::Default, {}});
        screen->present(alert, false);
        QWidget *card = alert->view()->findChild<QWidget *>(u"alertCard"_s);
        auto *heading = alert->view()->findChild<QLabel *>(u"alertTitle"_s);
        QVERIFY(card && heading);
        // The whole question is inside the card at the height its wrapping needs.
        QVERIFY(heading->y() >= 0);
        // heightForWidth gives the height the wrapped text needs at the label's current width; a
        // shorter label would cut lines off.
        QVERIFY2(heading->height() >= heading->heightForWidth(heading->width()),
                 qPrintable(QString::number(heading->height())));
        QPushButton *first = alert->button(deny);
        QPushButton *second = alert->button(allow);
        for (QPushButton *button : {first, second}) {
            const QRect inCard(button->mapTo(card, QPoint()), button->size());
            QVERIFY(card->rect().contains(inCard));
            // The whole text fits in the button's width, so none of it is cut or elided.
            QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) <= button->width(),
                     qPrintable(button->text()));
            QVERIFY(!inCard.intersects(QRect(heading->mapTo(card, QPoint()), heading->size())));
        }
        // The same y means one row; for long choices the buttons must sit at different heights.
        QCOMPARE(first->y() == second->y(), inRow);
        if (!inRow) // stacked as on the phone: cancel last
            QVERIFY(first->y() > second->y());
    }

    void actionSheetSitsAtTheBottomWithCancelLast() {
        auto *sheet = logoutAlert(kit::AlertControllerStyle::ActionSheet);
        screen->present(sheet, false);
        QWidget *card = sheet->view()->findChild<QWidget *>(u"alertCard"_s);
        // bottom() is the last pixel row, so the card ends with 8 pixel rows of window below it.
        QCOMPARE(card->geometry().bottom(), window->height() - 9);
        // Cancel was added before Delete but is laid out below it.
        QVERIFY(sheet->button(u"Cancel"_s)->y() > sheet->button(u"Delete"_s)->y());
    }
};

// QTEST_MAIN makes the application object and runs each private slot as a test, with init and
// cleanup around each one.
QTEST_MAIN(AlertTest)
#include "tst_alert.moc"
