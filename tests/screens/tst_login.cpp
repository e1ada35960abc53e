// The employee login screen: field checks, the keyboard rule, the links to registration and reset,
// and every kind of reply to the sign-in, including the push-token hand-over.
#include "api/SessionStore.h"
#include "components/ErrorViewController.h"
#include "components/LabelExtensions.h"
#include "components/Translations.h"
#include "components/UnderlinedTextField.h"
#include "signin/LoginViewController.h"

#include "kit/ui/app/Storyboard.h"
#include "kit/ui/app/Window.h"
#include "kit/ui/navigation/BarButtonItem.h"
#include "kit/ui/navigation/NavigationController.h"
#include "kit/ui/navigation/NavigationItem.h"
#include "kit/ui/views/ActivityIndicatorView.h"
#include "kit/ui/views/View.h"
#include "support/ConsoleCapture.h"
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

// An address in the accepted domain. Rows that type any other domain expect the user-name message.
const QString user = u"ann.lee@orvane.example"_qs;
// The fallback hint for error codes the screen does not know, compared as plain text rather than
// through a translation id.
const QString generalHint = u"Something went wrong. Check your credentials"_qs;

// An empty screen used as the base of the stack, as the main screen the storyboard hands out, and
// as the destination of both links.
class PlainScreen final : public kit::ViewController {};

// Called whenever the main screen or the error page is created, and when a toast is added.
std::function<void()> onShown;

// Returns the value of the first header whose name matches byte for byte, or an empty array when
// the request has none.
QByteArray header(const kit::net::Request &request, const QByteArray &name) {
    for (const auto &[key, value] : request.headers)
        if (key == name)
            return value;
    return {};
}

} // namespace

// ScreenFixture supplies the stack, transport, analytics, messaging, edit(), settle() and
// tearDown() used throughout; QObject provides the slots and the event filter.
class LoginTest final : public QObject, public ScreenFixture {
    Q_OBJECT

    QPointer<LoginViewController> screen;
    // Whether the busy state had ended each time a toast, the error page or the main screen came
    // (a toast is seen as a widget added to the screen's root view).
    QList<bool> idleWhenShown;

    // The login screen goes on top of a 390 by 800 base, so the stack is two deep and the main
    // screen makes it three. The filter is installed only after the push settles, so widgets added
    // while the screen builds itself are not taken for toasts.
    void open() {
        openStack(new PlainScreen, {390, 800});
        screen = qobject_cast<LoginViewController *>(
            kit::Storyboard(u"LoginFlow"_qs).instantiateViewController(u"LoginViewController"_qs));
        stack->pushViewController(screen, true);
        settle();
        screen->view()->installEventFilter(this);
    }

    // Always returns false, so the view still gets every event. Only widget children added to the
    // root view count as shown.
    bool eventFilter(QObject *watched, QEvent *event) override {
        // The type first: the screen may be half torn down when its last events pass by.
        if (event->type() == QEvent::ChildAdded && watched == screen->view() &&
            static_cast<QChildEvent *>(event)->child()->isWidgetType())
            onShown();
        return false;
    }

    // Requiring an enabled button makes a row with invalid input fail here instead of clicking a
    // disabled button.
    void signIn(const QString &name, const QString &password) {
        edit(screen->userNameTextField, name);
        edit(screen->passwordTextField, password);
        QVERIFY(screen->loginButton->isEnabled());
        QTest::mouseClick(screen->loginButton, Qt::LeftButton);
    }

