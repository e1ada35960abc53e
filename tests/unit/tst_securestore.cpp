// The session secret in a real Secret Service (a private D-Bus session bus and gnome-keyring that
// the test starts and stops itself), and the process-only fallback when none is reachable (run in
// a child process of this binary, so that its environment is clean). The store is the secret-store
// module next to this binary, loaded as the app loads it. Earlier versions of the app kept the
// secret either through QtKeychain or by speaking the Secret Service protocol themselves: the test
// writes and reads entries both ways.
#include "kit/core/secrets/KeychainSecureStore.h"

#include <qt6keychain/keychain.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const char *childVariable = "ORVANE_SECURESTORE_CHILD";

// Loads the entries from the secret store as the app does, without blocking: the answer comes
// through the event loop. Empty when no answer came in time; the loaded store, or nullptr for an
// unreachable secret store, otherwise.
std::optional<std::shared_ptr<kit::SecureStore>> load(const QStringList &keys) {
    // Shared with the callback, which may still come after this gave up waiting.
    auto answer = std::make_shared<std::optional<std::shared_ptr<kit::SecureStore>>>();
    kit::KeychainSecureStore::load(
        keys, [answer](std::shared_ptr<kit::SecureStore> store) { *answer = std::move(store); });
    if (!QTest::qWaitFor([&answer] { return answer->has_value(); }, 5000))
        return std::nullopt;
    return *answer;
}

// Lets every change reach the secret store.
bool settle(kit::SecureStore &store) {
    bool settled = false;
    store.whenSettled([&settled] { settled = true; });
    return QTest::qWaitFor([&settled] { return settled; }, 10000);
}

// The child: opens the store, keeps a secret, and tells what it reads back.
int runChild(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    auto loaded = load({u"token"_qs});
    if (!loaded) {
        QTextStream(stdout) << "no answer" << Qt::endl;
        return 1;
    }
    const bool processOnly = *loaded == nullptr;
    auto store = processOnly ? kit::makeProcessOnlySecureStore() : *loaded;
    QTextStream(stdout) << "loaded=" << store->read(u"token"_qs).value_or(u"<none>"_qs) << Qt::endl;
    store->write(u"token"_qs, u"CHILD-SECRET"_qs);
    settle(*store);
    QTextStream(stdout) << "read=" << store->read(u"token"_qs).value_or(u"<none>"_qs)
                        << " processOnly=" << processOnly << Qt::endl;
    return 0;
}

// KWallet as Plasma's kwalletd5 answers on the session bus, with one wallet in memory: enough of
// it for QtKeychain to read, write and remove password entries. Each call goes to standard output.
class FakeKWallet final : public QDBusVirtualObject {
public:
    // folder → key → password
    QHash<QString, QHash<QString, QString>> wallet;

    [[nodiscard]] QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override {
        const QString method = message.member();
        const QVariantList in = message.arguments();
        const auto text = [&in](int i) { return in.value(i).toString(); };
        QTextStream(stdout) << method << ' '
                            << (in.size() > 3 ? text(1) + u'/' + text(2) : QString()) << Qt::endl;
        QVariant out;
        if (method == u"isEnabled")
            out = true;
        else if (method == u"networkWallet" || method == u"localWallet")
            out = u"kdewallet"_qs;
        else if (method == u"open")
            out = 1; // the wallet's handle
        else if (method == u"hasFolder")
            out = wallet.contains(text(1));
        else if (method == u"createFolder")
            out = true;
        else if (method == u"hasEntry")
            out = wallet.value(text(1)).contains(text(2));
        else if (method == u"entryType")
            out = wallet.value(text(1)).contains(text(2)) ? 1 : 0; // 1: a password
        else if (method == u"readPassword")
            out = wallet.value(text(1)).value(text(2));
        else if (method == u"writePassword") {
            wallet[text(1)].insert(text(2), text(3));
            QTextStream(stdout) << "stored " << text(1) << '/' << text(2) << '=' << text(3)
                                << Qt::endl;
            out = 0;
        } else if (method == u"removeEntry")
            out = wallet[text(1)].remove(text(2)) ? 0 : -1;
        const QDBusMessage reply =
            out.isValid() ? message.createReply(out)
                          : message.createErrorReply(QDBusError::UnknownMethod, method);
        return connection.send(reply);
    }
};

