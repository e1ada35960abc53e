#include "KeychainSecureStore.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace kit {

namespace {
constexpr std::chrono::milliseconds flushTimeout = std::chrono::seconds(10);

// Runs the event loop until `done` holds or the time is up.
template <typename Done> bool waitUntil(Done done, std::chrono::milliseconds timeout) {
    if (done())
        return true;
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    tick.start(5);
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}
} // namespace

KeychainSecureStore::KeychainSecureStore(QHash<QString, QString> loaded)
    : values(std::move(loaded)) {}

KeychainSecureStore::~KeychainSecureStore() {
    flush();
}

std::shared_ptr<SecureStore> KeychainSecureStore::open(const QStringList &keys,
                                                       std::chrono::milliseconds timeout) {
    QHash<QString, QString> loaded;
    int finished = 0;
    bool reachable = true;
    QList<QKeychain::ReadPasswordJob *> jobs;
    for (const QString &key : keys) {
        auto *job = new QKeychain::ReadPasswordJob(serviceName);
        job->setAutoDelete(false);
        job->setKey(key);
        QObject::connect(job, &QKeychain::Job::finished, job,
                         [&loaded, &finished, &reachable, key](QKeychain::Job *j) {
                             ++finished;
                             if (j->error() == QKeychain::NoError)
                                 loaded.insert(
                                     key, static_cast<QKeychain::ReadPasswordJob *>(j)->textData());
                             else if (j->error() != QKeychain::EntryNotFound)
                                 reachable = false;
                         });
        jobs.append(job);
        job->start();
    }
    const bool allDone = waitUntil([&] { return finished == keys.size(); }, timeout);
    for (auto *job : jobs) {
        job->disconnect(); // the lambdas refer to this frame
        if (allDone)
            delete job;
        else
            QObject::connect(job, &QKeychain::Job::finished, job, &QObject::deleteLater);
    }
    if (!allDone || !reachable) {
        qWarning("No secret store is reachable: the session lasts for this process only.");
        return std::make_shared<MemorySecureStore>();
    }
    return std::shared_ptr<KeychainSecureStore>(new KeychainSecureStore(std::move(loaded)));
}

std::optional<QString> KeychainSecureStore::read(const QString &key) const {
    const auto it = values.constFind(key);
    if (it == values.constEnd())
        return std::nullopt;
    return *it;
}

void KeychainSecureStore::write(const QString &key, const QString &value) {
    values.insert(key, value);
    auto *job = new QKeychain::WritePasswordJob(serviceName);
    job->setKey(key);
    job->setTextData(value);
    track(job);
}

void KeychainSecureStore::remove(const QString &key) {
    values.remove(key);
    auto *job = new QKeychain::DeletePasswordJob(serviceName);
    job->setKey(key);
    track(job);
}

void KeychainSecureStore::track(QKeychain::Job *job) {
    // QtKeychain runs its jobs one after the other, in the order they were started.
    job->setAutoDelete(true);
    ++pendingJobs;
    connect(job, &QKeychain::Job::finished, this, [this](QKeychain::Job *j) {
        --pendingJobs;
        if (j->error() != QKeychain::NoError && j->error() != QKeychain::EntryNotFound)
            qWarning("The secret store refused a change; it holds for this process only.");
    });
    job->start();
}

void KeychainSecureStore::flush() {
    if (!waitUntil([this] { return pendingJobs == 0; }, flushTimeout))
        qWarning("The secret store did not confirm every change in time.");
}

} // namespace kit
