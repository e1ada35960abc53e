// The primary button of every sign-in screen is enabled exactly when every field of the screen
// passes its rule, whatever order the fields are typed and corrected in.
#include "components/Translations.h"
#include "components/UnderlinedTextField.h"
#include "signin/CreateAccountViewController.h"
#include "signin/LoginViewController.h"
#include "signin/NewPasswordViewController.h"
#include "signin/ResetPasswordViewController.h"
#include "support/ScreenFixture.h"

#include <QAbstractButton>
#include <QStandardPaths>
#include <QtTest>

#include <algorithm>
#include <numeric>

namespace {

// A bare screen is pushed first so that the screen under test sits second on the stack rather than
// as its root.
class OtherScreen final : public kit::ViewController {};

const QString address = u"ann.lee@orvane.example"_qs;
// The inner spaces matter: the test later checks that passwords keep them as typed.
const QString passphrase = u"correct horse battery"_qs;

// A screen, its fields top to bottom, and for each field a text that passes its rule and one
// that does not.
struct Screen {
    // Used only in row names.
    QString name;
    std::function<LoginFlowController *()> make;
    // The returned fields are in top-to-bottom order, and valid and invalid are indexed the same
    // way, so all three lists must have the same length.
    std::function<QList<QLineEdit *>(LoginFlowController *)> fields;
    std::function<QAbstractButton *(LoginFlowController *)> button;
    QStringList valid;
    QStringList invalid;
};

// A fresh list is built on each call, and rows refer to a screen by its index, so the order of
// entries must not change between the data function and the test.
QList<Screen> screens() {
    return {
        {u"login"_qs,
         [] { return new LoginViewController; },
         [](LoginFlowController *s) {
             auto *l = static_cast<LoginViewController *>(s);
             return QList<QLineEdit *>{l->userNameTextField, l->passwordTextField};
         },
         [](LoginFlowController *s) {
             return static_cast<LoginViewController *>(s)->loginButton.data();
         },
         {address, passphrase},
         {u"ann.lee@orvane.example.com"_qs, u"abcd"_qs}},
        {u"registration"_qs,
         [] { return new CreateAccountViewController; },
         [](LoginFlowController *s) {
             auto *c = static_cast<CreateAccountViewController *>(s);
             return QList<QLineEdit *>{c->userNameTextField, c->passwordTexField,
                                       c->confirmPasswordTextField};
         },
         [](LoginFlowController *s) {
             return static_cast<CreateAccountViewController *>(s)->registerButton.data();
         },
         {address, passphrase, passphrase},
         {u"ann+x@orvane.example"_qs, u"abc"_qs, u"correct horse"_qs}},
        {u"reset request"_qs,
         [] { return new ResetPasswordViewController; },
         [](LoginFlowController *s) {
             return QList<QLineEdit *>{
                 static_cast<ResetPasswordViewController *>(s)->userNameTextField};
         },
         [](LoginFlowController *s) {
             return static_cast<ResetPasswordViewController *>(s)->resetButton.data();
         },
         {address},
         {u"ann@mail.orvane.example"_qs}},
        {u"new password"_qs,
         [] {
             auto *screen = new NewPasswordViewController;
             // The new-password screen is given a key before it is pushed.
             screen->key = u"KEY-1"_qs;
             return screen;
         },
         [](LoginFlowController *s) {
             auto *n = static_cast<NewPasswordViewController *>(s);
             return QList<QLineEdit *>{n->passwordTexField, n->confirmPasswordTextField};
         },
         [](LoginFlowController *s) {
             return static_cast<NewPasswordViewController *>(s)->submitButton.data();
         },
         {passphrase, passphrase},
         {u"abc"_qs, u"correct horse batter"_qs}},
    };
}

} // namespace

