// Handing links from a later start to the running instance: the owner-only folder, the socket
// left by a crash, another receiver, and what a connection may send.
#include "kit/core/Environment.h"
#include "kit/core/desktop/SingleInstance.h"
#include "kit/testing/ManualClock.h"

#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <future>
#include <utility>
#include <vector>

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

// This process's open-file limit set for one scope (usually lowered), so that a flood of a few
// hundred connections meets it as a thousand would meet the usual limit of 1,024.
class FileLimit final {
public:
    explicit FileLimit(rlim_t soft) {
        ::getrlimit(RLIMIT_NOFILE, &saved);
        rlimit changed = saved;
        changed.rlim_cur = std::min(soft, saved.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &changed);
    }
    ~FileLimit() { ::setrlimit(RLIMIT_NOFILE, &saved); }
    FileLimit(const FileLimit &) = delete;
    FileLimit &operator=(const FileLimit &) = delete;

private:
    rlimit saved{};
};

// One more than the highest descriptor this process has open: the limit below which every
// descriptor it holds stays.
rlim_t descriptorsInUse() {
    int highest = 0;
    for (const QString &entry : QDir(u"/proc/self/fd"_s).entryList(QDir::Files | QDir::System))
        highest = std::max(highest, entry.toInt());
    return rlim_t(highest) + 1;
}

// Client ends of a flood, closed when it ends.
struct Flood final {
    std::vector<int> clients;
    Flood() = default;
    Flood(const Flood &) = delete;
    Flood &operator=(const Flood &) = delete;
    ~Flood() { end(); }
    void end() {
        for (const int fd : std::exchange(clients, {}))
            ::close(fd);
    }
};

bool connectSocket(int fd, const QString &path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(),
                std::min(size_t(native.size()), sizeof address.sun_path - 1));
    return ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
}

// A client connected to `path`, waiting while the receiver's queue is full; -1 on failure.
int connectTo(const QString &path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && !connectSocket(fd, path)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// True once the other end of a client's connection is gone.
bool hungUp(int fd) {
    pollfd state{fd, POLLIN, 0};
    return ::poll(&state, 1, 0) == 1 && (state.revents & (POLLHUP | POLLERR)) != 0;
}

// The receiver's connections still open.
qsizetype connectionsHeld(const kit::SingleInstance &receiver) {
    const auto sockets = receiver.findChildren<QLocalSocket *>();
    return std::count_if(sockets.cbegin(), sockets.cend(), [](const QLocalSocket *socket) {
        return socket->state() == QLocalSocket::ConnectedState;
    });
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

    // Another process of the user opens connections and keeps them: the receiver holds a few and
    // closes the rest at once, so it never runs out of descriptors, and once the flood ends a
    // later start hands its link over as usual.
    void aFloodOfConnectionsIsHeldToAFew() {
        kit::SingleInstance receiver(folder);
        QStringList received;
        receiver.onLink = [&](const QString &link) { received << link; };
        QVERIFY(receiver.listen());

        constexpr int connections = 300;
        Flood flood;
        {
            // Room for the flood's own ends and a few more, not for the receiver to hold them all.
            const FileLimit limit(descriptorsInUse() + connections + 32);
            const QString path = receiver.socketPath();
            auto opened = std::async(std::launch::async, [path] {
                std::vector<int> clients;
                for (int i = 0; i < connections; ++i) {
                    const int fd = connectTo(path);
                    if (fd < 0)
                        break;
                    clients.push_back(fd);
                }
                return clients;
            });
            QTRY_VERIFY(opened.wait_for(0s) == std::future_status::ready);
            flood.clients = opened.get();
            QCOMPARE(flood.clients.size(), size_t(connections));
            QVERIFY(receiver.isListening());
            QVERIFY(QFile::exists(receiver.socketPath()));
            QVERIFY(connectionsHeld(receiver) <= kit::SingleInstance::maxClients);
        }
        flood.end();
        QTRY_COMPARE(connectionsHeld(receiver), 0);

        const QString link = u"https://links.example/reset?key=after-the-flood"_s;
        auto sent = forwardLater(folder, link);
        QTRY_VERIFY(finished(sent));
        QVERIFY(sent.get());
        QCOMPARE(received, QStringList{link});
    }

    // When the process has no descriptor left, Qt's server cannot accept, closes itself and
    // deletes its socket file; the receiver listens again once it can.
    void theReceiverListensAgainAfterItsServerStops() {
        kit::SingleInstance receiver(folder);
        QStringList received;
        receiver.onLink = [&](const QString &link) { received << link; };
        QVERIFY(receiver.listen());

        Flood flood;
        {
            const FileLimit limit(descriptorsInUse() + 24);
            // Connections wait in the socket's queue until the event loop runs (once it is
            // full, further clients are refused, and only hold a descriptor); the flood ends
            // when the process has no descriptor left, so accepting any of them fails.
            int connected = 0; // the first client is one of them
            int error = 0;
            while (true) {
                const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
                if (fd < 0) {
                    error = errno;
                    break;
                }
                flood.clients.push_back(fd);
                connected += connectSocket(fd, receiver.socketPath()) ? 1 : 0;
            }
            QCOMPARE(error, EMFILE);
            QVERIFY(connected > 0);
            // The server's socket is closed, and with it the connections waiting for it.
            QTRY_VERIFY(hungUp(flood.clients.front()));
        }
        flood.end();
        QTRY_VERIFY(receiver.isListening() && QFile::exists(receiver.socketPath()));

        const QString link = u"https://links.example/reset?key=once-again"_s;
        auto sent = forwardLater(folder, link);
        QTRY_VERIFY(finished(sent));
        QVERIFY(sent.get());
        QCOMPARE(received, QStringList{link});
    }

    // Its socket file deleted and something else in its place: the receiver notices, and keeps
    // trying until it can listen again.
    void aSocketDeletedUnderTheReceiverIsMadeAgain() {
        kit::SingleInstance receiver(folder);
        QStringList received;
        receiver.onLink = [&](const QString &link) { received << link; };
        QVERIFY(receiver.listen());
        const QString path = receiver.socketPath();
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkdir(path));
        QTRY_VERIFY(!receiver.isListening());

        QVERIFY(QDir().rmdir(path));
        clock->advance(kit::SingleInstance::relistenDelay);
        QVERIFY(receiver.isListening());

        const QString link = u"https://links.example/reset?key=made-again"_s;
        auto sent = forwardLater(folder, link);
        QTRY_VERIFY(finished(sent));
        QVERIFY(sent.get());
        QCOMPARE(received, QStringList{link});
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_singleinstance.moc"