// The fake KWallet's process: takes kwalletd5's name on the session bus, with the entry an earlier
// version of the app left there, and says "ready".
int runFakeKWallet(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    FakeKWallet kwallet;
    kwallet.wallet[kit::KeychainSecureStore::serviceName].insert(u"token"_qs, u"FROM-KWALLET"_qs);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerVirtualObject(u"/modules/kwalletd5"_qs, &kwallet) ||
        !bus.registerService(u"org.kde.kwalletd5"_qs))
        return 1;
    QTextStream(stdout) << "ready" << Qt::endl;
    return QCoreApplication::exec();
}

QString busConfig(const QString &socketPath) {
    // A session bus with no service directories: nothing is started behind the test's back.
    return u"<busconfig><type>session</type><listen>unix:path="_qs + socketPath +
           u"</listen><auth>EXTERNAL</auth><policy context=\"default\">"
           u"<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
           u"<allow own=\"*\"/></policy></busconfig>\n"_qs;
}

// Starts a private bus; returns its address, or an empty text.
QString startBus(QProcess &daemon, const QString &folder) {
    QFile config(folder + u"/bus.conf");
    if (!config.open(QIODevice::WriteOnly))
        return {};
    config.write(busConfig(folder + u"/bus").toUtf8());
    config.close();
    daemon.setProcessChannelMode(QProcess::SeparateChannels);
    daemon.start(u"dbus-daemon"_qs, {u"--config-file="_qs + config.fileName(), u"--nofork"_qs,
                                     u"--print-address=1"_qs});
    if (!daemon.waitForStarted(5000))
        return {};
    QByteArray line;
    QDeadlineTimer deadline(5000);
    while (!line.contains('\n') && !deadline.hasExpired() && daemon.waitForReadyRead(100))
        line += daemon.readAllStandardOutput();
    return QString::fromUtf8(line).trimmed();
}

// What an earlier version of the app got from the secret store.
struct Earlier {
    bool answered = false;
    QKeychain::Error error = QKeychain::NoError;
    QString value;
};

Earlier runEarlier(QKeychain::Job *job) {
    auto answer = std::make_shared<Earlier>();
    job->setAutoDelete(true);
    QObject::connect(job, &QKeychain::Job::finished, [answer](QKeychain::Job *finished) {
        answer->answered = true;
        answer->error = finished->error();
        if (auto *reading = qobject_cast<QKeychain::ReadPasswordJob *>(finished))
            answer->value = reading->textData();
    });
    job->start();
    Earlier result;
    if (QTest::qWaitFor([answer] { return answer->answered; }, 10000))
        result = *answer;
    else
        result.error = QKeychain::OtherError; // no answer in time
    return result;
}

Earlier earlierRead(const QString &key) {
    auto *job = new QKeychain::ReadPasswordJob(kit::KeychainSecureStore::serviceName);
    job->setKey(key);
    return runEarlier(job);
}

// How many text entries the secret store holds for the key (a write that does not replace the
// earlier version's entry leaves two).
qsizetype storedTextEntries(const QString &key) {
    QDBusMessage search = QDBusMessage::createMethodCall(
        u"org.freedesktop.secrets"_qs, u"/org/freedesktop/secrets"_qs,
        u"org.freedesktop.Secret.Service"_qs, u"SearchItems"_qs);
    search << QVariant::fromValue(
        QMap<QString, QString>{{u"user"_qs, key},
                               {u"server"_qs, kit::KeychainSecureStore::serviceName},
                               {u"type"_qs, u"plaintext"_qs}});
    const QDBusMessage reply = QDBusConnection::sessionBus().call(search);
    if (reply.signature() != u"aoao"_qs)
        return -1;
    return qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(0)).size() +
           qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(1)).size();
}

// The entries as the version that spoke the Secret Service protocol itself wrote and read them:
// attributes user, server and type ("plaintext"; "base64" read as well) under QtKeychain's schema
// name, the service as the label, the secret as text/plain over a "plain" session, and an entry
// replaced when one with the same attributes is there.
namespace handWritten {

const QString service = u"org.freedesktop.secrets"_qs;
const QString servicePath = u"/org/freedesktop/secrets"_qs;
const QString serviceInterface = u"org.freedesktop.Secret.Service"_qs;

QDBusMessage call(const QString &path, const QString &interface, const QString &method,
                  const QVariantList &arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message);
}

