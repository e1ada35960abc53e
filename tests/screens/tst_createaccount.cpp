// The registration screen: field checks (including a password edit after a matching
// confirmation), the keyboard rule, the privacy notice, the request and every kind of reply.
#include "components/ErrorViewController.h"
#include "components/LabelExtensions.h"
#include "components/Translations.h"
#include "components/UnderlinedTextField.h"
#include "signin/CreateAccountViewController.h"

#include "kit/ui/app/Storyboard.h"
#include "kit/ui/app/Window.h"
#include "kit/ui/navigation/BarButtonItem.h"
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
#include <QLayout>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

namespace {

// The one accepted address in these tests: fieldChecks types it whenever a row has no "u:" step,
// fill always uses it, and expectedBody sends it as both login and email.
const QString user = u"ann.lee@orvane.example"_qs;
// Plain text rather than a qtTrId lookup, so it must equal the confirmation label's text word for
// word.
const QString mismatch = u"Passwords do not match"_qs;
// init stores this in the config; the privacy test then expects the URL opener to have received
// exactly this URL and nothing else.
const QUrl privacyPage(u"https://orvane.example/privacy"_qs);

// An empty controller at the bottom of the stack, so the registration screen has something to go
// back to; the tests check that the stack returns to one controller.
class PlainScreen final : public kit::ViewController {};

// Called when the error page is created and when a widget (a toast) joins the screen's view.
std::function<void()> onShown;

} // namespace

// The stack, transport, analytics, config, URL opener and the edit, settle and toast helpers used
// below are inherited from ScreenFixture; QObject supplies the slots and the event filter.
class CreateAccountTest final : public QObject, public ScreenFixture {
    Q_OBJECT

    QPointer<CreateAccountViewController> screen;
    // Gets one entry per onShown call: whether idle() held at that moment. init clears it for each
    // test.
    QList<bool> idleWhenShown;

    // As the login screen's link does; the bar was hidden by an earlier screen.
    void open() {
        // 390 by 800 matters: the keyboard test expects a root 800 high and posts a keyboard 390
        // wide.
        openStack(new PlainScreen, {390, 800});
        // Hidden before the push, so the setup test can prove the registration screen shows the
        // bar again itself.
        stack->setNavigationBarHidden(true);
        screen = new CreateAccountViewController;
        stack->pushViewController(screen, true);
        settle();
        // Installed only after settle, so widgets added while the screen was opening do not call
        // onShown; cleanup removes it while the screen still exists.
        screen->view()->installEventFilter(this);
    }

    // Always returns false, so the view still gets every event; the filter only watches.
    bool eventFilter(QObject *watched, QEvent *event) override {
        // The type first: the screen may be half torn down when its last events pass by.
        if (event->type() == QEvent::ChildAdded && watched == screen->view() &&
            static_cast<QChildEvent *>(event)->child()->isWidgetType())
            onShown();
        return false;
    }

    // Sets the valid address, then the password, then the confirmation; equal texts of five or
    // more characters enable the button, as the fieldChecks rows show.
    void fill(const QString &password, const QString &confirmation) {
        edit(screen->userNameTextField, user);
        edit(screen->passwordTexField, password);
        edit(screen->confirmPasswordTextField, confirmation);
    }
    // Checks the button is enabled first, so a click on a disabled button is not taken for a
    // request that was never sent.
    void tapRegister() {
        QVERIFY(screen->registerButton->isEnabled());
        QTest::mouseClick(screen->registerButton, Qt::LeftButton);
    }

