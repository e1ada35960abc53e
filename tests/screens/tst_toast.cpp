#include "components/ViewControllerExtensions.h"

#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "support/ScreenFixture.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;

// Toasts: placement, look, timing and overlap on a phone-sized screen.
class ToastTest final : public QObject, public ScreenFixture {
    Q_OBJECT

    kit::ViewController *screen = nullptr;

    QList<QLabel *> toasts() const { return ScreenFixture::toasts(screen); }

private slots:
    void init() {
        installEnvironment();
        screen = new kit::ViewController;
        openStack(screen);
        stack->setNavigationBarHidden(true);
        QCOMPARE(screen->view()->size(), QSize(390, 844));
    }
    void cleanup() { tearDown(); }

    void toastSitsAtTheBottomInTheBrandColour() {
        auto *child = new QWidget(screen->view());
        child->setGeometry(0, 700, 390, 144);
        child->show();
        showToast(screen, u"Saved"_s);
        QCOMPARE(toasts().size(), 1);
        QLabel *toast = toasts().first();
        QCOMPARE(toast->geometry(), QRect(20, 774, 350, 40));
        QCOMPARE(toast->text(), u"Saved"_s);
        QCOMPARE(toast->alignment(), Qt::AlignCenter);
        QCOMPARE(toast->palette().color(QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(screen->view()->childAt(200, 790), child); // on top, yet lets taps through
        QVERIFY(toast->isVisible());
        const auto background = kit::backgroundColor(toast);
        QVERIFY(background);
        QCOMPARE(background->alphaF(), 0.8f);
        QCOMPARE(toast->font().family(), u"Roboto"_s);
        QCOMPARE(toast->font().pointSizeF(), 12.0);
        QCOMPARE(toast->accessibleName(), u"Saved"_s);
    }

    void callersChooseFontOrColourAlone() {
        QFont big;
        big.setPointSizeF(20);
        showToast(screen, u"font"_s, big);
        showToast(screen, u"colour"_s, QColor(Qt::blue));
        const auto labels = toasts();
        QCOMPARE(labels.size(), 2);
        QCOMPARE(labels[0]->font().pointSizeF(), 20.0);
        QCOMPARE(labels[1]->font().pointSizeF(), 12.0);
        QCOMPARE(kit::backgroundColor(labels[1]), QColor(Qt::blue));
    }

    void completionRunsOnceAfterTheFadeBeforeRemoval() {
        QStringList events;
        showToast(screen, u"Sent"_s, std::nullopt, std::nullopt, [&] {
            events.append(toasts().isEmpty() ? u"completion after removal"_s : u"completion"_s);
        });
        QPointer<QLabel> toast = toasts().first();
        clock->advance(kit::seconds(2.0));
        QCOMPARE(kit::presentationAlpha(toast), 1.0); // fully shown for two seconds
        clock->advance(kit::seconds(0.4));
        QVERIFY(kit::presentationAlpha(toast) < 1.0);
        clock->advance(kit::seconds(0.4) - kit::Duration(1));
        QVERIFY(events.isEmpty());
        QVERIFY(toast);
        clock->advance(kit::Duration(1));
        QCOMPARE(events, QStringList{u"completion"_s});
        QVERIFY(toast.isNull());
        clock->advance(kit::seconds(10));
        QCOMPARE(events.size(), 1);
    }

    void toastsOverlapAndEachFadesOnItsOwnSchedule() {
        showToast(screen, u"first"_s);
        clock->advance(kit::seconds(1.0));
        showToast(screen, u"second"_s);
        const auto labels = toasts();
        QCOMPARE(labels.size(), 2);
        QCOMPARE(labels[0]->geometry(), labels[1]->geometry());
        QCOMPARE(screen->view()->children().indexOf(labels[1]),
                 screen->view()->children().size() - 1); // the newer one is on top
        clock->advance(kit::seconds(1.8));
        QCOMPARE(toasts().size(), 1);
        QCOMPARE(toasts().first()->text(), u"second"_s);
        clock->advance(kit::seconds(1.0));
        QVERIFY(toasts().isEmpty());
    }

    void missingColourLeavesNoBackground() {
        const ToastDefaults saved = toastDefaults();
        toastDefaults().colorName = u"NoSuchColour"_s;
        showToast(screen, u"plain"_s);
        toastDefaults() = saved;
        QLabel *toast = toasts().first();
        QCOMPARE(kit::backgroundColor(toast), std::nullopt);
        QVERIFY(!toast->styleSheet().contains(u"background"_s));
        QCOMPARE(toast->palette().color(QPalette::WindowText), QColor(Qt::white));
        QVERIFY(toast->isVisible());
    }

    void longMessagesStayOnOneLine() {
        const QString message = u"This message is much longer than the toast can show "
                                u"on one line of a phone screen"_s;
        showToast(screen, message);
        QLabel *toast = toasts().first();
        QVERIFY(!toast->wordWrap());
        QVERIFY(toast->text().endsWith(u'\x2026'));
        QCOMPARE(toast->accessibleName(), message);
    }
};

QTEST_MAIN(ToastTest)
#include "tst_toast.moc"
