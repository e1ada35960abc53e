// The new-password screen: the length and confirmation checks (including a password edit after a
// matching confirmation), the request with the link's key, the busy state and the replies.
#include "components/ErrorViewController.h"
#include "components/LabelExtensions.h"
#include "components/Translations.h"
#include "components/UnderlinedTextField.h"
#include "signin/NewPasswordViewController.h"

#include "kit/ui/app/Assets.h"
#include "kit/ui/app/Storyboard.h"
#include "kit/ui/app/Window.h"
#include "kit/ui/navigation/NavigationController.h"
#include "kit/ui/navigation/NavigationItem.h"
#include "kit/ui/views/ActivityIndicatorView.h"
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

// Handed to the screen before it appears and expected in every request body.
const QString resetKey = u"RESET-KEY-41"_qs;
// Compared untranslated with the confirmation label's text.
const QString mismatch = u"Passwords do not match"_qs;

// Gives the stack a first screen, so the new-password screen is pushed onto it rather than being
// its root.
class OtherScreen final : public kit::ViewController {};

} // namespace

class NewPasswordTest final : public QObject, public ScreenFixture {
    Q_OBJECT

    QPointer<NewPasswordViewController> screen;

    // As the link handling does: the key is handed over before the screen is shown.
    void open(const std::optional<QString> &key) {
        openStack(new OtherScreen);
        screen = new NewPasswordViewController;
        // Set before the push, so the screen has the key by the time it loads.
        screen->key = key;
        stack->pushViewController(screen, true);
        settle();
    }

    // The password is typed before the confirmation, so the confirmation check runs against the
    // final password.
    void enterPasswords(const QString &password, const QString &confirmation) {
        edit(screen->passwordTexField, password);
        edit(screen->confirmPasswordTextField, confirmation);
    }
    void tapSubmit() { QTest::mouseClick(screen->submitButton, Qt::LeftButton); }

