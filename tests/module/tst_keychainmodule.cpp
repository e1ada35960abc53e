// QtKeychain is loaded with the first read of the secret store, not before: neither the app nor
// this executable links it, and the store is reached through the module, as the app does once its
// first frame is up.
#include "kit/core/secrets/KeychainSecureStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QtTest>

namespace {

// Whether a shared object whose file name contains `name` is mapped into this process.
bool isMapped(const QByteArray &name) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

// Loads the store and waits for the answer; fails the test when none comes.
std::shared_ptr<kit::SecureStore> load(const QString &modulePath, bool *answeredAtOnce) {
    auto answer = std::make_shared<std::optional<std::shared_ptr<kit::SecureStore>>>();
    kit::KeychainSecureStore::load(
        {u"token"_qs}, [answer](std::shared_ptr<kit::SecureStore> store) { *answer = store; },
        modulePath);
    *answeredAtOnce = answer->has_value();
    if (!QTest::qWaitFor([&answer] { return answer->has_value(); }, 5000))
        qFatal("the secret store did not answer");
    return **answer;
}

} // namespace

class KeychainModuleTest final : public QObject {
    Q_OBJECT

private slots:
    // What the dynamic loader maps before the app's main() runs: none of the libraries its
    // modules bring, so they cost the first frame nothing.
    void theAppStartsWithoutItsModules_data() {
        QTest::addColumn<QString>("library");
        for (const char *library : {"libqt6keychain", "libsecret", "orvane_keychain",
                                    "libQt6Multimedia", "libZXing", "libQt6Pdf"})
            QTest::newRow(library) << QString::fromLatin1(library);
    }

    void theAppStartsWithoutItsModules() {
        QFETCH(QString, library);
        QProcess loader;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"LD_TRACE_LOADED_OBJECTS"_qs, u"1"_qs);
        loader.setProcessEnvironment(environment);
        loader.start(QStringLiteral(ORVANE_CLIENT_BIN), {});
        QVERIFY(loader.waitForFinished(20000));
        const QString mapped = QString::fromLocal8Bit(loader.readAllStandardOutput());
        QVERIFY2(mapped.contains(u"libQt6Widgets"), qPrintable(mapped)); // the listing is there
        QVERIFY2(!mapped.contains(library), qPrintable(mapped));
    }

    void theLibraryLoadsWithTheFirstRead() {
        QVERIFY(!isMapped("orvane_keychain"));
        QVERIFY(!isMapped("libqt6keychain"));
        bool atOnce = true;
        // No session bus here (see main): the store is refused, after the module was loaded.
        const auto store = load({}, &atOnce);
        QVERIFY(!atOnce);
        QCOMPARE(store, nullptr);
        QVERIFY(isMapped("orvane_keychain"));
        QVERIFY(isMapped("libqt6keychain"));
    }

    // The same answer as a secret store that refuses: the caller keeps the session for this
    // process only.
    void withoutTheModuleTheStoreIsRefused() {
        const QString missing =
            QCoreApplication::applicationDirPath() + u"/no-such-keychain-module.so"_qs;
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(u"^The secret-store module could not be loaded"_qs));
        bool atOnce = true;
        QCOMPARE(load(missing, &atOnce), nullptr);
        QVERIFY(!atOnce);
        // Tried once: the second read does not try again, or say so again.
        QCOMPARE(load(missing, &atOnce), nullptr);
    }
};

int main(int argc, char **argv) {
    // No desktop session: whatever bus the machine has stays out of the test.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    QCoreApplication app(argc, argv);
    KeychainModuleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_keychainmodule.moc"
