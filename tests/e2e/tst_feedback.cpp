// The contact screen against a real development backend over verified TLS: a contact message and
// a benefit suggestion each arrive, as typed, in the backend's data.
#include "SessionStore.h"
#include "components/TextView.h"
#include "components/Translations.h"
#include "feedback/ContactViewController.h"
#include "kit/core/Environment.h"
#include "kit/core/net/QnamTransport.h"
#include "kit/ui/Storyboard.h"
#include "shell/ScreenRegistry.h"
#include "support/DevServerProcess.h"
#include "support/ScreenFixture.h"

#include <QPushButton>
#include <QtTest>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

class PlainScreen final : public kit::ViewController {};

// One text column of every row the query yields, read from the backend's database file.
QStringList column(const QString &databaseFile, const char *query) {
    QStringList values;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(databaseFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return values;
    }
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, query, -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW)
            values.append(QString::fromUtf8(
                reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return values;
}

} // namespace

class FeedbackEndToEndTest final : public QObject, public ScreenFixture {
    Q_OBJECT

    DevServerProcess server;
    PlainScreen *beneath = nullptr;

    [[nodiscard]] QString database() const { return server.dataDir.filePath(u"orvane.sqlite"_s); }

    // Writes the text on a contact screen opened in the mode, sends it and waits for the
    // confirmation.
    void send(ContactControllerMode mode, const QString &text, const QString &confirmation) {
        auto *screen = qobject_cast<ContactViewController *>(
            kit::Storyboard(u"Main"_s).instantiateViewController(u"ContactViewController"_s));
        QVERIFY(screen);
        screen->mode = mode;
        beneath->present(screen, false);
        screen->textView->setFocus(Qt::MouseFocusReason);
        type(screen->textView, text);
        QVERIFY(screen->sendButton->isEnabled());
        QTest::mouseClick(screen->sendButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(toastTexts(screen).contains(confirmation), 15000);
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        installTranslations(*QCoreApplication::instance());
        registerScreens();
        const QString error = server.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // The real clock and transport, signed in as a seeded employee.
    void init() {
        installEnvironment([&](kit::Environment &e) { server.useIn(e); });
        const auto [status, body] = server.call(
            "POST", u"/mobile/v1/authenticate"_s,
            R"({"username": "ana.novak@orvane.example", "password": "Ljubljana-2024"})");
        QCOMPARE(status, 200);
        const QString token =
            QJsonDocument::fromJson(body).object().value(u"id_token"_s).toString();
        QVERIFY(!token.isEmpty());
        SessionStore::setToken(token);
        beneath = new PlainScreen;
        openStack(beneath);
    }

    void cleanup() { tearDown(); }

    void contactMessageAndSuggestionArrive() {
        const QString message = u"Could the gym benefit include the sauna? Hvala!"_s;
        send(ContactControllerMode::contactUs, message,
             u"Your feedback has been submitted successfully."_s);
        QCOMPARE(column(database(), "SELECT message FROM contact_messages"), QStringList{message});

        const QString suggestion = u"A discount at the Čokolada café"_s;
        send(ContactControllerMode::suggestBenefit, suggestion,
             u"Your suggestion has been submitted successfully."_s);
        QCOMPARE(column(database(), "SELECT suggestion FROM suggestions"), QStringList{suggestion});
        QCOMPARE(column(database(), "SELECT app_version FROM contact_messages").size(), 1);
    }
};

QTEST_MAIN(FeedbackEndToEndTest)
#include "tst_feedback.moc"