    // The busy state counts as over only when all three hold: the indicator has stopped, the
    // button is fully opaque and the indicator is transparent.
    [[nodiscard]] bool idle() const {
        return !screen->activityIndicator->isAnimating() &&
               kit::alpha(screen->loginButton) == 1.0 &&
               kit::alpha(screen->activityIndicator) == 0.0;
    }
    // At least one showing must have been recorded, so a test where nothing appeared fails instead
    // of passing on an empty list.
    [[nodiscard]] bool shownOnlyWhenIdle() const {
        return !idleWhenShown.isEmpty() && !idleWhenShown.contains(false);
    }
    [[nodiscard]] QStringList toasts() const { return toastTexts(screen); }
    // Keeps the order in which the transport saw the requests. POST is the sign-in and PUT the
    // push-token hand-over.
    [[nodiscard]] QList<kit::net::Request> requests(const QByteArray &method) const {
        QList<kit::net::Request> found;
        for (const kit::net::Request &request : transport->requests())
            if (request.method == method)
                found.append(request);
        return found;
    }
    // The base is also a PlainScreen, so the depth of three is what tells the main screen apart
    // from the base.
    [[nodiscard]] bool mainScreenShown() const {
        return dynamic_cast<PlainScreen *>(stack->topViewController()) &&
               stack->viewControllers().size() == 3;
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(installTranslations(*qApp));
        // qtTrId returns the id itself when no translation is found, so this check proves the
        // translations really loaded.
        QVERIFY(qtTrId("str_invalid_password") != u"str_invalid_password"_qs);
        using kit::Storyboard;
        Storyboard::registerViewController(u"LoginFlow"_qs, u"LoginViewController"_qs,
                                           [] { return new LoginViewController; });
        // The main-screen and error-page factories call onShown, which records whether the busy
        // state had ended when each was created.
        Storyboard::registerViewController(u"Main"_qs, u"MainTabBarController"_qs, [] {
            onShown();
            return new PlainScreen;
        });
        Storyboard::registerViewController(u"Main"_qs, u"ErrorViewController"_qs, [] {
            onShown();
            return new ErrorViewController;
        });
        // Each link destination carries its storyboard id as its object name, which
        // linksOpenTheirScreens compares.
        for (const QString &id :
             {u"ResetPasswordViewController"_qs, u"CreateAccountViewController"_qs})
            Storyboard::registerViewController(u"LoginFlow"_qs, id, [id] {
                auto *destination = new PlainScreen;
                destination->setObjectName(id);
                return destination;
            });
        Storyboard::registerSegue(
            u"LoginFlow"_qs, u"LoginViewController"_qs, u"showResetPassword"_qs,
            {u"LoginFlow"_qs, u"ResetPasswordViewController"_qs, kit::SegueKind::Push});
        Storyboard::registerSegue(
            u"LoginFlow"_qs, u"LoginViewController"_qs, u"showCreateAccount"_qs,
            {u"LoginFlow"_qs, u"CreateAccountViewController"_qs, kit::SegueKind::Push});
    }

    void init() {
        installEnvironment();
        idleWhenShown.clear();
        // onShown is a global because the storyboard factories are registered once for the whole
        // run. Each test points it at its own record, in which every call appends the idle state
        // at that moment.
        onShown = [this] { idleWhenShown.append(idle()); };
    }

    // The filter is removed only while the screen still exists. onShown then becomes a no-op, so
    // later factory calls do not write into this test's record.
    void cleanup() {
        if (screen)
            screen->view()->removeEventFilter(this);
        tearDown();
        onShown = [] {};
    }

    void setUpTracksBothFieldsAndLeadsBack() {
        open();
        // Opening the screen logs exactly one analytics event, named after the screen.
        QCOMPARE(analytics->events, QStringList{u"LoginViewController"_qs});
        QCOMPARE(screen->userNameTextField->delegate(), screen.data());
        QCOMPARE(screen->passwordTextField->delegate(), screen.data());
        QVERIFY(!screen->loginButton->isEnabled());
        QCOMPARE(kit::alpha(screen->userNameErrorLabel), 0.0);

        // The left bar button leads back: triggering it pops the login screen and leaves only the
        // base.
        kit::BarButtonItem *back = screen->navigationItem()->leftBarButtonItem();
        QVERIFY(back);
        back->trigger();
        settle();
        QCOMPARE(stack->viewControllers().size(), 1);
    }

