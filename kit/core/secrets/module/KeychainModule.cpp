// The secret-store module (orvane_keychain.so), loaded by kit::KeychainSecureStore::load: the
// session secrets through QtKeychain. It needs nothing of the executable that loads it.
#include "kit/core/secrets/KeychainSecureStore.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QHash>
#include <QList>
#include <QMap>

#include <memory>

namespace {

// Never setInsecureFallback(true) on a job: QtKeychain would then keep the secret in a plain file
// where no secret store answers. The caller keeps it in memory instead.

// The changes on their way to the secret store. Shared with the jobs: it outlives the store, so
// changes already made still reach the secret store after the store is gone.
struct Changes {
    int pending = 0;
    QList<std::function<void()>> settled;
};

class QtKeychainStore final : public kit::SecureStore {
public:
    QtKeychainStore(QString service, QHash<QString, QString> loaded)
        : service(std::move(service)), values(std::move(loaded)) {}

    ~QtKeychainStore() override {
        // Jobs still running finish on their own (they delete themselves); nobody waits for them.
        if (changes->pending > 0)
            qWarning("The secret store did not confirm every change in time.");
    }

    [[nodiscard]] std::optional<QString> read(const QString &key) const override {
        const auto it = values.constFind(key);
        if (it == values.constEnd())
            return std::nullopt;
        return *it;
    }

    void write(const QString &key, const QString &value) override {
        values.insert(key, value);
        auto *job = new QKeychain::WritePasswordJob(service);
        job->setKey(key);
        job->setTextData(value);
        track(job);
    }

    void remove(const QString &key) override {
        values.remove(key);
        auto *job = new QKeychain::DeletePasswordJob(service);
        job->setKey(key);
        track(job);
    }

    void whenSettled(std::function<void()> done) override {
        if (changes->pending == 0)
            done();
        else
            changes->settled.append(std::move(done));
    }

    [[nodiscard]] bool hasPendingChanges() const override { return changes->pending > 0; }

private:
    // QtKeychain runs its jobs one after the other, in the order they were started, so changes
    // reach the secret store in the order they were made.
    void track(QKeychain::Job *job) {
        job->setAutoDelete(true);
        ++changes->pending;
        QObject::connect(job, &QKeychain::Job::finished, job,
                         [changes = changes](QKeychain::Job *finished) {
                             if (finished->error() != QKeychain::NoError &&
                                 finished->error() != QKeychain::EntryNotFound)
                                 qWarning("The secret store refused a change; it holds for this "
                                          "process only.");
                             if (--changes->pending > 0)
                                 return;
                             const auto waiting = std::exchange(changes->settled, {});
                             for (const auto &done : waiting)
                                 done();
                         });
        job->start();
    }

    QString service;
    QHash<QString, QString> values;
    std::shared_ptr<Changes> changes = std::make_shared<Changes>();
};

void answerLater(const kit::KeychainSecureStore::Loaded &done,
                 std::shared_ptr<kit::SecureStore> store) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [done, store = std::move(store)] { done(store); },
        Qt::QueuedConnection);
}

// QtKeychain reads the Secret Service through libsecret, which answers "no such entry" when the
// entry is there but stays locked (the user dismissed the unlock prompt). That must not pass for
// a signed-out user: `done` gets whether the Secret Service holds a locked entry for one of `keys`.
// Only the entries' attributes are asked for, never a secret. No Secret Service (KWallet keeps
// the secrets, or nothing does) holds no locked entry.
void anyLocked(const QStringList &keys, const QString &service, std::function<void(bool)> done) {
    using Attributes = QMap<QString, QString>;
    static const bool registered = [] {
        qDBusRegisterMetaType<Attributes>();
        return true;
    }();
    Q_UNUSED(registered);
    struct Asking {
        qsizetype remaining = 0;
        bool locked = false;
        std::function<void(bool)> done;
    };
    auto asking = std::make_shared<Asking>();
    asking->remaining = keys.size();
    asking->done = std::move(done);
    for (const QString &key : keys) {
        QDBusMessage search = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
            QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"));
        search << QVariant::fromValue(
            Attributes{{QStringLiteral("user"), key}, {QStringLiteral("server"), service}});
        auto *watcher =
            new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(search));
        QObject::connect(
            watcher, &QDBusPendingCallWatcher::finished,
            [asking](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                const QDBusMessage reply = finished->reply();
                if (reply.type() == QDBusMessage::ReplyMessage &&
                    reply.signature() == QLatin1String("aoao") &&
                    !qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(1)).isEmpty())
                    asking->locked = true;
                if (--asking->remaining == 0)
                    asking->done(asking->locked);
            });
    }
}

} // namespace

extern "C" Q_DECL_EXPORT void orvaneLoadSecureStore(const QStringList &keys, const QString &service,
                                                    const kit::KeychainSecureStore::Loaded &done) {
    if (keys.isEmpty())
        return answerLater(done,
                           std::make_shared<QtKeychainStore>(service, QHash<QString, QString>{}));
    // Without a session bus there is neither a Secret Service nor KWallet to ask; left to itself
    // the D-Bus client would try to start a bus of its own.
    if (!QDBusConnection::sessionBus().isConnected())
        return answerLater(done, nullptr);
    // Shared by the read jobs: each finishes on its own, possibly after the caller stopped
    // waiting, so nothing here refers to the caller's frame.
    struct Reading {
        QHash<QString, QString> loaded;
        QStringList missing;
        qsizetype remaining = 0;
        bool reachable = true;
        kit::KeychainSecureStore::Loaded done;
        QString service;
    };
    auto reading = std::make_shared<Reading>();
    reading->remaining = keys.size();
    reading->done = done;
    reading->service = service;
    for (const QString &key : keys) {
        auto *job = new QKeychain::ReadPasswordJob(service);
        job->setAutoDelete(true);
        job->setKey(key);
        QObject::connect(job, &QKeychain::Job::finished, job, [reading, key](QKeychain::Job *j) {
            if (j->error() == QKeychain::NoError)
                // Entries once written as binary data hold the text's UTF-8, which this reads too.
                reading->loaded.insert(key,
                                       static_cast<QKeychain::ReadPasswordJob *>(j)->textData());
            else if (j->error() == QKeychain::EntryNotFound)
                reading->missing.append(key);
            else
                reading->reachable = false;
            if (--reading->remaining > 0)
                return;
            if (!reading->reachable)
                return reading->done(nullptr);
            if (reading->missing.isEmpty())
                return reading->done(std::make_shared<QtKeychainStore>(std::move(reading->service),
                                                                       std::move(reading->loaded)));
            anyLocked(reading->missing, reading->service, [reading](bool locked) {
                if (locked)
                    return reading->done(nullptr);
                reading->done(std::make_shared<QtKeychainStore>(std::move(reading->service),
                                                                std::move(reading->loaded)));
            });
        });
        job->start();
    }
}
