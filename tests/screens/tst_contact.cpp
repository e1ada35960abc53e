// The contact and suggestion screen: what each mode shows, the hint, the 250-character limit in
// user-perceived characters, when a message can be sent, every outcome of sending it and sending
// again from the error page, closing without losing a message by mistake, and the way back to
// sign-in when the session has expired.
#include "components/ErrorViewController.h"
#include "components/TextView.h"
#include "components/Translations.h"
#include "components/ViewControllerExtensions.h"
#include "feedback/ContactViewController.h"
#include "shell/ScreenRegistry.h"
#include "signin/LoginViewController.h"
#include "support/Replies.h"
#include "support/ScreenFixture.h"

#include "kit/ui/app/Assets.h"
#include "kit/ui/app/Storyboard.h"
#include "kit/ui/presentation/AlertController.h"
#include "kit/ui/views/ActivityIndicatorView.h"
#include "kit/ui/views/ImageView.h"
#include "kit/ui/views/View.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// An empty screen placed beneath the contact screen, so the slots can check what it presents and
// when that presentation ends.
class PlainScreen final : public kit::ViewController {};

// The suggest-a-benefit hint; opening_data expects it on screen followed by one trailing space.
const QString example = u"e.g. I would like to have a benefit for restaurant Victoria, because I "
                        u"really love the food there and it is near the office."_s;
// The contact-us hint, which is expected on screen without a trailing space.
const QString contactExample = u"e.g. I have a question about my membership card, and I would like "
                               u"someone from the programme to get in touch with me."_s;

// The counter as English writes it, one character in the singular.
QString remaining(int count) {
    // remaining(1) gives "1 character remaining", and remaining(250) gives "250 characters
    // remaining".
    return QString::number(count) +
           (count == 1 ? u" character remaining"_s : u" characters remaining"_s);
}

} // namespace

// This lets kit::net::Result be used as a QTest data column in replies_data.
Q_DECLARE_METATYPE(kit::net::Result)

class ContactTest final : public QObject, public ScreenFixture {
    Q_OBJECT

    PlainScreen *beneath = nullptr;
    // A QPointer becomes null once the screen is deleted, which is how the slots tell that the
    // screen has closed.
    QPointer<ContactViewController> screen;

    // Opened as the menu opens it: from the collection, the mode set by name, presented.
    void open(ContactControllerMode mode) {
        // A new base screen is created for each open, and the contact screen is then presented
        // modally on top of it.
        beneath = new PlainScreen;
        openStack(beneath);
        // The screen comes from the "Main" storyboard by its identifier. A null result means that
        // identifier does not give a ContactViewController.
        screen = qobject_cast<ContactViewController *>(
            kit::Storyboard(u"Main"_s).instantiateViewController(u"ContactViewController"_s));
        QVERIFY(screen);
        // setProperty returns true only when "mode" is a declared Qt property that accepts the
        // value, so the mode is set by name.
        QVERIFY(screen->setProperty("mode", QVariant::fromValue(mode)));
        beneath->present(screen, true);
        // settle lets the presentation finish before anything is checked.
        settle();
    }

    // After settling, pending deferred deletions are run, so screens released with deleteLater are
    // destroyed and the QPointer turns null.
    void settleAndCollect(double seconds = 1.0) {
        settle(seconds);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Giving focus to the text view is what hides the hint; focus moves away by handing it to the
    // close button.
    void focusText() { screen->textView->setFocus(Qt::MouseFocusReason); }
    void leaveText() { screen->closeButton->setFocus(Qt::TabFocusReason); }

    // Pastes as a person does: through the clipboard and Ctrl+V.
    void paste(const QString &text) {
        // Pasting goes through the clipboard and Ctrl+V, so the text view's own paste handling
        // runs, including its refusal of the whole paste.
        QApplication::clipboard()->setText(text);
        QTest::keyClick(screen->textView, Qt::Key_V, Qt::ControlModifier);
    }

    // Types into the text view; a line break is the Return key.
    void write(const QString &text) {
        focusText();
        // Splitting on line breaks turns "a\nb" into typing "a", pressing Return, then typing "b".
        const QStringList lines = text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(screen->textView, Qt::Key_Return);
            type(screen->textView, lines.at(i));
        }
    }

