// The sign-in screens with the keyboard alone and through the accessibility tree: where focus
// starts, the order Tab follows, the keys that go back and press buttons, the focus ring, and
// what a screen reader is told.
#include "components/KeyboardConventions.h"
#include "components/Translations.h"
#include "components/UnderlinedTextField.h"
#include "shell/ScreenRegistry.h"
#include "signin/CreateAccountViewController.h"
#include "signin/LandingViewController.h"
#include "signin/LoginViewController.h"
#include "signin/NewPasswordViewController.h"
#include "signin/ResetPasswordViewController.h"
#include "support/EndToEnd.h"
#include "support/ScreenFixture.h"

#include "kit/ui/app/Storyboard.h"
#include "kit/ui/navigation/NavigationBar.h"
#include "kit/ui/views/View.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

namespace {

class OtherScreen final : public kit::ViewController {};

LoginFlowController *makeScreen(const QString &name) {
    if (name == u"landing")
        return new LandingViewController;
    if (name == u"login")
        return qobject_cast<LoginFlowController *>(
            kit::Storyboard(u"LoginFlow"_qs).instantiateViewController(u"LoginViewController"_qs));
    if (name == u"registration")
        return new CreateAccountViewController;
    if (name == u"reset request")
        return new ResetPasswordViewController;
    auto *screen = new NewPasswordViewController;
    screen->key = u"KEY-1"_qs;
    return screen;
}

// Every node of the accessibility tree under `root` that a screen reader would visit.
void collectShown(QAccessibleInterface *node, QList<QAccessibleInterface *> &shown) {
    if (!node || node->state().invisible)
        return;
    shown.append(node);
    for (int i = 0; i < node->childCount(); ++i)
        collectShown(node->child(i), shown);
}

} // namespace

class SignInAccessTest final : public QObject, public ScreenFixture {
    Q_OBJECT

    LoginFlowController *screen = nullptr;

    // `name` pushed over another screen, as the flow shows it (the landing screen is the root).
    void open(const QString &name) {
        screen = makeScreen(name);
        if (name == u"landing") {
            openStack(screen);
        } else {
            openStack(new OtherScreen);
            stack->pushViewController(screen, true);
        }
        settle();
    }

    [[nodiscard]] QList<QAccessibleInterface *> shownNodes() const {
        QList<QAccessibleInterface *> shown;
        collectShown(QAccessible::queryAccessibleInterface(window.get()), shown);
        return shown;
    }