    // Compares alphas exactly to 1.0 and 0.0, so a button or spinner still partway through a fade
    // counts as busy.
    [[nodiscard]] bool idle() const {
        return !screen->activityIndicator->isAnimating() &&
               kit::alpha(screen->registerButton) == 1.0 &&
               kit::alpha(screen->activityIndicator) == 0.0;
    }
    // An empty list fails, so this also proves that an error page or toast appeared at all.
    [[nodiscard]] bool shownOnlyWhenIdle() const {
        return !idleWhenShown.isEmpty() && !idleWhenShown.contains(false);
    }
    // A body that is not a JSON object gives an empty object, which never equals expectedBody.
    [[nodiscard]] QJsonObject lastBody() const {
        return QJsonDocument::fromJson(transport->lastRequest().body).object();
    }
    // The same address goes out as login and email; the password is sent exactly as passed, with
    // no trimming.
    [[nodiscard]] static QJsonObject expectedBody(const QString &password) {
        return {{u"login"_qs, user}, {u"email"_qs, user}, {u"password"_qs, password}};
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(installTranslations(*qApp));
        // qtTrId returns the id itself when no translation is found; equality here would let every
        // toast comparison below match ids instead of real text.
        QVERIFY(qtTrId("str_confirm_email_link") != u"str_confirm_email_link"_qs);
        // Every creation of the error page first calls onShown, so the test records whether the
        // screen had left its busy state before the page was made.
        kit::Storyboard::registerViewController(u"Main"_qs, u"ErrorViewController"_qs, [] {
            onShown();
            return new ErrorViewController;
        });
    }

    void init() {
        installEnvironment();
        config->privacyNoticeUrl = privacyPage;
        // Cleared per test, so shownOnlyWhenIdle looks only at this test's pages and toasts.
        idleWhenShown.clear();
        onShown = [this] { idleWhenShown.append(idle()); };
    }

    // The filter is removed before tearDown while the screen still exists; the QPointer is null if
    // it is already gone. onShown then becomes a no-op so later calls do not run idle() on a
    // missing screen.
    void cleanup() {
        if (screen)
            screen->view()->removeEventFilter(this);
        tearDown();
        onShown = [] {};
    }

    // Opening logs the screen name once, shows the bar, makes the screen delegate of all three
    // fields and leaves the button disabled until the fields pass.
    void setUpShowsTheBarTracksTheFieldsAndLeadsBack() {
        open();
        QCOMPARE(analytics->events, QStringList{u"CreateAccountViewController"_qs});
        QVERIFY(!stack->isNavigationBarHidden());
        for (UnderlinedTextField *field : {screen->userNameTextField, screen->passwordTexField,
                                           screen->confirmPasswordTextField})
            QCOMPARE(field->delegate(), screen.data());
        QVERIFY(!screen->registerButton->isEnabled());

        // The left bar item pops back to PlainScreen.
        screen->navigationItem()->leftBarButtonItem()->trigger();
        settle();
        QCOMPARE(stack->viewControllers().size(), 1);
    }

    // The title must wrap, and opening the page must send no network request.
    void privacyNoticeOpensTheCompanyPage() {
        open();
        QLabel *title = screen->privacyNoticeButton->findChild<QLabel *>();
        QVERIFY(title && title->wordWrap());
        QCOMPARE(title->text(), qtTrId("str_privacy_notice"));
        QTest::mouseClick(screen->privacyNoticeButton, Qt::LeftButton);
        QCOMPARE(urlOpener->opened, QList<QUrl>{privacyPage});
        QVERIFY(transport->requests().isEmpty());
    }