    // The search runs depth first over the accessibility tree from the window, using the list as a
    // stack. An invisible node is skipped together with all of its children, so a widget counts
    // only when assistive tools can reach it.
    [[nodiscard]] bool isReported(QWidget *widget) const {
        QList<QAccessibleInterface *> pending{QAccessible::queryAccessibleInterface(window.get())};
        while (!pending.isEmpty()) {
            QAccessibleInterface *node = pending.takeLast();
            if (!node || node->state().invisible)
                continue;
            if (node->object() == widget)
                return true;
            for (int i = 0; i < node->childCount(); ++i)
                pending.append(node->child(i));
        }
        return false;
    }

    // The last request body is parsed as JSON; a body that is not a JSON object yields an empty
    // object.
    [[nodiscard]] QJsonObject sentBody() const {
        return QJsonDocument::fromJson(transport->lastRequest().body).object();
    }

private slots:
    void initTestCase() {
        // Test mode keeps anything saved through QStandardPaths apart from the user's real files.
        QStandardPaths::setTestModeEnabled(true);
        // The checks compare English texts, so the translations must be installed before any
        // screen is built.
        QVERIFY(installTranslations(*qApp));
        registerScreens();
    }
    // Every slot starts from a fresh fixture environment, which is torn down again afterwards.
    void init() { installEnvironment(); }
    void cleanup() { tearDown(); }