class PrimaryButtonTest final : public QObject, public ScreenFixture {
    Q_OBJECT

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(installTranslations(*QCoreApplication::instance()));
    }
    void init() { installEnvironment(); }
    void cleanup() { tearDown(); }

    // Every order of typing the fields, with every choice of fields typed wrong at first; the
    // wrong ones are then corrected in the same order.
    void enabledExactlyWhenEveryFieldPasses_data() {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QList<int>>("order");
        QTest::addColumn<int>("wrongAtFirst"); // bit i: field i is typed wrong first
        // Rows per screen are the field count factorial times two to the field count: login 2×4=8,
        // registration 6×8=48, reset request 1×2=2, new password 2×4=8, 66 in all.
        const QList<Screen> all = screens();
        for (int s = 0; s < all.size(); ++s) {
            QList<int> order(all[s].valid.size());
            // Starting from the sorted order 0..n-1 is what lets next_permutation visit every
            // order before it returns false.
            std::iota(order.begin(), order.end(), 0);
            do {
                for (int mask = 0; mask < (1 << order.size()); ++mask) {
                    QStringList steps;
                    for (int i : order)
                        steps.append(QString::number(i) + ((mask >> i) & 1 ? u"✗"_qs : u"✓"_qs));
                    QTest::addRow("%s %s", qPrintable(all[s].name), qPrintable(steps.join(u' ')))
                        << s << order << mask;
                }
            } while (std::next_permutation(order.begin(), order.end()));
        }
    }

    void enabledExactlyWhenEveryFieldPasses() {
        QFETCH(int, screen);
        QFETCH(QList<int>, order);
        QFETCH(int, wrongAtFirst);
        const Screen subject = screens().at(screen);
        LoginFlowController *controller = subject.make();
        openStack(new OtherScreen);
        stack->pushViewController(controller, false);
        // Lets the pushed screen load its fields and button before they are read.
        settle();
        const QList<QLineEdit *> fields = subject.fields(controller);
        QAbstractButton *button = subject.button(controller);
        QVERIFY(!button->isEnabled());

        for (qsizetype step = 0; step < order.size(); ++step) {
            const int i = order.at(step);
            const bool wrong = (wrongAtFirst >> i) & 1;
            edit(fields.at(i), wrong ? subject.invalid.at(i) : subject.valid.at(i));
            // The button may only be enabled after the last field, and only if none was typed
            // wrong. For example, with order {0,1} and mask 0 it is disabled after field 0 and
            // enabled after field 1.
            const bool allTypedRight = step == order.size() - 1 && wrongAtFirst == 0;
            QVERIFY2(button->isEnabled() == allTypedRight,
                     qPrintable(u"after typing field "_qs + QString::number(i)));
        }
        // Wrong fields are corrected in typing order, each clearing its bit. For example, with
        // mask 3 and order {1,0}, correcting field 1 leaves 1 and the button disabled, then
        // correcting field 0 leaves 0 and enables it.
        int stillWrong = wrongAtFirst;
        for (int i : order) {
            if (!((stillWrong >> i) & 1))
                continue;
            edit(fields.at(i), subject.valid.at(i));
            stillWrong &= ~(1 << i);
            QVERIFY2(button->isEnabled() == (stillWrong == 0),
                     qPrintable(u"after correcting field "_qs + QString::number(i)));
        }
        // Passwords are kept as typed, inner spaces included; addresses are trimmed only at the
        // ends.
        for (qsizetype i = 0; i < fields.size(); ++i)
            QCOMPARE(fields.at(i)->text(), subject.valid.at(i));

        // Spoiling any one field disables the button again.
        for (qsizetype i = 0; i < fields.size(); ++i) {
            // Each field is spoiled and restored in turn, so the button must enable again before
            // the next field is tried.
            edit(fields.at(i), subject.invalid.at(i));
            QVERIFY(!button->isEnabled());
            edit(fields.at(i), subject.valid.at(i));
            QVERIFY(button->isEnabled());
        }
    }
};

QTEST_MAIN(PrimaryButtonTest)
#include "tst_primarybutton.moc"