    static void addScreens() {
        QTest::addColumn<QString>("name");
        for (const char *name :
             {"landing", "login", "registration", "reset request", "new password"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(installTranslations(*QCoreApplication::instance()));
        registerScreens();
    }
    void init() { installEnvironment(); }
    void cleanup() { tearDown(); }

    void focusStartsOnTheFirstFieldAndTabRunsTopToBottom_data() { addScreens(); }

    void focusStartsOnTheFirstFieldAndTabRunsTopToBottom() {
        QFETCH(QString, name);
        open(name);
        QWidget *root = screen->view();
        QWidget *first = window->focusWidget();
        QVERIFY(first && root->isAncestorOf(first));
        const auto fields = root->findChildren<QLineEdit *>();
        if (!fields.isEmpty())
            QVERIFY2(qobject_cast<QLineEdit *>(first), qPrintable(first->objectName()));

        QList<QWidget *> visited{first};
        for (int i = 0; i < 20; ++i) {
            QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
            QWidget *now = window->focusWidget();
            if (!now || !root->isAncestorOf(now) || visited.contains(now))
                break;
            visited.append(now);
        }
        int reachable = 0;
        for (QWidget *w : root->findChildren<QWidget *>())
            reachable += w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
        QCOMPARE(visited.size(), reachable);
        for (qsizetype i = 1; i < visited.size(); ++i) {
            const QPoint before = visited.at(i - 1)->mapTo(root, QPoint());
            const QPoint after = visited.at(i)->mapTo(root, QPoint());
            QVERIFY2(before.y() < after.y() || (before.y() == after.y() && before.x() < after.x()),
                     qPrintable(visited.at(i - 1)->objectName() + u" before "_qs +
                                visited.at(i)->objectName()));
        }
        // Each of them shows the focus ring while it has the focus.
        for (QWidget *control : std::as_const(visited)) {
            control->setFocus(Qt::TabFocusReason);
            QCOMPARE(focusRingTarget(), control);
        }
    }

    // From a field of the screen, and from the bar's back button (outside the screen).
    void escapeAndAltLeftGoBack_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QKeyCombination>("keys");
        QTest::addColumn<bool>("fromBar");
        for (const char *name : {"login", "registration", "reset request", "new password"}) {
            for (const bool fromBar : {false, true}) {
                const char *where = fromBar ? "back button" : "screen";
                QTest::addRow("%s, %s, Esc", name, where)
                    << QString::fromLatin1(name) << QKeyCombination(Qt::Key_Escape) << fromBar;
                QTest::addRow("%s, %s, Alt+Left", name, where)
                    << QString::fromLatin1(name) << QKeyCombination(Qt::AltModifier, Qt::Key_Left)
                    << fromBar;
            }
        }
    }

    void escapeAndAltLeftGoBack() {
        QFETCH(QString, name);
        QFETCH(QKeyCombination, keys);
        QFETCH(bool, fromBar);
        open(name);
        if (fromBar) {
            QWidget *back = nullptr;
            for (auto *button : stack->navigationBar()->findChildren<QAbstractButton *>())
                if (button->isVisible() && button->accessibleName() == u"Back"_qs)
                    back = button;
            QVERIFY(back);
            back->setFocus(Qt::TabFocusReason);
            QCOMPARE(QApplication::focusWidget(), back);
        }
        QTest::keyClick(QApplication::focusWidget(), keys.key(), keys.keyboardModifiers());
        settle();
        QCOMPARE(stack->viewControllers().size(), 1);
    }

    void rootScreenIgnoresEscape() {
        open(u"landing"_qs);
        QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
        settle();
        QCOMPARE(stack->topViewController(), screen);
    }

    // Enter presses the focused button as Space does: the links of the login screen.
    void enterPressesTheFocusedButton_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("opens");
        QTest::newRow("forgot password")
            << u"forgotPasswordButton"_qs << u"ResetPasswordViewController"_qs;
        QTest::newRow("create account")
            << u"createAccountButton"_qs << u"CreateAccountViewController"_qs;
    }

    void enterPressesTheFocusedButton() {
        QFETCH(QString, button);
        QFETCH(QString, opens);
        open(u"login"_qs);
        auto *control = screen->view()->findChild<QAbstractButton *>(button);
        control->setFocus(Qt::TabFocusReason);
        QTest::keyClick(control, Qt::Key_Return);
        settle();
        QCOMPARE(QString::fromLatin1(stack->topViewController()->metaObject()->className()), opens);
    }

    // Every control a screen reader can reach is named; a hidden message is not in the tree, a
    // shown one is read with its text; decorative icons and the logo's repeat are left out.
    void accessibilityTreeTellsTheTruth_data() { addScreens(); }