    // A screen opened without a mode shows the suggest-a-benefit texts and image, but no hint
    // text.
    void opening_data() {
        QTest::addColumn<ContactControllerMode>("mode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("hint");
        QTest::newRow("contact us")
            << ContactControllerMode::contactUs << u"Contact Us"_s
            << u"What would you like to\n share with us?"_s << u"contactUsBig"_s << contactExample;
        QTest::newRow("suggest a benefit")
            << ContactControllerMode::suggestBenefit << u"Suggest a Benefit"_s
            << u"Which benefit would you like\n us to offer?"_s << u"star_filled"_s
            << example + u' ';
        QTest::newRow("none") << ContactControllerMode::none << u"Suggest a Benefit"_s
                              << u"Which benefit would you like\n us to offer?"_s
                              << u"star_filled"_s << QString();
    }
    void opening() {
        QFETCH(ContactControllerMode, mode);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(QString, image);
        QFETCH(QString, hint);
        open(mode);
        QCOMPARE(screen->titleLabel->text(), title);
        QCOMPARE(screen->subTitleLabel->text(), subtitle);
        // The picture is compared at 240 by 240, the size the screen is expected to show it at.
        QCOMPARE(screen->imageView->image(), kit::Assets::image(image, {240, 240}).toImage());
        QVERIFY(screen->isShowingHint());
        QCOMPARE(screen->textView->text(), hint);
        // The hint is drawn in the blue asset colour; once the view is being edited, the text
        // colour asset is used instead.
        QCOMPARE(screen->textView->palette().color(QPalette::Text),
                 *kit::Assets::color(u"OrvaneBlue"_s, screen->view()));
        QCOMPARE(screen->characterCountLabel->text(), remaining(250));
        QVERIFY(!screen->sendButton->isEnabled());
        // Every control a screen reader reaches has a name.
        for (QWidget *named : {static_cast<QWidget *>(screen->textView.data()),
                               static_cast<QWidget *>(screen->characterCountLabel.data()),
                               static_cast<QWidget *>(screen->sendButton.data()),
                               static_cast<QWidget *>(screen->closeButton.data())})
            QVERIFY2(!named->accessibleName().isEmpty(), qPrintable(named->objectName()));
        // The idle spinner is not; it is while a message is being sent.
        QVERIFY(!isReported(screen->activityIndicator));
        // A screen without a mode never sends, so its spinner would never be reported; that check
        // is skipped for it.
        if (mode != ContactControllerMode::none) {
            write(u"Hi"_s);
            // No reply is delivered, so the request stays pending and the spinner stays visible to
            // screen readers.
            QTest::mouseClick(screen->sendButton, Qt::LeftButton);
            QVERIFY(isReported(screen->activityIndicator));
        }
    }

    void hintGoesWhileEditingAndReturnsWhenLeftEmpty_data() {
        QTest::addColumn<ContactControllerMode>("mode");
        QTest::addColumn<QString>("hint");
        QTest::newRow("contact us") << ContactControllerMode::contactUs << contactExample;
        QTest::newRow("suggest a benefit (one trailing space)")
            << ContactControllerMode::suggestBenefit << example + u' ';
    }
    void hintGoesWhileEditingAndReturnsWhenLeftEmpty() {
        QFETCH(ContactControllerMode, mode);
        QFETCH(QString, hint);
        open(mode);
        // Focus alone clears the hint: the view becomes empty and switches to the ordinary text
        // colour.
        focusText();
        QVERIFY(!screen->isShowingHint());
        QCOMPARE(screen->textView->text(), QString());
        QCOMPARE(screen->textView->palette().color(QPalette::Text),
                 *kit::Assets::color(u"OrvaneText"_s, screen->view()));
        // Leaving the view empty brings the hint back, and the send button stays disabled, so the
        // hint text can never be sent.
        leaveText();
        QVERIFY(screen->isShowingHint());
        QCOMPARE(screen->textView->text(), hint);
        QVERIFY(!screen->sendButton->isEnabled());

        // A message typed and kept stays when the focus leaves.
        write(u"Sushi"_s);
        leaveText();
        QVERIFY(!screen->isShowingHint());
        QCOMPARE(screen->textView->text(), u"Sushi"_s);
        QVERIFY(screen->sendButton->isEnabled());
    }

    // At most 250 user-perceived characters: typed text beyond them is refused, and pasted text
    // that would pass them is refused as a whole.
    void lengthLimit_data() {
        QTest::addColumn<QString>("before"); // pasted first
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("left");
        // Texts of 249 and 250 characters place each row just below or exactly at the limit.
        const QString a249(249, u'a');
        const QString a250(250, u'a');
        QTest::newRow("250th typed") << a249 << u"b"_s << QString() << a249 + u'b' << 0;
        QTest::newRow("251st typed refused") << a250 << u"b"_s << QString() << a250 << 0;
        QTest::newRow("accented letter of two code points counts one")
            << a249 << u"e\u0301"_s << QString() << a249 + u"e\u0301"_s << 0;
        // The emoji takes two UTF-16 units but counts as one character, so 0 remain.
        QTest::newRow("emoji counts one") << a249 << u"😀"_s << QString() << a249 + u"😀"_s << 0;
        // The paste is refused whole rather than cut to 250 characters: the view stays empty and
        // 250 remain.
        QTest::newRow("300 pasted into an empty view refused whole")
            << QString() << QString() << QString(300, u'x') << QString() << 250;
        QTest::newRow("250 pasted accepted") << QString() << QString() << a250 << a250 << 0;
        // 249 + 2 = 251 is over the limit, so neither character is added and 1 remains.
        QTest::newRow("2 pasted onto 249 refused whole")
            << a249 << QString() << u"xy"_s << a249 << 1;
    }
    void lengthLimit() {
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, pasted);
        QFETCH(QString, after);
        QFETCH(int, left);
        open(ContactControllerMode::contactUs);
        focusText();
        if (!before.isEmpty()) {
            // The starting text is laid down by pasting, and it is checked to have been accepted
            // before the step under test.
            paste(before);
            QCOMPARE(screen->textView->text(), before);
        }
        type(screen->textView, typed);
        if (!pasted.isEmpty())
            paste(pasted);
        QCOMPARE(screen->textView->text(), after);
        QCOMPARE(screen->characterCountLabel->text(), remaining(left));
    }

