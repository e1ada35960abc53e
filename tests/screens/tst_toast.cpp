/*
 * Shows toasts on a 390 by 844 point screen through ScreenFixture and checks their placement,
 * look, timing and overlap. Each test opens a fresh view controller in a stack, shows toasts with
 * showToast, and reads them back as the QLabel children that toasts() finds. The fixture clock is
 * advanced by hand to step through each toast's visible time and fade. Translations are installed
 * once for the whole run so that qtTrId rows resolve, while init and cleanup give every test its
 * own environment and screen.
 */
#include "components/Translations.h"
#include "components/ViewControllerExtensions.h"

#include "kit/ui/app/ViewController.h"
#include "kit/ui/app/Window.h"
#include "kit/ui/views/View.h"
#include "support/ScreenFixture.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;

// Toasts: placement, look, timing and overlap on a phone-sized screen.
class ToastTest final : public QObject, public ScreenFixture {
    Q_OBJECT

    kit::ViewController *screen = nullptr;

    // The toasts are looked up afresh on each call, so a list taken earlier goes stale once a
    // toast fades away; tests call it again after advancing the clock.
    QList<QLabel *> toasts() const { return ScreenFixture::toasts(screen); }

private slots:
    // A failed install stops the whole run, since later rows compare translated text.
    void initTestCase() { QVERIFY(installTranslations(*QCoreApplication::instance())); }
    void init() {
        installEnvironment();
        // A new screen per test, so toasts left over from one test are never counted in the next.
        screen = new kit::ViewController;
        openStack(screen);
        // With the navigation bar hidden the view fills the whole screen, which the size check
        // below and the 844-point bottom in the wrapping test rely on.
        stack->setNavigationBarHidden(true);
        // Every geometry number in these tests is worked from this size.
        QCOMPARE(screen->view()->size(), QSize(390, 844));
    }
    void cleanup() { tearDown(); }

    // Seen at the bottom of the screen, inside it with a margin on either side, the message on
    // one line in the app's font at a readable size, over what the screen shows there.
    void toastSitsAtTheBottomInTheBrandColour() {
        // A widget lies under the toast's spot, so the childAt check below can tell whether the
        // toast takes taps or lets them through to it.
        auto *child = new QWidget(screen->view());
        child->setGeometry(0, 700, 390, 144);
        child->show();
        showToast(screen, u"Saved"_s);
        QCOMPARE(toasts().size(), 1);
        QLabel *toast = toasts().first();
        QVERIFY(toast->isVisible());
        const QRect view = screen->view()->rect();
        const QRect frame = toast->geometry();
        QVERIFY(view.contains(frame));
        QVERIFY(frame.left() > 0);
        // QRect::right() is the last pixel column, so both gaps are counted the same way; equal
        // gaps mean the toast is centred horizontally.
        QCOMPARE(frame.left(), view.right() - frame.right()); // centred
        // The lower quarter: with a height of 844 the top must be below 633.
        QVERIFY(frame.top() > view.height() * 3 / 4);
        QVERIFY(frame.bottom() < view.bottom()); // clear of the edge
        QCOMPARE(toast->text(), u"Saved"_s);
        QCOMPARE(toast->alignment(), Qt::AlignCenter);
        const QFontInfo font(toast->font());
        QCOMPARE(font.family(), u"Roboto"_s);
        QVERIFY(font.pointSizeF() >= 12.0);
        // Without TextWordWrap the bounding rect grows past the contents rect when the text is too
        // wide, so it lies inside only when "Saved" fits on one line.
        const QRect text = QFontMetrics(toast->font())
                               .boundingRect(toast->contentsRect(), Qt::AlignCenter, u"Saved"_s);
        QVERIFY(toast->contentsRect().contains(text)); // one line, not cut
        QCOMPARE(toast->palette().color(QPalette::WindowText), QColor(Qt::white));
        const auto background = kit::backgroundColor(toast);
        QVERIFY(background);
        QCOMPARE(background->alphaF(), 0.8f); // the screen shows through a little
        // childAt skips the toast and finds the widget beneath, so the toast must ignore mouse
        // events while still being drawn above it.
        QCOMPARE(screen->view()->childAt(frame.center()), child); // on top, yet lets taps through
        QCOMPARE(toast->accessibleName(), u"Saved"_s);
    }

    // Each optional style argument applies on its own: a custom font keeps the default background
    // and a custom colour keeps the default font, both checked against the toast shown with
    // neither.
    void callersChooseFontOrColourAlone() {
        QFont big;
        big.setPointSizeF(20);
        showToast(screen, u"font"_s, big);
        showToast(screen, u"colour"_s, QColor(Qt::blue));
        showToast(screen, u"neither"_s);
        const auto labels = toasts();
        QCOMPARE(labels.size(), 3);
        QCOMPARE(labels[0]->font().pointSizeF(), 20.0);
        QCOMPARE(kit::backgroundColor(labels[0]), kit::backgroundColor(labels[2]));
        QCOMPARE(labels[1]->font(), labels[2]->font());
        QCOMPARE(kit::backgroundColor(labels[1]), QColor(Qt::blue));
    }

