// Handing links from a later start to the running instance: the owner-only folder, the socket
// left by a crash, another receiver, and what a connection may send.
#include "kit/core/Environment.h"
#include "kit/core/SingleInstance.h"
#include "kit/testing/ManualClock.h"

#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <future>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

mode_t modeOf(const QString &path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode;
}

// A socket file whose process is gone: bound, then closed without removing the file.
bool leaveStaleSocket(const QString &path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    if (fd < 0 || native.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return bound && QFile::exists(path);
}

} // namespace

class SingleInstanceTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> base;
    QString folder;
    std::shared_ptr<kit::ManualClock> clock;
    std::unique_ptr<kit::EnvironmentOverride> scope;

    // The sender blocks until the receiver confirms, so it runs beside this thread's event loop,
    // as it runs in another process in the product.
    static std::future<bool> forwardLater(const QString &folder, const QString &link) {
        return std::async(std::launch::async,
                          [folder, link] { return kit::SingleInstance::forward(folder, link); });
    }

    static bool finished(const std::future<bool> &future) {
        return future.wait_for(0s) == std::future_status::ready;
    }

private slots:
    void init() {
        base = std::make_unique<QTemporaryDir>();
        QVERIFY(base->isValid());
        QString error;
        folder = kit::SingleInstance::prepareFolder(base->path(), &error);
        QVERIFY2(!folder.isEmpty(), qPrintable(error));
        clock = std::make_shared<kit::ManualClock>();
        scope = std::make_unique<kit::EnvironmentOverride>(
            [this](kit::Environment &e) { e.clock = clock; });
    }

    void cleanup() {
        scope.reset();
        base.reset();
    }

    void folderIsCreatedOwnerOnlyAndALooserOneIsRefused_data() {
        QTest::addColumn<QString>("existing"); // what is already there: "", "0700", "0755", "link"
        QTest::addColumn<bool>("accepted");
        QTest::newRow("created") << QString() << true;
        QTest::newRow("ours, owner-only") << u"0700"_s << true;
        QTest::newRow("group and others may enter") << u"0755"_s << false;
        QTest::newRow("group may write") << u"0770"_s << false;
        QTest::newRow("a link to a folder") << u"link"_s << false;
    }

    void folderIsCreatedOwnerOnlyAndALooserOneIsRefused() {
        QFETCH(QString, existing);
        QFETCH(bool, accepted);
        QTemporaryDir fresh;
        const QString path = fresh.filePath(u"orvane-quil"_s);
        const QByteArray native = QFile::encodeName(path);
        if (existing == u"link") {
            QVERIFY(QFile::link(base->path(), path));
        } else if (!existing.isEmpty()) {
            QCOMPARE(::mkdir(native.constData(), 0700), 0);
            QCOMPARE(::chmod(native.constData(), mode_t(existing.toUInt(nullptr, 8))), 0);
        }
        QString error;
        const QString prepared = kit::SingleInstance::prepareFolder(fresh.path(), &error);
        QCOMPARE(prepared.isEmpty(), !accepted);
        QCOMPARE(error.isEmpty(), accepted);
        if (accepted) {
            QCOMPARE(prepared, path);
            QCOMPARE(modeOf(path) & 0777, mode_t(0700));
        } else if (existing != u"link") {
            // Refused, never repaired behind the user's back.
            QCOMPARE(modeOf(path) & 0777, mode_t(existing.toUInt(nullptr, 8)));
        }
    }

    void linkReachesTheReceiverExactlyAsSent() {
        kit::SingleInstance receiver(folder);
        QStringList received;
        receiver.onLink = [&](const QString &link) { received << link; };
        QVERIFY(receiver.listen());
        QCOMPARE(modeOf(receiver.socketPath()) & 077, mode_t(0));

        const QString link = u"https://links.example/reset?key=a%2Bb+c&é=1"_s;
        auto sent = forwardLater(folder, link);
        QTRY_VERIFY(finished(sent));
        QVERIFY(sent.get());
        QCOMPARE(received, QStringList{link});
    }

    void withoutReceiverTheSenderIsToldSo() {
        QVERIFY(!kit::SingleInstance::forward(folder, u"https://links.example/?key=a"_s));
        QVERIFY(leaveStaleSocket(QDir(folder).filePath(u"links"_s)));
        QVERIFY(!kit::SingleInstance::forward(folder, u"https://links.example/?key=a"_s));
        QVERIFY(!kit::SingleInstance::forward(QString(), u"https://links.example/?key=a"_s));
    }

    // A crash leaves the socket file behind; the next plain start takes its place.
    void aSocketNobodyAnswersOnIsReplaced() {
        kit::SingleInstance receiver(folder);
        QVERIFY(leaveStaleSocket(receiver.socketPath()));
        QString error;
        QVERIFY2(receiver.listen(&error), qPrintable(error));
        QStringList received;
        receiver.onLink = [&](const QString &link) { received << link; };
        auto sent = forwardLater(folder, u"https://links.example/?key=k"_s);
        QTRY_VERIFY(finished(sent));
        QVERIFY(sent.get());
        QCOMPARE(received.size(), 1);
    }

    // A second start never takes the socket from the instance that answers on it.
    void anAnsweringReceiverKeepsTheSocket() {
        kit::SingleInstance first(folder);
        QVERIFY(first.listen());
        kit::SingleInstance second(folder);
        QString error;
        QVERIFY(!second.listen(&error));
        QVERIFY(!error.isEmpty());
        QStringList received;
        first.onLink = [&](const QString &link) { received << link; };
        auto sent = forwardLater(folder, u"https://links.example/?key=k"_s);
        QTRY_VERIFY(finished(sent));
        QVERIFY(sent.get());
        QCOMPARE(received.size(), 1);
    }

    void whatAConnectionMaySend_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<bool>("accepted");
        const qsizetype cap = kit::SingleInstance::maxMessageBytes;
        QTest::newRow("a link at the limit") << QByteArray(cap - 1, 'a') + '\n' << true;
        QTest::newRow("one byte too long") << QByteArray(cap, 'a') + '\n' << false;
        QTest::newRow("endless, no line end") << QByteArray(4 * cap, 'a') << false;
        QTest::newRow("not UTF-8") << QByteArray("https://links.example/?key=\xff\xfe\n") << false;
    }

    void whatAConnectionMaySend() {
        QFETCH(QByteArray, message);
        QFETCH(bool, accepted);
        kit::SingleInstance receiver(folder);
        QStringList received;
        receiver.onLink = [&](const QString &link) { received << link; };
        QVERIFY(receiver.listen());

        QLocalSocket client;
        client.connectToServer(receiver.socketPath());
        QVERIFY(client.waitForConnected(5000));
        client.write(message);
        QByteArray answer;
        connect(&client, &QLocalSocket::readyRead, this, [&] { answer += client.readAll(); });
        // Either way the receiver ends the connection: after confirming, or by refusing.
        QTRY_COMPARE(client.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(answer, accepted ? QByteArray("ok\n") : QByteArray());
        QCOMPARE(received.size(), accepted ? 1 : 0);
        if (accepted)
            QCOMPARE(received.constFirst().size(), message.size() - 1);
    }

    // A client that never finishes its message is cut off once its time is up, and not before.
    void aClientThatNeverFinishesIsCutOff() {
        kit::SingleInstance receiver(folder);
        bool called = false;
        receiver.onLink = [&](const QString &) { called = true; };
        QVERIFY(receiver.listen());
        QLocalSocket client;
        client.connectToServer(receiver.socketPath());
        QVERIFY(client.waitForConnected(5000));
        client.write("https://links.example/?key=");
        QVERIFY(client.waitForBytesWritten(5000));
        // The receiver's end of the connection, once it has been accepted.
        QTRY_COMPARE(receiver.findChildren<QLocalSocket *>().size(), 1);
        const QPointer<QLocalSocket> accepted =
            receiver.findChildren<QLocalSocket *>().constFirst();

        clock->advance(kit::SingleInstance::clientTimeLimit - 1ms);
        QVERIFY(accepted && accepted->state() == QLocalSocket::ConnectedState);
        clock->advance(1ms);
        QVERIFY(!accepted || accepted->state() == QLocalSocket::UnconnectedState);
        QTRY_COMPARE(client.state(), QLocalSocket::UnconnectedState);
        QVERIFY(!called);
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_singleinstance.moc"