QString openSession() {
    const QDBusMessage reply = call(servicePath, serviceInterface, u"OpenSession"_qs,
                                    {u"plain"_qs, QVariant::fromValue(QDBusVariant(QString()))});
    return reply.signature() == u"vo"_qs ? reply.arguments().at(1).value<QDBusObjectPath>().path()
                                         : QString();
}

QMap<QString, QString> attributes(const QString &key, const QString &type) {
    return {{u"user"_qs, key},
            {u"server"_qs, kit::KeychainSecureStore::serviceName},
            {u"type"_qs, type}};
}

bool write(const QString &key, const QString &value) {
    const QString session = openSession();
    auto stored = attributes(key, u"plaintext"_qs);
    stored.insert(u"xdg:schema"_qs, u"org.qt.keychain"_qs);
    const QVariantMap properties{
        {u"org.freedesktop.Secret.Item.Label"_qs, kit::KeychainSecureStore::serviceName},
        {u"org.freedesktop.Secret.Item.Attributes"_qs, QVariant::fromValue(stored)}};
    QDBusArgument secret;
    secret.beginStructure();
    secret << QDBusObjectPath(session) << QByteArray() << value.toUtf8() << u"text/plain"_qs;
    secret.endStructure();
    const QDBusMessage reply = call(u"/org/freedesktop/secrets/aliases/default"_qs,
                                    u"org.freedesktop.Secret.Collection"_qs, u"CreateItem"_qs,
                                    {properties, QVariant::fromValue(secret), true});
    return !session.isEmpty() && reply.signature() == u"oo"_qs &&
           reply.arguments().at(1).value<QDBusObjectPath>().path() == u"/"_qs;
}

// The entry's text, nothing when there is none.
std::optional<QString> read(const QString &key) {
    const QString session = openSession();
    for (const QString &type : {u"plaintext"_qs, u"base64"_qs}) {
        const QDBusMessage found = call(servicePath, serviceInterface, u"SearchItems"_qs,
                                        {QVariant::fromValue(attributes(key, type))});
        const auto items = qdbus_cast<QList<QDBusObjectPath>>(found.arguments().value(0));
        if (items.isEmpty())
            continue;
        const QDBusMessage reply = call(
            servicePath, serviceInterface, u"GetSecrets"_qs,
            {QVariant::fromValue(items.mid(0, 1)), QVariant::fromValue(QDBusObjectPath(session))});
        const auto map = reply.arguments().value(0).value<QDBusArgument>();
        QByteArray value;
        map.beginMap();
        while (!map.atEnd()) {
            QDBusObjectPath item;
            QDBusObjectPath secretSession;
            QByteArray parameters;
            QString contentType;
            map.beginMapEntry();
            map >> item;
            map.beginStructure();
            map >> secretSession >> parameters >> value >> contentType;
            map.endStructure();
            map.endMapEntry();
        }
        map.endMap();
        return QString::fromUtf8(type == u"base64"_qs ? QByteArray::fromBase64(value) : value);
    }
    return std::nullopt;
}

} // namespace handWritten

// Whether the store came from the secret store rather than standing in for one.
bool fromTheKeyring(const std::shared_ptr<kit::SecureStore> &store) {
    return store && !dynamic_cast<kit::MemorySecureStore *>(store.get());
}

bool containsText(const QString &folder, const QByteArray &text) {
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
            return true;
    }
    return false;
}
} // namespace

