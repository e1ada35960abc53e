// What a screen reader is told while a person uses the fields, as Qt tells it: every accessibility
// event recorded in-process on a real display with the accessibility bus on (the offscreen
// platform sends none). A password reaches it only as masks, and a field that takes the focus is
// announced before its caret, with nothing else focused on the way.
#include "catalogue/SearchViewController.h"
#include "components/AccessibilityEvents.h"
#include "components/Translations.h"
#include "components/UnderlinedTextField.h"
#include "shell/MainTabBarController.h"
#include "shell/ScreenRegistry.h"
#include "signin/CreateAccountViewController.h"
#include "signin/LandingViewController.h"
#include "signin/LoginViewController.h"
#include "signin/NewPasswordViewController.h"
#include "support/AccessibilitySession.h"
#include "support/EndToEnd.h"
#include "support/ScreenFixture.h"

#include "kit/ui/app/Storyboard.h"
#include "kit/ui/navigation/TabBar.h"

#include <QAccessible>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// One event as the screen reader gets it: its kind, its control and any text it carries.
struct Heard {
    QAccessible::Event type;
    QPointer<QObject> object;
    QStringList texts;
};
QList<Heard> heard;

void record(QAccessibleEvent *event) {
    Heard entry{event->type(), event->object(), {}};
    if (event->type() == QAccessible::TextInserted)
        entry.texts << static_cast<QAccessibleTextInsertEvent *>(event)->textInserted();
    else if (event->type() == QAccessible::TextRemoved)
        entry.texts << static_cast<QAccessibleTextRemoveEvent *>(event)->textRemoved();
    else if (event->type() == QAccessible::TextUpdated)
        entry.texts << static_cast<QAccessibleTextUpdateEvent *>(event)->textRemoved()
                    << static_cast<QAccessibleTextUpdateEvent *>(event)->textInserted();
    heard.append(entry);
}

QList<Heard> heardFrom(const QObject *object) {
    QList<Heard> found;
    for (const Heard &h : std::as_const(heard))
        if (h.object == object)
            found.append(h);
    return found;
}

// Everything the field's events and its interface give away.
QStringList toldAbout(QLineEdit *field) {
    QStringList told;
    for (const Heard &h : heardFrom(field))
        told += h.texts;
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(field);
    told << node->text(QAccessible::Value);
    if (QAccessibleTextInterface *text = node->textInterface())
        told << text->text(0, text->characterCount());
    return told;
}

} // namespace

class ScreenReaderTest final : public QObject, public ScreenFixture {
    Q_OBJECT

    QPointer<kit::ViewController> screen;

    // `name` pushed over another screen, as the flow shows it.
    void openSignIn(const QString &name) {
        if (name == u"login") {
            screen =
                kit::Storyboard(u"LoginFlow"_s).instantiateViewController(u"LoginViewController"_s);
        } else if (name == u"registration") {
            screen = new CreateAccountViewController;
        } else {
            auto *newPassword = new NewPasswordViewController;
            newPassword->key = u"KEY-1"_s;
            screen = newPassword;
        }
        openStack(new LandingViewController);
        stack->pushViewController(screen, true);
        settle();
    }

    [[nodiscard]] QList<QObject *> focused() const {
        QList<QObject *> objects;
        for (const Heard &h : std::as_const(heard))
            if (h.type == QAccessible::Focus)
                objects.append(h.object);
        return objects;
    }

    // The field's focus event came once, and before every caret or selection event of the field.
    static void verifyAnnouncedFirst(QLineEdit *field) {
        QStringList order;
        for (const Heard &h : heardFrom(field)) {
            if (h.type == QAccessible::Focus)
                order << u"focus"_s;
            else if (h.type == QAccessible::TextCaretMoved ||
                     h.type == QAccessible::TextSelectionChanged)
                order << u"caret"_s;
        }
        QVERIFY2(!order.isEmpty() && order.first() == u"focus" && order.count(u"focus"_s) == 1,
                 qPrintable(order.join(u", ")));
        // The caret is still told, after the focus.
        QVERIFY(order.contains(u"caret"_s));
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(installTranslations(*QCoreApplication::instance()));
        registerScreens();
        QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
    }

    void init() {
        installEnvironment();
        heard.clear();
        QAccessible::installUpdateHandler(record);
        // In front of the recorder, as the app puts it in front of the bridge at start.
        filterAccessibilityEvents();
    }

    void cleanup() {
        QAccessible::installUpdateHandler(nullptr);
        tearDown();
    }

    // Typing, deleting, replacing and the trimming of the registration screens: every way a
    // password field's text changes sends events, and none carries a typed character. With
    // "Show password" on, the text is there to read.
    void aPasswordIsToldOnlyAsMasks_data() {
        QTest::addColumn<QString>("screenName");
        QTest::addColumn<QString>("fieldName");
        QTest::newRow("login") << u"login"_s << u"passwordTextField"_s;
        QTest::newRow("registration") << u"registration"_s << u"passwordTexField"_s;
        QTest::newRow("registration, confirmation")
            << u"registration"_s << u"confirmPasswordTextField"_s;
        QTest::newRow("new password") << u"new password"_s << u"passwordTexField"_s;
        QTest::newRow("new password, confirmation")
            << u"new password"_s << u"confirmPasswordTextField"_s;
    }