    // Each step types into the user-name field ("u:") or the password field ("p:"); the
    // orderings themselves are covered by the primary-button test.
    void fieldChecks_data() {
        // An empty message means its label must be hidden. "enabled" is the login button's
        // expected state after the last edit.
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("userText");
        QTest::addColumn<QString>("passwordText");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("userMessage");
        QTest::addColumn<QString>("passwordMessage");
        const QString writeUser = qtTrId("str_write_your_username");
        const QString length = qtTrId("str_error_password_length");

        // A row that types its own address gets no default one, so the password stays empty and
        // the button stays disabled.
        QTest::newRow("a valid address alone does not enable")
            << QStringList{u"u:" + user} << user << QString() << false << QString() << QString();
        QTest::newRow("mixed case, digits, hyphens and underscores")
            << QStringList{u"u:Jo.hn-D_oe9@ORVANE.Example"_qs} << u"Jo.hn-D_oe9@ORVANE.Example"_qs
            << QString() << false << QString() << QString();
        // The address is trimmed in the field itself, not only when it is sent.
        QTest::newRow("spaces around the address are trimmed")
            << QStringList{u"u:  "_qs + user + u"  "_qs} << user << QString() << false << QString()
            << QString();
        // A domain that merely begins with the accepted one is refused.
        QTest::newRow("another domain")
            << QStringList{u"u:ann@orvane.example.com"_qs} << u"ann@orvane.example.com"_qs
            << QString() << false << writeUser << QString();
        // Password lengths from five to fifty are accepted. Four and fifty-one show the length
        // message and disable the button.
        QTest::newRow("four characters")
            << QStringList{u"p:abcd"_qs} << QString() << u"abcd"_qs << false << QString() << length;
        QTest::newRow("five characters") << QStringList{u"p:abcde"_qs} << QString() << u"abcde"_qs
                                         << true << QString() << QString();
        QTest::newRow("fifty characters") << QStringList{u"p:"_qs + QString(50, u'x')} << QString()
                                          << QString(50, u'x') << true << QString() << QString();
        QTest::newRow("fifty-one characters")
            << QStringList{u"p:"_qs + QString(51, u'x')} << QString() << QString(51, u'x') << false
            << QString() << length;
        QTest::newRow("an emoji counts once") << QStringList{u"p:abcd😀"_qs} << QString()
                                              << u"abcd😀"_qs << true << QString() << QString();
        // Unlike the address, the password keeps its surrounding spaces.
        QTest::newRow("password spaces are kept")
            << QStringList{u"p:  abc  "_qs} << QString() << u"  abc  "_qs << true << QString()
            << QString();
        QTest::newRow("a bad address disables after a good password")
            << QStringList{u"p:abcde"_qs, u"u:ann"_qs} << u"ann"_qs << u"abcde"_qs << false
            << writeUser << QString();
        // A valid password edit does not re-enable the button while the address is still invalid.
        QTest::newRow("the next password edit does not enable over a bad address")
            << QStringList{u"p:abcde"_qs, u"u:ann"_qs, u"p:abcdef"_qs} << u"ann"_qs << u"abcdef"_qs
            << false << writeUser << QString();
        // Typed key by key, the address fails until it is complete.
        QTest::newRow("a completed address hides its message and enables")
            << QStringList{u"u:ann"_qs, u"p:abcde"_qs, u"u:"_qs + user} << user << u"abcde"_qs
            << true << QString() << QString();
        QTest::newRow("a fixed password hides its message")
            << QStringList{u"p:abc"_qs, u"p:abcdef"_qs} << QString() << u"abcdef"_qs << true
            << QString() << QString();
    }