class SecureStoreTest final : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    QProcess bus;
    QProcess keyring;

    static std::shared_ptr<kit::SecureStore> openStore() {
        auto store = load({u"token"_qs, u"other"_qs}).value_or(nullptr);
        if (!store) {
            qWarning("the test keyring was not reachable");
            return std::make_shared<kit::MemorySecureStore>();
        }
        return store;
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(folder.isValid());
        QDir(folder.path()).mkpath(u"home/data"_qs);
        QDir(folder.path()).mkpath(u"run"_qs);
        QFile::setPermissions(folder.filePath(u"run"_qs), QFileDevice::ReadOwner |
                                                              QFileDevice::WriteOwner |
                                                              QFileDevice::ExeOwner);
        const QString address = startBus(bus, folder.path());
        QVERIFY2(!address.isEmpty(), "dbus-daemon did not start");
        // Before the first QtKeychain or D-Bus use in this process.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
        qDBusRegisterMetaType<QMap<QString, QString>>();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_qs, address);
        environment.insert(u"HOME"_qs, folder.filePath(u"home"_qs));
        environment.insert(u"XDG_DATA_HOME"_qs, folder.filePath(u"home/data"_qs));
        environment.insert(u"XDG_RUNTIME_DIR"_qs, folder.filePath(u"run"_qs));
        keyring.setProcessEnvironment(environment);
        keyring.start(u"gnome-keyring-daemon"_qs,
                      {u"--unlock"_qs, u"--components=secrets"_qs, u"--foreground"_qs});
        QVERIFY(keyring.waitForStarted(5000));
        keyring.write("keyring-password"); // unlocks (and first creates) the login keyring
        keyring.closeWriteChannel();
        // Wait until the Secret Service is on the bus.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                QProcess ask;
                ask.setProcessEnvironment(environment);
                ask.start(u"dbus-send"_qs,
                          {u"--session"_qs, u"--print-reply"_qs, u"--dest=org.freedesktop.DBus"_qs,
                           u"/org/freedesktop/DBus"_qs, u"org.freedesktop.DBus.NameHasOwner"_qs,
                           u"string:org.freedesktop.secrets"_qs});
                ask.waitForFinished(2000);
                return ask.readAllStandardOutput().contains("boolean true");
            }(),
            10000);
    }

    void cleanupTestCase() {
        for (QProcess *process : {&keyring, &bus}) {
            process->terminate();
            if (!process->waitForFinished(3000)) {
                process->kill();
                process->waitForFinished(3000);
            }
        }
    }

    // Every case starts without an entry, whatever the one before left behind.
    void init() {
        auto *job = new QKeychain::DeletePasswordJob(kit::KeychainSecureStore::serviceName);
        job->setKey(u"token"_qs);
        const QKeychain::Error error = runEarlier(job).error;
        QVERIFY(error == QKeychain::NoError || error == QKeychain::EntryNotFound);
    }

    void aWrittenSecretOutlivesTheStore() {
        {
            auto store = openStore();
            QVERIFY(fromTheKeyring(store));
            store->write(u"token"_qs, u"SESSION-T0KEN"_qs);
            QCOMPARE(store->read(u"token"_qs), u"SESSION-T0KEN"_qs); // at once, from memory
            QVERIFY(settle(*store));
        }
        auto again = openStore();
        QCOMPARE(again->read(u"token"_qs), u"SESSION-T0KEN"_qs);
        QCOMPARE(again->read(u"other"_qs), std::nullopt);
        // Kept by the keyring (encrypted), not in any file in plain text.
        QVERIFY(!containsText(folder.path(), "SESSION-T0KEN"));
        const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QVERIFY(!QDir(appData).exists() || !containsText(appData, "SESSION-T0KEN"));
        QVERIFY(QFile::exists(folder.filePath(u"home/data/keyrings/login.keyring"_qs)));
    }

    // The app shows its first frame while the secret store is still being read.
    void loadingAnswersThroughTheEventLoop() {
        std::shared_ptr<kit::SecureStore> loaded;
        bool answered = false;
        kit::KeychainSecureStore::load({u"token"_qs}, [&](std::shared_ptr<kit::SecureStore> store) {
            loaded = std::move(store);
            answered = true;
        });
        QVERIFY(!answered);
        QTRY_VERIFY_WITH_TIMEOUT(answered, 5000);
        QVERIFY(fromTheKeyring(loaded));
    }

    void removalMakesTheEntryAbsent() {
        {
            auto store = openStore();
            store->write(u"token"_qs, u"to be removed"_qs);
            store->remove(u"token"_qs);
            QCOMPARE(store->read(u"token"_qs), std::nullopt);
            QVERIFY(settle(*store));
        }
        QCOMPARE(openStore()->read(u"token"_qs), std::nullopt);
    }

    void anEmptySecretIsStillPresent() {
        {
            auto store = openStore();
            store->write(u"token"_qs, QString());
            QVERIFY(settle(*store));
        }
        const auto value = openStore()->read(u"token"_qs);
        QVERIFY(value.has_value());
        QCOMPARE(*value, QString());
    }

    // A user may move between this version and an earlier one in either direction: the versions
    // on QtKeychain, and the one that spoke the Secret Service protocol itself.
    void entriesAreSharedWithEarlierVersions_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("earlier");
        const QList<std::pair<const char *, QString>> values{
            {"session token", u"SESSION-T0KEN-2"_qs},
            {"empty", QString()},
            {"beyond ASCII", u"jeton-\u00fc-\u20ac-\U0001F600"_qs},
            {"long", QString(4000, u'x')}};
        for (const QString &earlier : {u"QtKeychain"_qs, u"hand-written"_qs}) {
            for (const auto &[name, value] : values)
                QTest::addRow("%s, %s", qPrintable(earlier), name) << value << earlier;
        }
        QTest::newRow("QtKeychain, written as binary data")
            << u"BINARY-T0KEN"_qs << u"QtKeychain binary"_qs;
    }

    void entriesAreSharedWithEarlierVersions() {
        QFETCH(QString, value);
        QFETCH(QString, earlier);
        const bool byHand = earlier == u"hand-written";
        if (byHand) {
            QVERIFY(handWritten::write(u"token"_qs, value));
        } else {
            auto *job = new QKeychain::WritePasswordJob(kit::KeychainSecureStore::serviceName);
            job->setKey(u"token"_qs);
            if (earlier == u"QtKeychain binary")
                job->setBinaryData(value.toUtf8());
            else
                job->setTextData(value);
            QCOMPARE(runEarlier(job).error, QKeychain::NoError);
        }

        auto store = openStore();
        QVERIFY(fromTheKeyring(store));
        const auto read = store->read(u"token"_qs);
        QVERIFY(read.has_value());
        QCOMPARE(*read, value);

        const QString newer = value + u"+"_qs;
        store->write(u"token"_qs, newer);
        QVERIFY(settle(*store));
        if (byHand) {
            QCOMPARE(handWritten::read(u"token"_qs), newer);
        } else {
            const Earlier afterWrite = earlierRead(u"token"_qs);
            QCOMPARE(afterWrite.error, QKeychain::NoError);
            QCOMPARE(afterWrite.value, newer);
        }
        QCOMPARE(storedTextEntries(u"token"_qs), 1);

        store->remove(u"token"_qs);
        QVERIFY(settle(*store));
        if (byHand)
            QCOMPARE(handWritten::read(u"token"_qs), std::nullopt);
        else
            QCOMPARE(earlierRead(u"token"_qs).error, QKeychain::EntryNotFound);
        QCOMPARE(openStore()->read(u"token"_qs), std::nullopt);
    }

    void withoutASecretServiceTheSessionIsProcessOnly_data() {
        QTest::addColumn<bool>("withBus");
        QTest::newRow("no session bus") << false;
        QTest::newRow("bus without secret service") << true;
    }

    void withoutASecretServiceTheSessionIsProcessOnly() {
        QFETCH(bool, withBus);
        QTemporaryDir childHome;
        QProcess otherBus;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QString::fromLatin1(childVariable), u"1"_qs);
        environment.insert(u"HOME"_qs, childHome.path());
        environment.insert(u"XDG_DATA_HOME"_qs, childHome.path());
        environment.insert(u"XDG_CONFIG_HOME"_qs, childHome.path());
        environment.insert(u"XDG_RUNTIME_DIR"_qs, childHome.path());
        QTemporaryDir busFolder;
        if (withBus) {
            const QString address = startBus(otherBus, busFolder.path());
            QVERIFY(!address.isEmpty());
            environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_qs, address);
        }
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(20000));
        otherBus.terminate();
        otherBus.waitForFinished(3000);
        QCOMPARE(child.exitCode(), 0);
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        const QStringList console =
            QString::fromUtf8(child.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(out.contains(u"read=CHILD-SECRET processOnly=1"), qPrintable(out));
        QCOMPARE(console.filter(u"this process only"_qs).size(), 1);
        QVERIFY2(console.size() == 1, qPrintable(console.join(u'\n')));
        QVERIFY(!containsText(childHome.path(), "CHILD-SECRET"));
        QVERIFY(QDir(childHome.path())
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .isEmpty());
    }

    // On Plasma the secret stays in KWallet, where earlier versions on QtKeychain kept it, even
    // when a Secret Service runs beside it; elsewhere it goes to the Secret Service.
    void plasmaKeepsTheSecretInKWallet_data() {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<bool>("inKWallet");
        QTest::newRow("Plasma") << u"KDE"_qs << true;
        QTest::newRow("GNOME") << u"GNOME"_qs << false;
    }

    void plasmaKeepsTheSecretInKWallet() {
        QFETCH(QString, desktop);
        QFETCH(bool, inKWallet);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(childVariable), u"kwallet"_qs);
        QProcess kwallet;
        kwallet.setProcessEnvironment(environment);
        kwallet.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(kwallet.waitForReadyRead(10000));
        QCOMPARE(kwallet.readLine().trimmed(), "ready");

        QTemporaryDir childHome;
        environment.insert(QString::fromLatin1(childVariable), u"1"_qs);
        environment.insert(u"HOME"_qs, childHome.path());
        environment.insert(u"XDG_CURRENT_DESKTOP"_qs, desktop);
        environment.insert(u"KDE_SESSION_VERSION"_qs, u"5"_qs);
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(20000));
        kwallet.terminate();
        QVERIFY(kwallet.waitForFinished(5000));
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        const QString calls = QString::fromUtf8(kwallet.readAllStandardOutput());
        QVERIFY2(out.contains(u"read=CHILD-SECRET processOnly=0"), qPrintable(out));
        if (inKWallet) {
            QVERIFY2(out.contains(u"loaded=FROM-KWALLET"), qPrintable(out));
            QVERIFY2(calls.contains(u"stored orvane-quil/token=CHILD-SECRET"), qPrintable(calls));
            QCOMPARE(earlierRead(u"token"_qs).error, QKeychain::EntryNotFound);
        } else {
            QVERIFY2(out.contains(u"loaded=<none>"), qPrintable(out));
            QVERIFY2(!calls.contains(u"stored"), qPrintable(calls));
            QCOMPARE(earlierRead(u"token"_qs).value, u"CHILD-SECRET"_qs);
        }
    }

    // Kept last: the test keyring stays locked afterwards. Nobody answers its password prompt
    // here, as when the user dismisses it.
    void aStoreLeftLockedIsRefused() {
        auto *job = new QKeychain::WritePasswordJob(kit::KeychainSecureStore::serviceName);
        job->setKey(u"token"_qs);
        job->setTextData(u"LOCKED-AWAY"_qs);
        QCOMPARE(runEarlier(job).error, QKeychain::NoError);
        const auto opened = openStore(); // before the lock
        const QString service = u"org.freedesktop.secrets"_qs;
        const QString servicePath = u"/org/freedesktop/secrets"_qs;
        const QString serviceInterface = u"org.freedesktop.Secret.Service"_qs;
        const QDBusMessage alias = QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall(service, servicePath, serviceInterface, u"ReadAlias"_qs)
            << u"default"_qs);
        QCOMPARE(alias.signature(), u"o"_qs);
        QDBusMessage lock =
            QDBusMessage::createMethodCall(service, servicePath, serviceInterface, u"Lock"_qs);
        lock << QVariant::fromValue(
            QList<QDBusObjectPath>{alias.arguments().at(0).value<QDBusObjectPath>()});
        QCOMPARE(QDBusConnection::sessionBus().call(lock).type(), QDBusMessage::ReplyMessage);

        const auto loaded = load({u"token"_qs});
        QVERIFY(loaded.has_value());
        QCOMPARE(loaded->get(), nullptr);

        // Changes the locked store refuses hold in memory, are said on the console, and do not
        // hold up the ones after them.
        for (int change = 0; change < 2; ++change)
            QTest::ignoreMessage(
                QtWarningMsg, "The secret store refused a change; it holds for this process only.");
        opened->write(u"token"_qs, u"NEWER"_qs);
        opened->write(u"other"_qs, u"NEWER"_qs);
        QCOMPARE(opened->read(u"token"_qs), u"NEWER"_qs);
        QVERIFY(settle(*opened));
        QVERIFY(!opened->hasPendingChanges());
    }
};

int main(int argc, char **argv) {
    if (qEnvironmentVariable(childVariable) == u"kwallet")
        return runFakeKWallet(argc, argv);
    if (qEnvironmentVariableIsSet(childVariable))
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    SecureStoreTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_securestore.moc"