    void counterFollowsTypingAndDeleting() {
        open(ContactControllerMode::contactUs);
        // Twelve characters typed leave 238. One backspace gives 239, and the label's accessible
        // name carries the same count as its text.
        write(QString(12, u'k'));
        QCOMPARE(screen->characterCountLabel->text(), remaining(238));
        QCOMPARE(screen->characterCountLabel->accessibleName(), remaining(238));
        QTest::keyClick(screen->textView, Qt::Key_Backspace);
        QCOMPARE(screen->characterCountLabel->text(), remaining(239));
    }

    // Nothing that is empty or only white space can be sent, whether or not the view is still
    // being edited, and a screen opened without a mode sends nothing at all.
    void whatCanBeSent_data() {
        QTest::addColumn<ContactControllerMode>("mode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("backspaces");
        QTest::addColumn<bool>("sendable");
        // The text is deleted while the view still has focus, so the view is empty without the
        // hint and still cannot be sent.
        QTest::newRow("typed then deleted")
            << ContactControllerMode::contactUs << u"ab"_s << 2 << false;
        QTest::newRow("spaces") << ContactControllerMode::contactUs << u"   "_s << 0 << false;
        QTest::newRow("new lines")
            << ContactControllerMode::suggestBenefit << u" \n \n"_s << 0 << false;
        // A no-break space counts as white space, just as ordinary spaces and line breaks do.
        QTest::newRow("no-break space")
            << ContactControllerMode::contactUs << u"\u00a0"_s << 0 << false;
        QTest::newRow("a word in spaces")
            << ContactControllerMode::contactUs << u"  hi "_s << 0 << true;
        // Without a mode nothing is sent, even when a real word has been typed.
        QTest::newRow("mode none") << ContactControllerMode::none << u"Pizza"_s << 0 << false;
    }
    void whatCanBeSent() {
        QFETCH(ContactControllerMode, mode);
        QFETCH(QString, typed);
        QFETCH(int, backspaces);
        QFETCH(bool, sendable);
        open(mode);
        write(typed);
        for (int i = 0; i < backspaces; ++i)
            QTest::keyClick(screen->textView, Qt::Key_Backspace);
        QCOMPARE(screen->sendButton->isEnabled(), sendable);
        QTest::mouseClick(screen->sendButton, Qt::LeftButton);
        // The slot is also called directly after the click. The expected request count stays at 1,
        // so neither a disabled button nor a send already in progress leads to another request.
        screen->sendButtonTapped();
        QCOMPARE(transport->requests().size(), sendable ? 1 : 0);
        QCOMPARE(screen->activityIndicator->isAnimating(), sendable);
    }

    void replies_data() {
        QTest::addColumn<ContactControllerMode>("mode");
        QTest::addColumn<kit::net::Result>("result");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("errorPage");
        QTest::addColumn<bool>("alert");
        QTest::newRow("200, contact us")
            << ContactControllerMode::contactUs << replies::json(200, "{}")
            << u"Your feedback has been submitted successfully."_s << false << false;
        // A 200 reply with an empty body still counts as success.
        QTest::newRow("200 without a body, suggestion")
            << ContactControllerMode::suggestBenefit << replies::json(200, "")
            << u"Your suggestion has been submitted successfully."_s << false << false;
        // A transport failure with no reply at all leads to the error page, not to a toast.
        QTest::newRow("no reply") << ContactControllerMode::contactUs
                                  << replies::failure(u"offline"_s) << QString() << true << false;
        QTest::newRow("another error code")
            << ContactControllerMode::contactUs
            << replies::json(400, R"({"err_code":"errBadRequest"})") << QString() << true << false;
        QTest::newRow("another code, suggestion")
            << ContactControllerMode::suggestBenefit
            << replies::json(403, R"({"err_code":"errForbidden"})") << QString() << true << false;
        QTest::newRow("no error code") << ContactControllerMode::suggestBenefit
                                       << replies::json(500, "{}") << QString() << true << false;
        QTest::newRow("error code not text")
            << ContactControllerMode::contactUs << replies::json(500, R"({"err_code":7})")
            << QString() << true << false;
        QTest::newRow("html") << ContactControllerMode::contactUs
                              << replies::json(502, "<html>Bad gateway</html>") << QString() << true
                              << false;
        // Only a 401 reply with errUnauthorized leads to the sign-in alert instead of the error
        // page.
        QTest::newRow("session expired") << ContactControllerMode::suggestBenefit
                                         << replies::json(401, R"({"err_code":"errUnauthorized"})")
                                         << QString() << false << true;
    }
    void replies() {
        QFETCH(ContactControllerMode, mode);
        QFETCH(kit::net::Result, result);
        QFETCH(QString, toast);
        QFETCH(bool, errorPage);
        QFETCH(bool, alert);
        open(mode);
        // The leading and trailing spaces and the line break must reach the request unchanged,
        // without being trimmed.
        const QString message = u" Tapas on Fridays,\nplease! "_s;
        write(message);
        QTest::mouseClick(screen->sendButton, Qt::LeftButton);

        // The whole text goes out as it is, to the mode's resource, while the screen is busy.
        QCOMPARE(transport->requests().size(), 1);
        QCOMPARE(transport->lastRequest().method, QByteArray("POST"));
        if (mode == ContactControllerMode::contactUs) {
            QVERIFY(transport->lastRequest().url.path().endsWith(u"/contact-us"_s));
            QCOMPARE(sentBody().value(u"message"_s).toString(), message);
        } else {
            QVERIFY(transport->lastRequest().url.path().endsWith(u"/suggest/benefit"_s));
            QCOMPARE(sentBody().value(u"benefitSuggestion"_s).toString(), message);
        }
        // While the request is pending, the send button is hidden by setting its alpha to 0 and
        // the spinner is shown in its place.
        QCOMPARE(kit::alpha(screen->sendButton), 0.0);
        QCOMPARE(kit::alpha(screen->activityIndicator), 1.0);
        QVERIFY(screen->activityIndicator->isAnimating());
        QVERIFY(!screen->sendButton->isEnabled());

        transport->enqueue(result);
        transport->deliverAll();
        // The reply is delivered first; the half second lets the button and spinner fade back.
        settle(0.5);
        QCOMPARE(kit::alpha(screen->sendButton), 1.0);
        QCOMPARE(kit::alpha(screen->activityIndicator), 0.0);
        QVERIFY(!screen->activityIndicator->isAnimating());
        QCOMPARE(toastTexts(screen), toast.isEmpty() ? QStringList() : QStringList{toast});
        auto *page = qobject_cast<ErrorViewController *>(screen->presentedViewController());
        QCOMPARE(page != nullptr, errorPage);
        // Without a network the page says that sending needs one, not that the service failed.
        if (page && std::holds_alternative<kit::net::TransportFailure>(result)) {
            // Calling view() loads the page's view, so that messageLabel exists before it is read.
            page->view();
            QCOMPARE(page->messageLabel->text(), offlineNeedsNetworkText());
        }
        auto *shownAlert = qobject_cast<kit::AlertController *>(screen->presentedViewController());
        QCOMPARE(shownAlert != nullptr, alert);
        if (alert) {
            QCOMPARE(shownAlert->message(), u"Opps, something went wrong, please login again"_s);
            QCOMPARE(shownAlert->actions().size(), 1);
        }
        // After any failure the message is kept and sending is enabled again. Waiting four seconds
        // shows that the screen does not close by itself.
        if (toast.isEmpty()) {
            // The message stays for another try, and nothing closes.
            QCOMPARE(screen->textView->text(), message);
            QVERIFY(screen->sendButton->isEnabled());
            settleAndCollect(4);
            QVERIFY(screen);
            return;
        }
        const QColor green = *kit::Assets::color(u"OrvaneGreen"_s, screen->view());
        // Only rgb() is compared, so any difference in the alpha channel is ignored.
        QCOMPARE(kit::backgroundColor(toasts(screen).constFirst()).value_or(QColor()).rgb(),
                 green.rgb());
        // The message is in; it is not sent again while the confirmation shows, and the screen
        // closes once the toast has faded.
        QVERIFY(!screen->sendButton->isEnabled());
        // Two seconds after success the screen is still presented. The remaining two seconds of
        // settling let the toast fade, and the screen is then dismissed and deleted.
        clock->advance(kit::seconds(2.0));
        QVERIFY(screen);
        QCOMPARE(beneath->presentedViewController(), screen.data());
        settleAndCollect(2);
        QVERIFY(!screen);
        QVERIFY(!beneath->presentedViewController());
        // The single request shows that the success did not lead to the message being sent again.
        QCOMPARE(transport->requests().size(), 1);
    }

    void expiredSessionEndsOnTheSignInScreenWithNoModalLeft() {
        open(ContactControllerMode::contactUs);
        write(u"Hello"_s);
        QTest::mouseClick(screen->sendButton, Qt::LeftButton);
        transport->respondJson(401, R"({"err_code":"errUnauthorized"})");
        transport->deliverAll();
        settle();
        auto *alert = qobject_cast<kit::AlertController *>(screen->presentedViewController());
        QVERIFY(alert);
        // Before "OK" is tapped, the base screen is still the only screen in the stack.
        QCOMPARE(stack->viewControllers().size(), 1); // nothing moves before "OK"
        QVERIFY(alert->tapAction(u"OK"_s));
        settleAndCollect();
        QVERIFY(!screen);
        QCOMPARE(stack->viewControllers().size(), 1);
        // Once "OK" is tapped, the contact screen is gone and the stack holds only the sign-in
        // screen, with nothing presented over it.
        QVERIFY(qobject_cast<LoginViewController *>(stack->topViewController()));
        QVERIFY(!stack->presentedViewController());
        QVERIFY(!stack->topViewController()->presentedViewController());
    }

    void keyboardAlone() {
        open(ContactControllerMode::suggestBenefit);
        screen->view()->activateWindow();
        // From wherever focus starts, Tab reaches the text view, then the send button.
        for (int i = 0; i < 4 && QApplication::focusWidget() != screen->textView; ++i)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                        : screen->view(),
                            Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), screen->textView.data());
        type(screen->textView, u"Climbing gym"_s);
        // Tab moves the focus on instead of inserting a tab character; the body check below
        // confirms that the text stayed unchanged.
        QTest::keyClick(screen->textView, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), screen->sendButton.data());
        // Space activates the focused send button, so no mouse is needed.
        QTest::keyClick(screen->sendButton, Qt::Key_Space);
        QCOMPARE(transport->requests().size(), 1);
        QCOMPARE(sentBody().value(u"benefitSuggestion"_s).toString(), u"Climbing gym"_s);
    }

    // Closing loses an unsent text: the close button does it at once, Esc only with nothing
    // typed (focus in the text view or not).
    void closing_data() {
        QTest::addColumn<bool>("byEscape");
        QTest::addColumn<QString>("typed");
        QTest::newRow("close button with a message") << false << u"Unsent"_s;
        QTest::newRow("Esc with nothing typed") << true << QString();
        // For Esc, a text of only spaces counts as nothing typed.
        QTest::newRow("Esc with only spaces") << true << u"   "_s;
    }
    void closing() {
        QFETCH(bool, byEscape);
        QFETCH(QString, typed);
        open(ContactControllerMode::contactUs);
        write(typed);
        if (byEscape)
            QTest::keyClick(screen->textView, Qt::Key_Escape);
        else
            QTest::mouseClick(screen->closeButton, Qt::LeftButton);
        settleAndCollect();
        QVERIFY(!screen);
        QVERIFY(!beneath->presentedViewController());
        // Closing, whether by the button or by Esc, never sends the text.
        QVERIFY(transport->requests().isEmpty());
    }

    // Esc with a message typed asks first; Esc on that question keeps the message, as "Keep
    // writing" does; only "Discard" closes.
    void escapeWithAMessageAsksBeforeDiscardingIt_data() {
        QTest::addColumn<QString>("answer"); // empty: Esc on the alert
        QTest::addColumn<bool>("closes");
        QTest::newRow("Esc keeps it") << QString() << false;
        QTest::newRow("keep writing") << u"Keep writing"_s << false;
        QTest::newRow("discard") << u"Discard"_s << true;
    }
    void escapeWithAMessageAsksBeforeDiscardingIt() {
        QFETCH(QString, answer);
        QFETCH(bool, closes);
        open(ContactControllerMode::suggestBenefit);
        write(u"Pottery class"_s);
        // Esc with text present opens an alert with exactly two actions, and one of them is the
        // cancel-style "Keep writing".
        QTest::keyClick(screen->textView, Qt::Key_Escape);
        settle();
        auto *alert = qobject_cast<kit::AlertController *>(screen->presentedViewController());
        QVERIFY(alert);
        QCOMPARE(alert->actions().size(), 2);
        QVERIFY(std::any_of(alert->actions().cbegin(), alert->actions().cend(), [](const auto &a) {
            return a.style == kit::AlertActionStyle::Cancel && a.title == u"Keep writing";
        }));
        // An empty answer sends Esc to whatever holds focus inside the alert.
        if (answer.isEmpty())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            QVERIFY(alert->tapAction(answer));
        settleAndCollect();
        QCOMPARE(!screen, closes);
        if (closes)
            return;
        // After keeping the text, no alert is left, the text and the editing state are intact, and
        // the base screen still presents the contact screen.
        QVERIFY(!screen->presentedViewController());
        QCOMPARE(screen->textView->text(), u"Pottery class"_s);
        QVERIFY(!screen->isShowingHint());
        QCOMPARE(beneath->presentedViewController(), screen.data());
    }

    // "Try again" on the error page sends the same text again; a second failure shows the page
    // again, a success the confirmation.
    void tryAgainSendsTheMessageAgain() {
        open(ContactControllerMode::contactUs);
        write(u"Where is my card?"_s);
        // The failure is queued before the click, so the first send is answered offline.
        transport->respondFailure(u"offline"_s);
        QTest::mouseClick(screen->sendButton, Qt::LeftButton);
        transport->deliverAll();
        settle();
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto *page = qobject_cast<ErrorViewController *>(screen->presentedViewController());
            QVERIFY2(page, qPrintable(u"attempt %1"_s.arg(attempt)));
            QTest::mouseClick(page->retryButton, Qt::LeftButton);
            // Each retry adds exactly one request, 2 and then 3 in total, and each carries the
            // same text.
            QCOMPARE(transport->requests().size(), attempt + 2);
            QCOMPARE(sentBody().value(u"message"_s).toString(), u"Where is my card?"_s);
            QVERIFY(screen->activityIndicator->isAnimating());
            if (attempt == 0)
                transport->respondJson(503, "<html>Unavailable</html>");
            else
                transport->respondJson(200, "{}");
            transport->deliverAll();
            settle();
        }
        QCOMPARE(toastTexts(screen),
                 QStringList{u"Your feedback has been submitted successfully."_s});
        QVERIFY(!qobject_cast<ErrorViewController *>(screen->presentedViewController()));
    }

    void replyAfterClosingShowsNothing() {
        open(ContactControllerMode::contactUs);
        write(u"Hello"_s);
        QTest::mouseClick(screen->sendButton, Qt::LeftButton);
        // The screen is closed while its request is still pending.
        QTest::mouseClick(screen->closeButton, Qt::LeftButton);
        settleAndCollect();
        QVERIFY(!screen);
        // The late 401 reply arrives after the screen has closed. It shows no alert and does not
        // replace the base screen with the sign-in screen.
        transport->respondJson(401, R"({"err_code":"errUnauthorized"})");
        transport->deliverAll();
        settle();
        QVERIFY(!beneath->presentedViewController());
        QCOMPARE(stack->topViewController(), beneath);
    }
};

QTEST_MAIN(ContactTest)
#include "tst_contact.moc"