    void fieldChecks() {
        QFETCH(QStringList, edits);
        QFETCH(QString, userText);
        QFETCH(QString, passwordText);
        QFETCH(bool, enabled);
        QFETCH(QString, userMessage);
        QFETCH(QString, passwordMessage);
        open();
        // The address is valid unless a row types one of its own.
        if (!edits.join(u' ').contains(u"u:"))
            edit(screen->userNameTextField, user);

        // Each step's two-character prefix picks the field and is stripped with mid(2) before
        // typing.
        for (const QString &step : edits)
            edit(step.startsWith(u"u:") ? screen->userNameTextField : screen->passwordTextField,
                 step.mid(2));

        // Rows that leave userText empty skip the user-name comparison.
        if (!userText.isEmpty())
            QCOMPARE(screen->userNameTextField->text(), userText);
        QCOMPARE(screen->passwordTextField->text(), passwordText);
        QCOMPARE(screen->loginButton->isEnabled(), enabled);
        const QList<std::pair<QLabel *, QString>> labels{
            {screen->userNameErrorLabel, userMessage},
            {screen->passwordErrorLabel, passwordMessage}};
        for (const auto &[label, message] : labels) {
            // Alpha 0 means the label is hidden and 1 that it is shown. A shown message must also
            // carry the "validation" image.
            QCOMPARE(kit::alpha(label), message.isEmpty() ? 0.0 : 1.0);
            if (!message.isEmpty()) {
                QCOMPARE(labelPlainText(label), message);
                QCOMPARE(labelImageNames(label), QStringList{u"validation"_qs});
            }
        }
    }

    // Root view 800 high, keyboard 300 high: its top is at 500, and a field must end 30 above.
    void keyboardRaisesTheScreenOnlyWhenTheFieldWouldBeCovered_data() {
        // Keyboard top 500 minus the 30 margin gives 470. A bottom at 470 fits; at 471 the whole
        // screen moves up by the keyboard's 300.
        QTest::addColumn<int>("fieldBottom");
        QTest::addColumn<int>("offset");
        QTest::newRow("bottom at 470 stays") << 470 << 0;
        QTest::newRow("bottom at 471 rises") << 471 << -300;
    }

    void keyboardRaisesTheScreenOnlyWhenTheFieldWouldBeCovered() {
        QFETCH(int, fieldBottom);
        QFETCH(int, offset);
        open();
        QWidget *root = screen->view();
        QCOMPARE(root->height(), 800);
        QLineEdit *field = screen->passwordTextField;
        const auto bottom = [&] { return field->mapTo(root, QPoint(0, field->height())).y(); };
        QMargins margins = root->layout()->contentsMargins();
        // The top margin is shifted by the difference between the wanted and the current bottom,
        // so the field ends exactly at fieldBottom, as the next comparison checks.
        margins.setTop(margins.top() + fieldBottom - bottom());
        root->layout()->setContentsMargins(margins);
        root->layout()->activate();
        QCOMPARE(bottom(), fieldBottom);
        const QPoint origin = root->pos();

        field->setFocus();
        QTRY_COMPARE(screen->activeTextField(), field);
        // Posts the frame at the bottom of the 800-high root view, the same frame a real keyboard
        // of that height would report.
        const auto showKeyboard = [](qreal height) {
            kit::env().notificationCenter->post(
                kit::keyboardDidShowNotification,
                {{kit::keyboardFrameBeginUserInfoKey, QRectF(0, 800 - height, 390, height)}});
        };
        showKeyboard(300);
        QCOMPARE(screen->verticalOffset(), offset);
        QCOMPARE(root->pos(), origin + QPoint(0, offset));

        // Switching fields while raised, even with a taller keyboard, moves nothing further.
        screen->userNameTextField->setFocus();
        QTRY_COMPARE(screen->activeTextField(), screen->userNameTextField.data());
        showKeyboard(350);
        QCOMPARE(screen->verticalOffset(), offset);

        // Hiding the keyboard resets the offset to zero and puts the root view back at its
        // original position.
        kit::env().notificationCenter->post(kit::keyboardWillHideNotification);
        QCOMPARE(screen->verticalOffset(), 0);
        QCOMPARE(root->pos(), origin);
    }

    void tapOnEmptyAreaEndsEditing() {
        open();
        screen->passwordTextField->setFocus();
        QTRY_COMPARE(screen->activeTextField(), screen->passwordTextField.data());
        // The point (10, 300) lies on the root view, where the tap must clear focus and the active
        // field.
        QTest::mouseClick(screen->view(), Qt::LeftButton, {}, QPoint(10, 300));
        QVERIFY(!screen->passwordTextField->hasFocus());
        QCOMPARE(screen->activeTextField(), nullptr);
    }