    // Both states read the model alpha, not the in-flight value. Busy means the spinner runs and
    // the button is fully hidden. Idle means the spinner has stopped and is invisible, and the
    // button is fully shown.
    [[nodiscard]] bool busy() const {
        return screen->activityIndicator->isAnimating() && kit::alpha(screen->submitButton) == 0.0;
    }
    [[nodiscard]] bool idle() const {
        return !screen->activityIndicator->isAnimating() &&
               kit::alpha(screen->submitButton) == 1.0 &&
               kit::alpha(screen->activityIndicator) == 0.0;
    }
    // The toasts on screen.
    QList<QLabel *> toasts() const { return ScreenFixture::toasts(screen); }
    // Parses the last request's body. A body that is not a JSON object gives an empty object.
    [[nodiscard]] QJsonObject lastBody() const {
        return QJsonDocument::fromJson(transport->lastRequest().body).object();
    }
    [[nodiscard]] static QJsonObject expectedBody(const QString &password) {
        return {{u"key"_qs, resetKey}, {u"newPassword"_qs, password}};
    }

private slots:
    // The error page is registered once for all tests, since the failure test expects it to be
    // presented.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(installTranslations(*QCoreApplication::instance()));
        kit::Storyboard::registerViewController(u"Main"_qs, u"ErrorViewController"_qs,
                                                [] { return new ErrorViewController; });
    }

    void init() { installEnvironment(); }

    void cleanup() { tearDown(); }

    // Each row is a sequence of edits: "p:" types into the password field, "c:" into the
    // confirmation.
    void editsDriveMessagesAndButton_data() {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("passwordText");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("lengthMessage");
        QTest::addColumn<bool>("mismatchMessage");

        // Five characters is the shortest accepted password, so four shows the length message. A
        // valid password still needs a matching confirmation to enable the button. Spaces count
        // towards the length, so "  abc  " passes.
        QTest::newRow("four characters")
            << QStringList{u"p:abcd"_qs} << u"abcd"_qs << false << true << false;
        QTest::newRow("a valid password alone does not enable")
            << QStringList{u"p:abcde"_qs} << u"abcde"_qs << false << false << false;
        QTest::newRow("spaces are kept and counted")
            << QStringList{u"p:  abc  "_qs} << u"  abc  "_qs << false << false << false;
        QTest::newRow("four letters and an emoji")
            << QStringList{u"p:abcd😀"_qs, u"c:abcd😀"_qs} << u"abcd😀"_qs << true << false << false;
        QTest::newRow("confirmation without a password")
            << QStringList{u"c:abcde"_qs} << QString() << false << false << false;
        QTest::newRow("confirmation of a short password")
            << QStringList{u"p:abcd"_qs, u"c:abcd"_qs} << u"abcd"_qs << false << true << false;
        QTest::newRow("different texts")
            << QStringList{u"p:abcde"_qs, u"c:abcdf"_qs} << u"abcde"_qs << false << false << true;
        QTest::newRow("equal texts") << QStringList{u"p:abcde"_qs, u"c:abcdf"_qs, u"c:abcde"_qs}
                                     << u"abcde"_qs << true << false << false;
        // A precomposed é and an e with a combining accent must compare as equal.
        QTest::newRow("equal under canonical equivalence")
            << QStringList{u"p:\u00e9abcd"_qs, u"c:e\u0301abcd"_qs} << u"\u00e9abcd"_qs << true
            << false << false;
        // The confirmation is what gets sent: it must not be left behind by a password edit.
        QTest::newRow("password changed after a match")
            << QStringList{u"p:abcde"_qs, u"c:abcde"_qs, u"p:abcdefgh"_qs} << u"abcdefgh"_qs
            << false << false << true;
        // Shortening the password after a match shows both messages. A password edit before any
        // confirmation shows no mismatch, because there is nothing to compare yet.
        QTest::newRow("password shortened after a match")
            << QStringList{u"p:abcde"_qs, u"c:abcde"_qs, u"p:abc"_qs} << u"abc"_qs << false << true
            << true;
        QTest::newRow("password changed before any confirmation")
            << QStringList{u"p:abcde"_qs, u"p:abcdefgh"_qs} << u"abcdefgh"_qs << false << false
            << false;
    }

    void editsDriveMessagesAndButton() {
        QFETCH(QStringList, edits);
        QFETCH(QString, passwordText);
        QFETCH(bool, enabled);
        QFETCH(bool, lengthMessage);
        QFETCH(bool, mismatchMessage);
        open(resetKey);

        // The first two characters pick the field and mid(2) removes them. For example, "c:abcde"
        // types "abcde" into the confirmation.
        for (const QString &step : edits)
            edit(step.startsWith(u"p:") ? screen->passwordTexField
                                        : screen->confirmPasswordTextField,
                 step.mid(2));

        QCOMPARE(screen->passwordTexField->text(), passwordText);
        QCOMPARE(screen->submitButton->isEnabled(), enabled);
        // A message counts as shown at alpha 1 and hidden at alpha 0.
        QCOMPARE(kit::alpha(screen->passwordErrorLabel), lengthMessage ? 1.0 : 0.0);
        QCOMPARE(kit::alpha(screen->confirmPasswordErrorLabel), mismatchMessage ? 1.0 : 0.0);
        if (lengthMessage)
            QCOMPARE(labelPlainText(screen->passwordErrorLabel),
                     qtTrId("str_error_password_length"));
        if (mismatchMessage) {
            QCOMPARE(labelPlainText(screen->confirmPasswordErrorLabel), mismatch);
            QCOMPARE(labelImageNames(screen->confirmPasswordErrorLabel).value(0), u"validation"_qs);
        }
    }

    // Each field handles its own editing callbacks. A keyboard notification with a 390×800 frame
    // must leave the screen's vertical offset at 0.
    void fieldsKeepTheirOwnEditingAndTheScreenNeverSlides() {
        open(resetKey);
        QVERIFY(screen->navigationItem()->leftBarButtonItem());
        for (UnderlinedTextField *field :
             {screen->passwordTexField.data(), screen->confirmPasswordTextField.data()}) {
            QVERIFY(field->ownsEditingCallbacks());
            field->setFocus();
            kit::env().notificationCenter->post(
                kit::keyboardDidShowNotification,
                {{kit::keyboardFrameBeginUserInfoKey, QRectF(0, 0, 390, 800)}});
            QCOMPARE(screen->verticalOffset(), 0);
        }
    }

    void successSendsKeyAndConfirmationAndShowsTheGreenToast() {
        open(resetKey);
        // A passphrase is sent exactly as typed, spaces included.
        enterPasswords(u" first choice "_qs, u" first choice "_qs);
        tapSubmit();

        QVERIFY(busy());
        const kit::net::Request request = transport->lastRequest();
        QCOMPARE(request.method, QByteArrayLiteral("POST"));
        QCOMPARE(request.url.path(), u"/mobile/v1/account/reset-password/finish"_qs);
        QCOMPARE(lastBody(), expectedBody(u" first choice "_qs));

        // A 200 reply with an empty object counts as success: a single toast on the green asset
        // colour. The screen stays on top, and the confirmation text is kept.
        transport->respondJson(200, "{}");
        transport->deliverAll();
        QCOMPARE(toasts().size(), 1);
        QLabel *toast = toasts().first();
        QCOMPARE(toast->accessibleName(), qtTrId("str_new_password_saved"));
        const QColor background = kit::backgroundColor(toast).value_or(QColor());
        QCOMPARE(background, *kit::Assets::color(u"OrvaneGreen"_qs, screen->view()));
        settle();
        QVERIFY(idle());
        QCOMPARE(stack->topViewController(), screen.data());
        QCOMPARE(screen->confirmPasswordTextField->text(), u" first choice "_qs);

        // The key lasts for the screen's life: a second submission uses it again.
        edit(screen->passwordTexField, u"second-choice"_qs);
        edit(screen->confirmPasswordTextField, u"second-choice"_qs);
        tapSubmit();
        QCOMPARE(transport->requests().size(), 2);
        QCOMPARE(lastBody(), expectedBody(u"second-choice"_qs));
    }

    // A 400 with an error code, a 500 with an empty body and a 502 with HTML all end the busy
    // state without a toast or an error page.
    void errorStatusShowsNothingButEndsTheBusyState_data() {
        QTest::addColumn<kit::net::Result>("result");
        QTest::newRow("error code") << replies::json(400, R"({"err_code":"errInvalidKey"})");
        QTest::newRow("empty body") << replies::json(500, "");
        QTest::newRow("html body") << replies::json(502, "<html>Bad gateway</html>");
    }

    void errorStatusShowsNothingButEndsTheBusyState() {
        QFETCH(kit::net::Result, result);
        open(resetKey);
        enterPasswords(u"abcde"_qs, u"abcde"_qs);
        // Queued before the tap so the reply is ready when the request is sent.
        transport->enqueue(result);
        tapSubmit();
        QVERIFY(busy());
        // After 0.2 seconds the button has fully faded out while the request is pending.
        clock->advance(kit::seconds(0.2));
        QCOMPARE(kit::presentationAlpha(screen->submitButton), 0.0);

        transport->deliverAll();
        // The button fades back in over 0.2 seconds.
        QCOMPARE(kit::presentationAlpha(screen->submitButton), 0.0);
        clock->advance(kit::seconds(0.2));
        QCOMPARE(kit::presentationAlpha(screen->submitButton), 1.0);
        QVERIFY(idle());
        QVERIFY(screen->submitButton->isEnabled());
        QVERIFY(toasts().isEmpty());
        QVERIFY(!stack->presentedViewController());
    }

    // A transport failure, with no status at all, presents the error page and ends the busy state.
    // Its retry sends the same body again without showing the spinner.
    void failureOpensTheErrorPageWhoseRetryResendsWithoutBusyState() {
        open(resetKey);
        enterPasswords(u"abcde"_qs, u"abcde"_qs);
        transport->respondFailure(u"timed out"_qs);
        tapSubmit();
        transport->deliverAll();
        settle();
        auto *page = qobject_cast<ErrorViewController *>(stack->presentedViewController());
        QVERIFY(page);
        QVERIFY(idle());

        QTest::mouseClick(page->retryButton, Qt::LeftButton);
        QCOMPARE(transport->requests().size(), 2);
        QCOMPARE(lastBody(), expectedBody(u"abcde"_qs));
        QVERIFY(idle());
    }

    // Without a key both fields and the button are disabled and the translated link message shows.
    // The inequality check proves a translation was found, not just the raw id. Neither the button
    // nor a direct retry() sends anything.
    void withoutKeyNothingCanBeSent() {
        open(std::nullopt);

        QVERIFY(!screen->submitButton->isEnabled());
        QVERIFY(!screen->passwordTexField->isEnabled());
        QVERIFY(!screen->confirmPasswordTextField->isEnabled());
        QCOMPARE(kit::alpha(screen->passwordErrorLabel), 1.0);
        QCOMPARE(labelPlainText(screen->passwordErrorLabel), qtTrId("str_reset_link_incomplete"));
        QVERIFY(labelPlainText(screen->passwordErrorLabel) != u"str_reset_link_incomplete"_qs);

        enterPasswords(u"abcde"_qs, u"abcde"_qs);
        tapSubmit();
        screen->retry();
        QVERIFY(!screen->submitButton->isEnabled());
        QVERIFY(transport->requests().isEmpty());
    }
};

QTEST_MAIN(NewPasswordTest)
#include "tst_newpassword.moc"