    void aPasswordIsToldOnlyAsMasks() {
        QFETCH(QString, screenName);
        QFETCH(QString, fieldName);
        openSignIn(screenName);
        auto *field = screen->view()->findChild<UnderlinedTextField *>(fieldName);
        QVERIFY(field && field->echoMode() == QLineEdit::Password);
        const QString secret = u"Lj9#xQ"_s;

        field->setFocus(Qt::TabFocusReason);
        heard.clear();
        type(field, u" "_s + secret + u" "_s); // spaces typed around it: trimmed on some screens
        QTest::keyClick(field, Qt::Key_Backspace);
        field->selectAll();
        type(field, secret);
        QTest::keyClick(field, Qt::Key_Left);
        QTest::keyClick(field, Qt::Key_Delete);
        field->setText(secret);

        qsizetype inserted = 0;
        for (const Heard &h : heardFrom(field))
            inserted += h.type == QAccessible::TextInserted;
        QVERIFY2(inserted >= 2 * secret.size(), "typing is still heard");
        for (const QString &told : toldAbout(field))
            for (const QChar c : secret)
                QVERIFY2(!told.contains(c), qPrintable(u"heard: "_s + told));

        // "Show password" on: what is shown can be read; off again: masks again.
        QToolButton *toggle = field->rightButton();
        toggle->setFocus(Qt::TabFocusReason);
        QTest::keyClick(toggle, Qt::Key_Space);
        QCOMPARE(field->echoMode(), QLineEdit::Normal);
        saveScreenshots(window.get(), u"password-shown-"_s + screenName);
        field->setFocus(Qt::TabFocusReason);
        field->end(false);
        heard.clear();
        type(field, u"Z"_s);
        QVERIFY(toldAbout(field).contains(u"Z"_s));
        QVERIFY(toldAbout(field).contains(field->text()));

        QTest::keyClick(toggle, Qt::Key_Space);
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        field->setFocus(Qt::TabFocusReason);
        field->end(false);
        heard.clear();
        type(field, u"W"_s);
        QVERIFY(!heardFrom(field).isEmpty());
        for (const QString &told : toldAbout(field))
            QVERIFY2(!told.contains(u'W') && !told.contains(u'Z'), qPrintable(told));
    }

    // "I am an employee" opens sign-in with the focus straight in the e-mail field, which is
    // announced before its caret; Tab into the password field is announced the same way.
    void signInFieldsAreAnnouncedBeforeTheirCaret() {
        auto *landing = new LandingViewController;
        openStack(landing);
        settle();
        QPushButton *employee = landing->loginAsEmployeeButton;
        QCOMPARE(QApplication::focusWidget(), employee);
        heard.clear();
        QTest::keyClick(employee, Qt::Key_Space);
        settle();

        auto *login = qobject_cast<LoginViewController *>(stack->topViewController());
        QVERIFY(login);
        QCOMPARE(QApplication::focusWidget(), login->userNameTextField.data());
        QCOMPARE(focused(), QList<QObject *>{login->userNameTextField});
        verifyAnnouncedFirst(login->userNameTextField);

        heard.clear();
        QTest::keyClick(login->userNameTextField, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), login->passwordTextField.data());
        QCOMPARE(focused(), QList<QObject *>{login->passwordTextField});
        verifyAnnouncedFirst(login->passwordTextField);
    }

    // The search field with text in it, however it takes the focus as the screen opens: by Tab,
    // by a click, or given by code.
    void theSearchFieldIsAnnouncedBeforeItsCaret_data() {
        QTest::addColumn<Qt::FocusReason>("reason");
        QTest::newRow("Tab") << Qt::TabFocusReason;
        QTest::newRow("Shift+Tab") << Qt::BacktabFocusReason;
        QTest::newRow("click") << Qt::MouseFocusReason;
        QTest::newRow("code") << Qt::OtherFocusReason;
    }

    void theSearchFieldIsAnnouncedBeforeItsCaret() {
        QFETCH(Qt::FocusReason, reason);
        auto *tabs = new MainTabBarController;
        transport->respondJson(200, R"({"data":[]})");
        openStack(tabs);
        settle();
        transport->deliverAll();
        QToolButton *searchTab = tabs->tabBar()->buttons().at(1);
        searchTab->setFocus(Qt::TabFocusReason);
        QTest::keyClick(searchTab, Qt::Key_Space);
        auto *search = qobject_cast<SearchViewController *>(tabs->selectedViewController());
        QVERIFY(search);
        search->searchTextField->setText(u"pizza"_s);

        heard.clear();
        search->searchTextField->setFocus(reason);
        QCOMPARE(focused(), QList<QObject *>{search->searchTextField});
        QCOMPARE(heardFrom(search->searchTextField).first().type, QAccessible::Focus);
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            verifyAnnouncedFirst(search->searchTextField); // its text is selected on the way in
        // Typing is heard at once, in order.
        search->searchTextField->end(false);
        heard.clear();
        type(search->searchTextField, u"s"_s);
        const QList<Heard> typed = heardFrom(search->searchTextField);
        QVERIFY(!typed.isEmpty());
        QCOMPARE(typed.first().type, QAccessible::TextInserted);
    }
};

ORVANE_ACCESSIBILITY_TEST_MAIN(ScreenReaderTest)
#include "tst_screenreader.moc"