    void completionRunsOnceAfterTheFadeBeforeRemoval() {
        QStringList events;
        // The two nullopts keep the default font and colour; the lambda records whether the toast
        // is still listed when the completion runs.
        showToast(screen, u"Sent"_s, std::nullopt, std::nullopt, [&] {
            events.append(toasts().isEmpty() ? u"completion after removal"_s : u"completion"_s);
        });
        // QPointer turns null once the label is destroyed, so the test can tell when removal
        // happens without touching freed memory.
        QPointer<QLabel> toast = toasts().first();
        clock->advance(kit::seconds(2.0));
        QCOMPARE(kit::presentationAlpha(toast), 1.0); // fully shown for two seconds
        clock->advance(kit::seconds(0.4));
        QVERIFY(kit::presentationAlpha(toast) < 1.0);
        // One tick short of 2.8 seconds the fade has not ended, so neither the completion nor the
        // removal has happened yet.
        clock->advance(kit::seconds(0.4) - kit::Duration(1));
        QVERIFY(events.isEmpty());
        QVERIFY(toast);
        // The last tick ends the fade: the completion sees the toast still listed, and the label
        // is gone by the time advance returns.
        clock->advance(kit::Duration(1));
        QCOMPARE(events, QStringList{u"completion"_s});
        QVERIFY(toast.isNull());
        // Much more time passes, yet the completion is not called again.
        clock->advance(kit::seconds(10));
        QCOMPARE(events.size(), 1);
    }

    // Shown a second apart: at 2.8 s the first has finished its 2.8-second life while the second,
    // at 1.8 s, still shows, and one more second brings the second to its end too.
    void toastsOverlapAndEachFadesOnItsOwnSchedule() {
        showToast(screen, u"first"_s);
        clock->advance(kit::seconds(1.0));
        showToast(screen, u"second"_s);
        const auto labels = toasts();
        QCOMPARE(labels.size(), 2);
        // A new toast does not push the older one aside; both occupy exactly the same frame.
        QCOMPARE(labels[0]->geometry(), labels[1]->geometry());
        // The last child is painted last, so the newer toast is drawn over the older.
        QCOMPARE(screen->view()->children().indexOf(labels[1]),
                 screen->view()->children().size() - 1); // the newer one is on top
        clock->advance(kit::seconds(1.8));
        QCOMPARE(toasts().size(), 1);
        QCOMPARE(toasts().first()->text(), u"second"_s);
        clock->advance(kit::seconds(1.0));
        QVERIFY(toasts().isEmpty());
    }

    void missingColourLeavesNoBackground() {
        // toastDefaults() is shared and writable, so it is restored straight after the one call it
        // must affect, keeping later tests on the real default.
        const ToastDefaults saved = toastDefaults();
        toastDefaults().colorName = u"NoSuchColour"_s;
        showToast(screen, u"plain"_s);
        toastDefaults() = saved;
        QLabel *toast = toasts().first();
        // An unknown colour name gives no background at all rather than a fallback, and the style
        // sheet sets none, yet the text stays white and the toast still shows.
        QCOMPARE(kit::backgroundColor(toast), std::nullopt);
        QVERIFY(!toast->styleSheet().contains(u"background"_s));
        QCOMPARE(toast->palette().color(QPalette::WindowText), QColor(Qt::white));
        QVERIFY(toast->isVisible());
    }

    // A message that does not fit on one line grows the toast upwards instead of being cut.
    void longMessagesWrapAndAreShownInFull_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("lines");
        QTest::newRow("one line") << u"Saved"_s << 1;
        // Translated texts are expected to wrap to exactly two lines in the installed
        // translations.
        QTest::newRow("not activated") << qtTrId("str_confirm_email_link") << 2;
        QTest::newRow("reset link sent") << qtTrId("str_reset_success_message") << 2;
        QTest::newRow("three lines")
            << u"This message is much longer than the toast can show on one line of a phone "
               u"screen, and even two lines are not quite enough for all of it"_s
            << 3;
    }

    void longMessagesWrapAndAreShownInFull() {
        QFETCH(QString, message);
        QFETCH(int, lines);
        showToast(screen, message);
        QLabel *toast = toasts().first();
        QCOMPARE(toast->text(), message);
        QCOMPARE(toast->accessibleName(), message);
        const QRect frame = toast->geometry();
        // On a 390-point screen a 20-point margin on each side leaves a width of 350, and the
        // bottom edge sits 30 points above 844.
        QCOMPARE(frame.left(), 20);
        QCOMPARE(frame.width(), 350);
        QCOMPARE(frame.bottom() + 1, 844 - 30); // the bottom edge stays where one line has it
        // Tall enough for every line of the wrapped text, and no taller than one line needs
        // when one line is enough.
        const QFontMetrics metrics(toast->font());
        // The text is laid out 16 points narrower than the toast, and the frame must be at least 8
        // points taller than the text, which is the room the test allows around it.
        const QRect needed = metrics.boundingRect(QRect(0, 0, 350 - 16, 1000),
                                                  Qt::AlignCenter | Qt::TextWordWrap, message);
        // Integer division of the text height by the line spacing counts the wrapped lines; two
        // lines give about twice the spacing, which divides to 2.
        QCOMPARE(needed.height() / metrics.lineSpacing(), lines);
        QVERIFY(frame.height() >= needed.height() + 8);
        // A single line keeps the fixed 40-point height, so short toasts do not shrink.
        if (lines == 1)
            QCOMPARE(frame.height(), 40);
    }
};

QTEST_MAIN(ToastTest)
#include "tst_toast.moc"
