// The reset request: the e-mail check, the request each tap sends, and what every reply shows.
#include "components/ErrorViewController.h"
#include "components/LabelExtensions.h"
#include "components/Translations.h"
#include "components/UnderlinedTextField.h"
#include "signin/ResetPasswordViewController.h"

#include "kit/ui/app/Assets.h"
#include "kit/ui/app/Storyboard.h"
#include "kit/ui/app/Window.h"
#include "kit/ui/navigation/NavigationController.h"
#include "kit/ui/navigation/NavigationItem.h"
#include "kit/ui/views/View.h"
#include "support/Replies.h"
#include "support/ScreenFixture.h"

#include <QAbstractButton>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

namespace {

// The address with the accepted domain: the known-good input, and the starting state for rows that
// are expected to fail the check.
const QString validAddress = u"ann.lee@orvane.example"_qs;
const QString emailMessage = u"Please type your Orvane e-mail"_qs;

// An empty screen opened first, so that the reset screen is pushed onto a stack rather than being
// its root.
class OtherScreen final : public kit::ViewController {};

} // namespace

// screen is a QPointer, so it reads null instead of dangling if the controller is destroyed
// between tests.
class ResetPasswordTest final : public QObject, public ScreenFixture {
    Q_OBJECT

    QPointer<ResetPasswordViewController> screen;

    void enterAddress(const QString &text) { edit(screen->userNameTextField, text); }

    void tapReset() { QTest::mouseClick(screen->resetButton, Qt::LeftButton); }