    void accessibilityTreeTellsTheTruth() {
        QFETCH(QString, name);
        open(name);
        QStringList names;
        const auto check = [&] {
            names.clear();
            for (QAccessibleInterface *node : shownNodes()) {
                const QString spoken = node->text(QAccessible::Name);
                if (node->state().focusable)
                    QVERIFY2(!spoken.trimmed().isEmpty(),
                             qPrintable(QString::number(node->role()) + u" without a name"_qs));
                if (auto *widget = qobject_cast<QWidget *>(node->object())) {
                    QVERIFY2(widget->isVisible(), qPrintable(widget->objectName()));
                    QVERIFY2(widget->objectName() != u"leadingImage", "a decorative icon is read");
                }
                // The window and the screen's panel are named after the screen in front; the
                // content is counted.
                if (!spoken.isEmpty() && node->object() != window.get() &&
                    node->object() != screen->view())
                    names.append(spoken);
            }
        };
        check();
        QCOMPARE(names.count(qtTrId("str_landing_title")), name == u"landing" ? 1 : 0);
        for (QLabel *label :
             screen->view()->findChildren<QLabel *>(QRegularExpression(u"ErrorLabel$"_qs)))
            QVERIFY(!label->isVisible());

        // A wrong entry in the first field shows its message, which is then read as it reads.
        auto *field = screen->view()->findChild<QLineEdit *>();
        if (!field)
            return;
        edit(field, u"x"_qs);
        settle();
        QList<QLabel *> shownMessages;
        for (QLabel *label :
             screen->view()->findChildren<QLabel *>(QRegularExpression(u"ErrorLabel$"_qs)))
            if (label->isVisible())
                shownMessages.append(label);
        QCOMPARE(shownMessages.size(), 1);
        check();
        QVERIFY(!shownMessages.first()->accessibleName().isEmpty());
        QVERIFY(names.contains(shownMessages.first()->accessibleName()));
        QVERIFY(shownMessages.first()->text().contains(shownMessages.first()->accessibleName()));
    }

    // A configuration file that was left out is named on the landing screen, above the choices
    // and in the accessibility tree, so whoever starts the app learns why it is not on their
    // company's backend; a sound configuration shows no notice.
    void landingNamesALeftOutConfigurationFile_data() {
        QTest::addColumn<QStringList>("problems");
        QTest::newRow("none") << QStringList();
        QTest::newRow("one") << QStringList{
            u"configuration /etc/xdg/orvane-quil/config.json: baseUrl must be an https address"_qs};
        QTest::newRow("two") << QStringList{
            u"configuration /etc/xdg/orvane-quil/config.json: unknown member baseURL"_qs,
            u"cannot read configuration /tmp/acme.json: No such file or directory"_qs};
    }

    void landingNamesALeftOutConfigurationFile() {
        QFETCH(QStringList, problems);
        config->problems = problems;
        open(u"landing"_qs);
        auto *landing = qobject_cast<LandingViewController *>(screen);
        QVERIFY(landing);
        QLabel *notice = landing->configurationNotice;
        if (problems.isEmpty()) {
            QVERIFY(!notice);
            return;
        }
        QVERIFY(notice && notice->isVisible());
        QVERIFY(notice->geometry().bottom() < landing->loginAsEmployeeButton->geometry().top());
        QStringList spoken;
        for (QAccessibleInterface *node : shownNodes())
            spoken.append(node->text(QAccessible::Name));
        for (const QString &problem : std::as_const(problems)) {
            QVERIFY2(notice->text().contains(problem), qPrintable(notice->text()));
            QVERIFY(spoken.join(u'\n').contains(problem));
        }
        saveScreenshots(window.get(), u"landing-configuration-notice-"_qs +
                                          QString::fromLatin1(QTest::currentDataTag()));
    }

    // Validation messages appearing and disappearing move nothing else on the screen.
    void messagesDoNotMoveTheControls_data() {
        QTest::addColumn<QString>("name");
        for (const char *name : {"login", "registration", "reset request", "new password"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void messagesDoNotMoveTheControls() {
        QFETCH(QString, name);
        open(name);
        QWidget *root = screen->view();
        const auto positions = [root] {
            QList<QRect> frames;
            for (QWidget *w : root->findChildren<QWidget *>())
                if (w->isVisible() &&
                    (qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractButton *>(w)))
                    frames.append(QRect(w->mapTo(root, QPoint()), w->size()));
            return frames;
        };
        root->layout()->activate();
        const QList<QRect> before = positions();
        const auto fields = root->findChildren<QLineEdit *>();
        for (QLineEdit *field : fields)
            edit(field, u"x"_qs); // every field wrong: every message shown
        settle();
        root->layout()->activate();
        QCOMPARE(positions(), before);
    }
};

QTEST_MAIN(SignInAccessTest)
#include "tst_signinaccess.moc"