    // Each step types into the user-name ("u:"), password ("p:") or confirmation ("c:") field;
    // the orderings themselves are covered by the primary-button test.
    void fieldChecks_data() {
        // An empty message column means that label is expected hidden (alpha 0).
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("passwordText");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("userMessage");
        QTest::addColumn<QString>("passwordMessage");
        QTest::addColumn<QString>("confirmationMessage");
        // The length message comes from the translations; the address message is compared as plain
        // text.
        const QString length = qtTrId("str_error_password_length");
        const QString writeUser = u"Please type your Orvane e-mail"_qs;

        QTest::newRow("a valid address alone does not enable")
            << QStringList{u"u:"_qs + user} << QString() << false << QString() << QString()
            << QString();
        // An address with a further ".org" ending is rejected with the address message.
        QTest::newRow("another domain") << QStringList{u"u:ann@orvane.example.org"_qs} << QString()
                                        << false << writeUser << QString() << QString();
        // The field keeps all seven characters, spaces included; with no confirmation typed, no
        // message is expected.
        QTest::newRow("password spaces are kept and counted")
            << QStringList{u"p:  abc  "_qs} << u"  abc  "_qs << false << QString() << QString()
            << QString();
        QTest::newRow("a valid password alone does not enable")
            << QStringList{u"p:abcde"_qs} << u"abcde"_qs << false << QString() << QString()
            << QString();
        QTest::newRow("confirmation without a password")
            << QStringList{u"c:abcde"_qs} << QString() << false << QString() << QString()
            << QString();
        // "abcd" fails the length check once a confirmation is typed, while "abcde" in the other
        // rows passes it.
        QTest::newRow("confirmation of a short password")
            << QStringList{u"p:abcd"_qs, u"c:abcd"_qs} << u"abcd"_qs << false << QString() << length
            << QString();
        QTest::newRow("different texts") << QStringList{u"p:abcde"_qs, u"c:abcdf"_qs} << u"abcde"_qs
                                         << false << QString() << QString() << mismatch;
        QTest::newRow("equal texts enable")
            << QStringList{u"p:abcde"_qs, u"c:abcdf"_qs, u"c:abcde"_qs} << u"abcde"_qs << true
            << QString() << QString() << QString();
        // The precomposed é and the e with a combining accent are different code points, yet the
        // row expects them to count as equal.
        QTest::newRow("equal under canonical equivalence")
            << QStringList{u"p:\u00e9abcd"_qs, u"c:e\u0301abcd"_qs} << u"\u00e9abcd"_qs << true
            << QString() << QString() << QString();
        // The emoji is two UTF-16 code units; the row expects this text to pass the length check
        // that "abcd" alone fails.
        QTest::newRow("four letters and an emoji")
            << QStringList{u"p:abcd😀"_qs, u"c:abcd😀"_qs} << u"abcd😀"_qs << true << QString()
            << QString() << QString();
        // user.left(4) is "ann.", which is rejected, so the button stays disabled after the
        // earlier match.
        QTest::newRow("a valid address keeps the button")
            << QStringList{u"p:abcde"_qs, u"c:abcde"_qs, u"u:"_qs + user.left(4)} << u"abcde"_qs
            << false << writeUser << QString() << QString();
        // The confirmation is what gets sent, so it must still match after a password edit.
        QTest::newRow("password changed after a match")
            << QStringList{u"p:abcde"_qs, u"c:abcde"_qs, u"p:abcdefgh"_qs} << u"abcdefgh"_qs
            << false << QString() << QString() << mismatch;
        // The shortened password gets the length message and still loses the match.
        QTest::newRow("password shortened after a match")
            << QStringList{u"p:abcde"_qs, u"c:abcde"_qs, u"p:abc"_qs} << u"abc"_qs << false
            << QString() << length << mismatch;
        // No confirmation has been typed, so no mismatch is reported.
        QTest::newRow("password changed before any confirmation")
            << QStringList{u"p:abcde"_qs, u"p:abcdefgh"_qs} << u"abcdefgh"_qs << false << QString()
            << QString() << QString();
        // Typed key by key the fields differ on the way; they match again at the end.
        QTest::newRow("password retyped to the same text matches again")
            << QStringList{u"p:abcde"_qs, u"c:abcde"_qs, u"p:abcde"_qs} << u"abcde"_qs << true
            << QString() << QString() << QString();
        QTest::newRow("then an edit of the confirmation enables")
            << QStringList{u"p:abcde"_qs, u"c:abcde"_qs, u"p:abcde"_qs, u"c:abcde"_qs}
            << u"abcde"_qs << true << QString() << QString() << QString();
    }

