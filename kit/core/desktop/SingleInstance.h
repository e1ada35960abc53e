#pragma once

#include "kit/core/Clock.h"
#include "kit/core/Timer.h"

#include <QObject>
#include <QString>

#include <functional>

class QFileSystemWatcher;
class QLocalServer;
class QLocalSocket;

namespace kit {

// One receiving instance per user: a local socket in an owner-only runtime folder. A later start
// of the app hands its link to the running instance over it instead of opening a second window.
//
// A message is the link's UTF-8 text and a newline; the receiver confirms with "ok\n". Only the
// user can reach the socket (the folder is 0700 and the peer's uid is checked as well), and what a
// connection may send is bounded in size and time, and only a few connections are held at once,
// so a stuck or hostile client cannot make the app hold memory or connections. Once receiving,
// it keeps receiving: should its socket go (Qt's server closes itself when an accept fails),
// it listens again.
class SingleInstance final : public QObject {
    Q_OBJECT

public:
    static constexpr qsizetype maxMessageBytes = qsizetype{8} * 1024;
    // A client has this long to send its message.
    static constexpr Duration clientTimeLimit = seconds(5.0);
    // Connections held at once. A second start needs one for a moment; more than a few at once
    // is a flood, and the connections beyond are closed at once.
    static constexpr int maxClients = 4;
    // When the receiver could not listen again at once, it tries again after this long.
    static constexpr Duration relistenDelay = seconds(1.0);

    // Our folder under the user's runtime location (XDG_RUNTIME_DIR, else Qt's runtime location),
    // created owner-only. Empty, with the reason in `error`, when it cannot be made safe.
    [[nodiscard]] static QString runtimeFolder(QString *error);
    // The same below `base`: a folder that is not ours, is a link, or lets group or others in is
    // refused, never repaired.
    [[nodiscard]] static QString prepareFolder(const QString &base, QString *error);

    // Hands `link` to the instance receiving in `folder`. True only once that instance confirmed
    // it; blocks for at most about `timeoutMs`, and needs no event loop.
    static bool forward(const QString &folder, const QString &link, int timeoutMs = 2000);

    explicit SingleInstance(QString folder, QObject *parent = nullptr);
    ~SingleInstance() override;
    Q_DISABLE_COPY_MOVE(SingleInstance)

    // Starts receiving. A socket file that nobody answers on (left by a crash) is replaced. False
    // when another instance is already receiving or the socket cannot be made.
    bool listen(QString *error = nullptr);
    [[nodiscard]] bool isListening() const;
    [[nodiscard]] QString socketPath() const;

    // Called on the main thread for every link received.
    std::function<void(const QString &link)> onLink;

private:
    void accept();
    [[nodiscard]] bool someoneAnswers() const;
    bool serve(QString *error);
    void keepListening();

    QString folder;
    QLocalServer *server = nullptr;        // a child, with the connections it accepted
    QFileSystemWatcher *watcher = nullptr; // our folder, once receiving
    Timer retry;                           // the next try to listen again
    int clients = 0;                       // connections held
};

} // namespace kit