    QList<QLabel *> toasts() const { return ScreenFixture::toasts(screen); }

private slots:
    // Test mode keeps QStandardPaths out of the real user folders. ErrorViewController is
    // registered under "Main" so that a storyboard lookup can build the error page in the failure
    // test.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(installTranslations(*QCoreApplication::instance()));
        kit::Storyboard::registerViewController(u"Main"_qs, u"ErrorViewController"_qs,
                                                [] { return new ErrorViewController; });
    }

    // The environment is installed before any screen is built. The push is animated, and settle
    // lets it finish before a test starts.
    void init() {
        installEnvironment();
        openStack(new OtherScreen);
        screen = new ResetPasswordViewController;
        stack->pushViewController(screen, true);
        settle();
    }

    void cleanup() { tearDown(); }

    // Before any typing, the screen has logged its one analytics event, the button is disabled and
    // the error label is invisible.
    void setUpLogsTheScreenAndNeverSlides() {
        QCOMPARE(analytics->events, QStringList{u"ResetPasswordViewController"_qs});
        QVERIFY(screen->navigationItem()->leftBarButtonItem());
        QVERIFY(!screen->resetButton->isEnabled());
        QCOMPARE(kit::alpha(screen->userNameErrorLabel), 0.0);

        // The field keeps its own editing callbacks, so a keyboard covering it moves nothing.
        QVERIFY(screen->userNameTextField->ownsEditingCallbacks());
        // The field gets focus, then a keyboard frame 800 tall is posted. The offset stays at 0
        // and no active text field is recorded.
        screen->userNameTextField->setFocus();
        kit::env().notificationCenter->post(
            kit::keyboardDidShowNotification,
            {{kit::keyboardFrameBeginUserInfoKey, QRectF(0, 0, 390, 800)}});
        QCOMPARE(screen->verticalOffset(), 0);
        QVERIFY(!screen->activeTextField());
    }

    void typedAddressDrivesMessageAndButton_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("fieldText");
        QTest::addColumn<bool>("valid");

        QTest::newRow("company address") << validAddress << validAddress << true;
        QTest::newRow("spaces around are trimmed")
            << u"  ann@orvane.example\t"_qs << u"ann@orvane.example"_qs << true;
        QTest::newRow("domain in capitals")
            << u"Ann_Lee-2@ORVANE.Example"_qs << u"Ann_Lee-2@ORVANE.Example"_qs << true;
        QTest::newRow("sub-domain")
            << u"ann@mail.orvane.example"_qs << u"ann@mail.orvane.example"_qs << false;
        QTest::newRow("plus tag") << u"ann+x@orvane.example"_qs << u"ann+x@orvane.example"_qs
                                  << false;
        QTest::newRow("other domain") << u"ann@example.com"_qs << u"ann@example.com"_qs << false;
        QTest::newRow("emptied field") << QString() << QString() << false;
    }

    // For a valid row the field first holds "x", and for an invalid row validAddress, so the
    // button starts in the opposite state. settle finishes that first fade, so the presentation
    // alpha starts from a settled value.
    void typedAddressDrivesMessageAndButton() {
        QFETCH(QString, typed);
        QFETCH(QString, fieldText);
        QFETCH(bool, valid);
        // Start from the opposite state so that both directions are seen.
        enterAddress(valid ? u"x"_qs : validAddress);
        QCOMPARE(screen->resetButton->isEnabled(), !valid);
        settle();

        enterAddress(typed);

        QCOMPARE(screen->userNameTextField->text(), fieldText);
        QCOMPARE(screen->resetButton->isEnabled(), valid);
        // The model alpha jumps to its target at once, while the presented alpha lags. In a valid
        // row, alpha is 0 right away but the presentation still shows 1 until 0.2 seconds pass.
        QCOMPARE(kit::alpha(screen->userNameErrorLabel), valid ? 0.0 : 1.0);
        QCOMPARE(labelPlainText(screen->userNameErrorLabel), emailMessage);
        QCOMPARE(labelImageNames(screen->userNameErrorLabel).value(0), u"validation"_qs);
        // Both the message and its removal are faded over 0.2 seconds.
        QCOMPARE(kit::presentationAlpha(screen->userNameErrorLabel), valid ? 1.0 : 0.0);
        clock->advance(kit::seconds(0.2));
        QCOMPARE(kit::presentationAlpha(screen->userNameErrorLabel), valid ? 0.0 : 1.0);
    }

    // Two taps give two identical requests: nothing merges repeated taps. The spaces around the
    // address are gone from the JSON body.
    void everyTapSendsTheTrimmedAddress() {
        enterAddress(u" " + validAddress + u" ");
        tapReset();
        tapReset();

        QCOMPARE(transport->requests().size(), 2);
        for (const kit::net::Request &request : transport->requests()) {
            QCOMPARE(request.method, QByteArrayLiteral("POST"));
            QCOMPARE(request.url.path(), u"/mobile/v1/account/reset-password/init"_qs);
            QCOMPARE(QJsonDocument::fromJson(request.body).object(),
                     (QJsonObject{{u"email"_qs, validAddress}}));
        }
        // No busy state: the button stays as it was while the requests run.
        QVERIFY(screen->resetButton->isEnabled());
        QCOMPARE(kit::alpha(screen->resetButton), 1.0);

        // The replies are queued after both requests are sent. deliverAll answers each one, and
        // each reply shows its own toast, so there are two.
        transport->enqueue(replies::json(200, "{}"));
        transport->enqueue(replies::json(200, "{}"));
        transport->deliverAll();
        QCOMPARE(toasts().size(), 2);
    }

    // Only a 200 and the exact code "errEmailNotFound" give a toast. The lower-case row shows that
    // the code match is case-sensitive. Rows without a toast leave colorAlpha unused, because the
    // test returns early.
    void replyShowsItsToast_data() {
        QTest::addColumn<kit::net::Result>("result");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("colorName");
        QTest::addColumn<double>("colorAlpha");

        QTest::newRow("success") << replies::json(200, R"({"status":"sent"})")
                                 << qtTrId("str_reset_success_message") << u"OrvaneGreen"_qs << 0.8;
        QTest::newRow("unknown address")
            << replies::json(404, R"({"err_code":"errEmailNotFound"})")
            << qtTrId("str_email_not_found") << u"OrvaneMiddleRed"_qs << 0.8;
        QTest::newRow("other code") << replies::json(400, R"({"err_code":"errInvalidEmail"})")
                                    << QString() << QString() << 0.0;
        QTest::newRow("code in other letter case")
            << replies::json(404, R"({"err_code":"erremailnotfound"})") << QString() << QString()
            << 0.0;
        QTest::newRow("no code") << replies::json(500, "{}") << QString() << QString() << 0.0;
        QTest::newRow("empty body") << replies::json(503, "") << QString() << QString() << 0.0;
        QTest::newRow("html body")
            << replies::json(502, "<html>Bad gateway</html>") << QString() << QString() << 0.0;
    }

    void replyShowsItsToast() {
        QFETCH(kit::net::Result, result);
        QFETCH(QString, toast);
        QFETCH(QString, colorName);
        QFETCH(double, colorAlpha);
        enterAddress(validAddress);
        transport->enqueue(result);
        tapReset();
        transport->deliverAll();

        // Whatever the reply, nothing is presented or pushed and the typed address stays in the
        // field.
        QVERIFY(!stack->presentedViewController());
        QCOMPARE(stack->topViewController(), screen.data());
        QCOMPARE(screen->userNameTextField->text(), validAddress);
        const QList<QLabel *> shown = toasts();
        if (toast.isEmpty()) {
            QVERIFY(shown.isEmpty());
            return;
        }
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first()->accessibleName(), toast);
        // The colour is compared on RGB alone. Alpha is checked separately within 0.01, for
        // example 0.8 against the expected 0.8.
        const QColor background = kit::backgroundColor(shown.first()).value_or(QColor());
        QColor expected = *kit::Assets::color(colorName, screen->view());
        QCOMPARE(background.rgb(), expected.rgb());
        QVERIFY(qAbs(background.alphaF() - colorAlpha) < 0.01);
        // A toast goes away by itself; the screen stays.
        clock->advance(kit::seconds(3));
        QVERIFY(toasts().isEmpty());
        QCOMPARE(stack->topViewController(), screen.data());
    }

    // A transport failure, not an HTTP status, presents the error page instead of a toast.
    void failureOpensTheErrorPageWhoseRetrySendsAgain() {
        enterAddress(validAddress);
        transport->respondFailure(u"connection refused"_qs);
        tapReset();
        transport->deliverAll();
        settle();

        auto *page = qobject_cast<ErrorViewController *>(stack->presentedViewController());
        QVERIFY(page);
        QVERIFY(toasts().isEmpty());

        // The retry reads the field as it is now.
        enterAddress(u"bo@orvane.example"_qs);
        QTest::mouseClick(page->retryButton, Qt::LeftButton);
        QCOMPARE(transport->requests().size(), 2);
        QCOMPARE(QJsonDocument::fromJson(transport->lastRequest().body).object(),
                 (QJsonObject{{u"email"_qs, u"bo@orvane.example"_qs}}));
        // When the retry succeeds, the error page is dismissed and the usual single toast appears.
        transport->respondJson(200, "{}");
        transport->deliverAll();
        settle();
        QVERIFY(!stack->presentedViewController());
        QCOMPARE(toasts().size(), 1);
    }
};

// QTEST_MAIN creates the application and runs the private slots in order. initTestCase runs once,
// and init and cleanup run around every test.
QTEST_MAIN(ResetPasswordTest)
#include "tst_resetpassword.moc"