    void fieldChecks() {
        QFETCH(QStringList, edits);
        QFETCH(QString, passwordText);
        QFETCH(bool, enabled);
        QFETCH(QString, userMessage);
        QFETCH(QString, passwordMessage);
        QFETCH(QString, confirmationMessage);
        open();
        // The address is valid unless a row types one of its own.
        if (!edits.join(u' ').contains(u"u:"))
            edit(screen->userNameTextField, user);

        for (const QString &step : edits) {
            // Any step not starting with "u:" or "p:" goes to the confirmation field.
            UnderlinedTextField *field = step.startsWith(u"u:") ? screen->userNameTextField
                                         : step.startsWith(u"p:")
                                             ? screen->passwordTexField
                                             : screen->confirmPasswordTextField;
            // mid(2) drops the two-character prefix and types the rest.
            edit(field, step.mid(2));
        }

        QCOMPARE(screen->passwordTexField->text(), passwordText);
        QCOMPARE(screen->registerButton->isEnabled(), enabled);
        const QList<std::pair<QLabel *, QString>> labels{
            {screen->userNameErrorLabel, userMessage},
            {screen->passwordErrorLabel, passwordMessage},
            {screen->confirmPasswordErrorLabel, confirmationMessage}};
        for (const auto &[label, message] : labels) {
            // A label is fully shown (alpha 1) exactly when a message is expected.
            QCOMPARE(kit::alpha(label), message.isEmpty() ? 0.0 : 1.0);
            if (!message.isEmpty()) {
                QCOMPARE(labelPlainText(label), message);
                // Every shown message carries the "validation" image beside its text.
                QCOMPARE(labelImageNames(label), QStringList{u"validation"_qs});
            }
        }
    }

    // Root view 800 high, keyboard 300 high: a field ending at 471 would be covered.
    void keyboardRaisesTheScreenForTheConfirmation() {
        open();
        QWidget *root = screen->view();
        QCOMPARE(root->height(), 800);
        QLineEdit *field = screen->confirmPasswordTextField;
        const auto bottom = [&] { return field->mapTo(root, QPoint(0, field->height())).y(); };
        QMargins margins = root->layout()->contentsMargins();
        // Moves the layout's top margin by the gap: a field bottom at 400 would raise the margin
        // by 71, putting it at 471.
        margins.setTop(margins.top() + 471 - bottom());
        root->layout()->setContentsMargins(margins);
        root->layout()->activate();
        QCOMPARE(bottom(), 471);

        field->setFocus();
        QTRY_COMPARE(screen->activeTextField(), field);
        kit::env().notificationCenter->post(
            kit::keyboardDidShowNotification,
            {{kit::keyboardFrameBeginUserInfoKey, QRectF(0, 500, 390, 300)}});
        // The screen shifts up by the whole keyboard height, 300.
        QCOMPARE(screen->verticalOffset(), -300);
        // A tap on the root away from the fields ends editing.
        QTest::mouseClick(root, Qt::LeftButton, {}, QPoint(10, 300));
        QCOMPARE(screen->activeTextField(), nullptr);
        kit::env().notificationCenter->post(kit::keyboardWillHideNotification);
        QCOMPARE(screen->verticalOffset(), 0);
    }

    // A passphrase goes out exactly as typed, spaces included; the address is trimmed.
    void tapSendsTheConfirmationWhileBusy() {
        open();
        // The leading spaces must be trimmed, since expectedBody uses the bare address.
        edit(screen->userNameTextField, u"  "_qs + user);
        edit(screen->passwordTexField, u" correct horse battery "_qs);
        edit(screen->confirmPasswordTextField, u" correct horse battery "_qs);
        tapRegister();

        // While the request is pending the spinner runs and the button is hidden.
        QVERIFY(screen->activityIndicator->isAnimating());
        QCOMPARE(kit::alpha(screen->registerButton), 0.0);
        const kit::net::Request request = transport->lastRequest();
        QCOMPARE(request.method, QByteArrayLiteral("POST"));
        QCOMPARE(request.url.path(), u"/mobile/v1/register"_qs);
        QCOMPARE(lastBody(), expectedBody(u" correct horse battery "_qs));
    }

