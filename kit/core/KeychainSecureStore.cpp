#include "KeychainSecureStore.h"

#include <qt6keychain/keychain.h>

namespace kit {

KeychainSecureStore::KeychainSecureStore(QHash<QString, QString> loaded)
    : values(std::move(loaded)) {}

KeychainSecureStore::~KeychainSecureStore() {
    // Jobs still running finish on their own (they delete themselves); nobody waits for them.
    if (pendingJobs > 0)
        qWarning("The secret store did not confirm every change in time.");
}

void KeychainSecureStore::load(const QStringList &keys, Loaded done) {
    // Shared by the read jobs: each finishes on its own, possibly after the caller stopped
    // waiting, so nothing here refers to the caller's frame.
    struct Reading {
        QHash<QString, QString> loaded;
        qsizetype remaining = 0;
        bool reachable = true;
        Loaded done;
    };
    auto reading = std::make_shared<Reading>();
    reading->remaining = keys.size();
    reading->done = std::move(done);
    if (keys.isEmpty()) {
        reading->done(std::shared_ptr<KeychainSecureStore>(new KeychainSecureStore({})));
        return;
    }
    for (const QString &key : keys) {
        auto *job = new QKeychain::ReadPasswordJob(serviceName);
        job->setAutoDelete(true);
        job->setKey(key);
        QObject::connect(job, &QKeychain::Job::finished, job, [reading, key](QKeychain::Job *j) {
            if (j->error() == QKeychain::NoError)
                reading->loaded.insert(key,
                                       static_cast<QKeychain::ReadPasswordJob *>(j)->textData());
            else if (j->error() != QKeychain::EntryNotFound)
                reading->reachable = false;
            if (--reading->remaining > 0)
                return;
            if (reading->reachable)
                reading->done(std::shared_ptr<KeychainSecureStore>(
                    new KeychainSecureStore(std::move(reading->loaded))));
            else
                reading->done(nullptr);
        });
        job->start();
    }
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
        if (j->error() != QKeychain::NoError && j->error() != QKeychain::EntryNotFound)
            qWarning("The secret store refused a change; it holds for this process only.");
        if (--pendingJobs > 0)
            return;
        const auto waiting = std::exchange(settled, {});
        for (const auto &done : waiting)
            done();
    });
    job->start();
}

void KeychainSecureStore::whenSettled(std::function<void()> done) {
    if (pendingJobs == 0)
        done();
    else
        settled.append(std::move(done));
}

} // namespace kit