    void linksOpenTheirScreens_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("destination");
        QTest::newRow("forgot password")
            << u"forgotPasswordButton"_qs << u"ResetPasswordViewController"_qs;
        QTest::newRow("create account")
            << u"createAccountButton"_qs << u"CreateAccountViewController"_qs;
    }

    void linksOpenTheirScreens() {
        QFETCH(QString, button);
        QFETCH(QString, destination);
        open();
        // The buttons are found by object name. Each one pushes its destination and sends no
        // request.
        QTest::mouseClick(screen->view()->findChild<QAbstractButton *>(button), Qt::LeftButton);
        settle();
        QCOMPARE(stack->viewControllers().size(), 3);
        QCOMPARE(stack->topViewController()->objectName(), destination);
        QVERIFY(transport->requests().isEmpty());
    }

    void tapSendsTrimmedNameAndPasswordAsTypedWhileBusy() {
        open();
        // The address goes out trimmed while the password keeps its spaces exactly as typed.
        signIn(u" "_qs + user + u" "_qs, u"  pa ss  "_qs);

        // These checks run before any reply is delivered, so they see the screen while it is still
        // busy.
        QVERIFY(screen->activityIndicator->isAnimating());
        QCOMPARE(kit::alpha(screen->loginButton), 0.0);
        QCOMPARE(kit::alpha(screen->activityIndicator), 1.0);
        const kit::net::Request request = transport->lastRequest();
        QCOMPARE(request.method, QByteArrayLiteral("POST"));
        QCOMPARE(request.url.path(), u"/mobile/v1/authenticate"_qs);
        QCOMPARE(QJsonDocument::fromJson(request.body).object(),
                 (QJsonObject{{u"username"_qs, user}, {u"password"_qs, u"  pa ss  "_qs}}));
    }

    // Any 200 opens the main screen. A token is stored only when id_token is a string in a JSON
    // object.
    void successOpensTheMainScreen_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("storedToken"); // empty: nothing stored
        QTest::newRow("string id_token")
            << QByteArray(R"({"id_token":"tok-123"})") << u"tok-123"_qs;
        QTest::newRow("no id_token") << QByteArray(R"({"other":"x"})") << QString();
        QTest::newRow("numeric id_token") << QByteArray(R"({"id_token":42})") << QString();
        QTest::newRow("not JSON") << QByteArray("<html>ok</html>") << QString();
        QTest::newRow("empty body") << QByteArray() << QString();
    }

    void successOpensTheMainScreen() {
        QFETCH(QByteArray, body);
        QFETCH(QString, storedToken);
        open();
        // The reply is queued before the tap, and deliverAll hands it over only after the request
        // exists.
        transport->respondJson(200, body);
        signIn(user, u"secret"_qs);
        transport->deliverAll();

        QVERIFY(shownOnlyWhenIdle());
        QVERIFY(stack->isNavigationBarHidden());
        settle();
        QVERIFY(mainScreenShown());
        QVERIFY(toasts().isEmpty());
        QCOMPARE(SessionStore::token(), storedToken.isEmpty()
                                            ? std::optional<QString>()
                                            : std::optional<QString>(storedToken));
        // The "user_logged_in" event follows only a stored token.
        QStringList events{u"LoginViewController"_qs};
        if (!storedToken.isEmpty())
            events.append(u"user_logged_in"_qs);
        QCOMPARE(analytics->events, events);
    }

    // The hand-over goes out once the new token is kept, so it carries the session it belongs
    // to, whatever session came before (none on a first login).
    void pushTokenHandOver_data() {
        QTest::addColumn<std::optional<QString>>("previousToken");
        QTest::addColumn<std::optional<QString>>("registrationToken");
        QTest::newRow("first login") << std::optional<QString>() << std::optional(u"push-1"_qs);
        QTest::newRow("later login")
            << std::optional(u"old-token"_qs) << std::optional(u"push-1"_qs);
        QTest::newRow("no registration token")
            << std::optional(u"old-token"_qs) << std::optional<QString>();
    }

    void pushTokenHandOver() {
        QFETCH(std::optional<QString>, previousToken);
        QFETCH(std::optional<QString>, registrationToken);
        // The earlier session is stored before the screen opens, so the hand-over must carry the
        // new token rather than the old one.
        if (previousToken)
            SessionStore::setToken(*previousToken);
        messaging->token = registrationToken;
        open();
        // Queued replies answer requests in order: first the sign-in, then the hand-over, which is
        // sent only when there is a registration token.
        transport->respondJson(200, R"({"id_token":"new-token"})");
        if (registrationToken)
            transport->respondJson(200, "{}"); // the hand-over
        signIn(user, u"secret"_qs);
        transport->deliverAll();

        settle();
        QVERIFY(mainScreenShown());
        QCOMPARE(SessionStore::token(), std::optional(u"new-token"_qs));
        // The session's account is named after the address signed in with, not by it.
        QCOMPARE(SessionStore::account(), SessionStore::employeeAccount(user));
        // The local part of the address must not appear in the account name at all.
        QVERIFY(!SessionStore::account().contains(user.section(u'@', 0, 0)));
        const QList<kit::net::Request> puts = requests("PUT");
        QCOMPARE(puts.size(), registrationToken ? 1 : 0);
        if (!registrationToken)
            return;
        // The registration token goes in the path, and the new session token in the Authorization
        // header.
        QCOMPARE(puts.first().url.path(), u"/mobile/v1/user/push-1"_qs);
        QCOMPARE(header(puts.first(), "Authorization"), QByteArray("Bearer new-token"));
    }

    // The hand-over's reply only reaches the console; nothing is stored and nothing is shown.
    void pushTokenReplyOnlyWritesToTheConsole_data() {
        // "announced" is whether the console gets the extra "set user token" line, which only an
        // accepted hand-over writes.
        QTest::addColumn<kit::net::Result>("result");
        QTest::addColumn<bool>("announced");
        QTest::newRow("accepted") << replies::json(200, "{}") << true;
        QTest::newRow("refused") << replies::json(401, R"({"err_code":"errUnauthorized"})")
                                 << false;
        QTest::newRow("no connection") << replies::failure(u"offline"_qs) << false;
    }

    void pushTokenReplyOnlyWritesToTheConsole() {
        QFETCH(kit::net::Result, result);
        QFETCH(bool, announced);
        messaging->token = u"push-1"_qs;
        open();
        transport->respondJson(200, R"({"id_token":"new-token"})");
        // The queued result answers the PUT hand-over that follows the successful sign-in.
        transport->enqueue(result);
        signIn(user, u"secret"_qs);
        // Only lines written while the replies are delivered are captured: three when the
        // hand-over is accepted, two otherwise.
        const QStringList consoleLines =
            ConsoleCapture::during([this] { transport->deliverAll(); }, {"orvane.app"});
        settle();

        QCOMPARE(requests("PUT").size(), 1);
        QCOMPARE(consoleLines.size(), announced ? 3 : 2);
        QCOMPARE(consoleLines.contains(u"set user token"_qs), announced);
        if (announced)
            QCOMPARE(consoleLines.at(1), u"set user token"_qs);
        QCOMPARE(SessionStore::token(), std::optional(u"new-token"_qs));
        // Nothing is kept under the push-token key, whatever the reply was.
        QVERIFY(!kit::env().defaults->string(SessionStore::pushTokenKey));
        QVERIFY(mainScreenShown());
        QVERIFY(!stack->presentedViewController());
        // No console line may contain the password or the session token.
        for (const QString &line : consoleLines)
            QVERIFY2(!line.contains(u"secret") && !line.contains(u"new-token"), qPrintable(line));
    }

    // Known codes map to their own toast, and the match is case-sensitive. An unknown code gets
    // the general hint. A reply with no string code opens the error page, and so does any status
    // other than 200, even with a token in the body.
    void errorRepliesShowTheirToastOrTheErrorPage_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast"); // empty: the error page instead
        QTest::newRow("unauthorized")
            << 401 << QByteArray(R"({"err_code":"errUnauthorized"})") << qtTrId("str_login_error");
        QTest::newRow("unknown e-mail") << 404 << QByteArray(R"({"err_code":"errEmailNotFound"})")
                                        << qtTrId("str_email_not_found");
        QTest::newRow("invalid password")
            << 400 << QByteArray(R"({"err_code":"errInvalidPassword"})")
            << qtTrId("str_invalid_password");
        QTest::newRow("incorrect password")
            << 401 << QByteArray(R"({"err_code":"errIncorrectPassword","detail":"x"})")
            << qtTrId("str_invalid_password");
        QTest::newRow("not activated") << 403 << QByteArray(R"({"err_code":"errUserNotActivated"})")
                                       << qtTrId("str_confirm_email_link");
        QTest::newRow("unknown code")
            << 400 << QByteArray(R"({"err_code":"errTeapot"})") << generalHint;
        QTest::newRow("codes are case-sensitive")
            << 401 << QByteArray(R"({"err_code":"errunauthorized"})") << generalHint;
        QTest::newRow("empty body") << 500 << QByteArray() << QString();
        QTest::newRow("numeric code") << 500 << QByteArray(R"({"err_code":5})") << QString();
        QTest::newRow("HTML page") << 503 << QByteArray("<html>down</html>") << QString();
        QTest::newRow("a 200 is not needed for a token")
            << 201 << QByteArray(R"({"id_token":"t"})") << QString();
    }

    void errorRepliesShowTheirToastOrTheErrorPage() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        // A stored session is set first, so each row can check that a failed sign-in leaves it
        // untouched.
        SessionStore::setToken(u"kept"_qs);
        open();
        transport->respondJson(status, body);
        signIn(user, u"secret"_qs);
        transport->deliverAll();
        settle();

        QVERIFY(shownOnlyWhenIdle());
        QCOMPARE(toasts(), toast.isEmpty() ? QStringList() : QStringList{toast});
        QCOMPARE(qobject_cast<ErrorViewController *>(stack->presentedViewController()) != nullptr,
                 toast.isEmpty());
        QCOMPARE(stack->topViewController(), screen.data());
        // After an error both fields keep what was typed, and no analytics event is added beyond
        // the screen's own.
        QCOMPARE(screen->userNameTextField->text(), user);
        QCOMPARE(screen->passwordTextField->text(), u"secret"_qs);
        QCOMPARE(SessionStore::token(), std::optional(u"kept"_qs));
        QCOMPARE(analytics->events, QStringList{u"LoginViewController"_qs});
    }

    void failureOpensTheErrorPageWhoseRetrySignsInAgainWithoutBusyState() {
        open();
        // A transport failure, as opposed to an error reply, opens the error page without showing
        // any toast.
        transport->respondFailure(u"timed out"_qs);
        signIn(user, u"secret"_qs);
        transport->deliverAll();
        settle();
        QVERIFY(shownOnlyWhenIdle());
        auto *page = qobject_cast<ErrorViewController *>(stack->presentedViewController());
        QVERIFY(page);

        // Retrying reads the fields again, so the changed password is what the second POST
        // carries.
        edit(screen->passwordTextField, u"changed"_qs);
        transport->respondJson(200, R"({"id_token":"t"})");
        QTest::mouseClick(page->retryButton, Qt::LeftButton);
        QCOMPARE(requests("POST").size(), 2);
        QCOMPARE(QJsonDocument::fromJson(transport->lastRequest().body).object(),
                 (QJsonObject{{u"username"_qs, user}, {u"password"_qs, u"changed"_qs}}));
        // The retry leaves the screen idle: the busy state is not shown again while the second
        // request is pending.
        QVERIFY(idle());

        transport->deliverAll();
        settle();
        QVERIFY(mainScreenShown());
    }
};

QTEST_MAIN(LoginTest)
#include "tst_login.moc"