    void successToastsAndReturns() {
        open();
        fill(u"secret1"_qs, u"secret1"_qs);
        // The reply is queued before the tap, so deliverAll below answers this request.
        transport->respondJson(200, "{}");
        tapRegister();
        // A guarded pointer, so the test can tell when the screen's view has been deleted.
        QPointer<QWidget> root = screen->view();
        transport->deliverAll();

        // Checked before settle: the screen must leave its busy state by the time the reply is
        // handled.
        QVERIFY(idle()); // the busy state ended before the screen left
        QCOMPARE(analytics->events,
                 (QStringList{u"CreateAccountViewController"_qs, u"user registered"_qs}));
        // Success opens no error page.
        QVERIFY(!stack->presentedViewController());
        settle();
        QCOMPARE(stack->viewControllers().size(), 1);
        // Waits until the popped screen's view is actually destroyed.
        QTRY_VERIFY(!root);
        // The request to activate the account is shown on the screen that stays.
        kit::ViewController *login = stack->topViewController();
        // The toast is on the controller left on top, not on the destroyed registration screen.
        QCOMPARE(toastTexts(login), QStringList{qtTrId("str_confirm_email_link")});
        QVERIFY(toasts(login).constFirst()->isVisible());
    }

    // Only the errEmailAlreadyExists code adds a toast; other codes, a numeric code, an empty body
    // and a failed connection open the page without one.
    void errorRepliesOpenTheErrorPage_data() {
        QTest::addColumn<kit::net::Result>("result");
        QTest::addColumn<QStringList>("toast");
        QTest::newRow("address already registered")
            << replies::json(400, R"({"err_code":"errEmailAlreadyExists"})")
            << QStringList{qtTrId("str_email_already_exists")};
        QTest::newRow("another code")
            << replies::json(400, R"({"err_code":"errInvalidPassword"})") << QStringList();
        QTest::newRow("numeric code") << replies::json(500, R"({"err_code":7})") << QStringList();
        QTest::newRow("empty body") << replies::json(500, "") << QStringList();
        QTest::newRow("no connection") << replies::failure(u"offline"_qs) << QStringList();
    }

    void errorRepliesOpenTheErrorPage() {
        QFETCH(kit::net::Result, result);
        QFETCH(QStringList, toast);
        open();
        fill(u"secret1"_qs, u"secret1"_qs);
        // Enqueued before the tap, so the registration request gets this result.
        transport->enqueue(result);
        tapRegister();
        transport->deliverAll();
        settle();

        // The page and any toast appeared only after the busy state ended.
        QVERIFY(shownOnlyWhenIdle());
        QCOMPARE(toastTexts(screen), toast);
        auto *page = qobject_cast<ErrorViewController *>(stack->presentedViewController());
        QVERIFY(page);
        // The page is presented over the screen, which stays on top of the stack.
        QCOMPARE(stack->topViewController(), screen.data());
        // No "user registered" event on failure.
        QCOMPARE(analytics->events, QStringList{u"CreateAccountViewController"_qs});
        // The page hides the toast, so it says the reason itself when the reply gave one.
        if (!toast.isEmpty())
            QCOMPARE(page->messageLabel->text(), toast.constFirst());
        else
            QVERIFY(page->messageLabel->text() != qtTrId("str_email_already_exists"));

        // Retry sends the same registration again, without the busy state.
        QTest::mouseClick(page->retryButton, Qt::LeftButton);
        // The retry adds a second request to the first.
        QCOMPARE(transport->requests().size(), 2);
        QCOMPARE(lastBody(), expectedBody(u"secret1"_qs));
        // The screen remains idle after the retry, with no spinner.
        QVERIFY(idle());
    }
};

// QTEST_MAIN provides main and the application object that initTestCase hands to
// installTranslations as *qApp.
QTEST_MAIN(CreateAccountTest)
#include "tst_createaccount.moc"
