#include "KeychainSecureStore.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QMap>
#include <QPointer>

#include <deque>

namespace kit {
namespace {

const QString serviceBusName = QStringLiteral("org.freedesktop.secrets");
const QString servicePath = QStringLiteral("/org/freedesktop/secrets");
const QString serviceInterface = QStringLiteral("org.freedesktop.Secret.Service");
const QString collectionInterface = QStringLiteral("org.freedesktop.Secret.Collection");
const QString itemInterface = QStringLiteral("org.freedesktop.Secret.Item");
const QString promptInterface = QStringLiteral("org.freedesktop.Secret.Prompt");
// The collection the user keeps their secrets in, whatever it is called.
const QString defaultCollection = QStringLiteral("/org/freedesktop/secrets/aliases/default");
const QString noPrompt = QStringLiteral("/");

// A session token is a few hundred bytes: a far larger entry is not one of ours.
constexpr qsizetype maxSecretBytes = qsizetype{64} * 1024;
// One entry per key is expected; a few more may be left behind by other tools.
constexpr qsizetype maxItemsPerKey = 16;

// The form QtKeychain (through libsecret) gave our entries, which earlier versions of the app
// wrote and read: the same attributes, label and content type, so that either version finds what
// the other one stored. Text was stored as it stands; the base64 form is what QtKeychain used for
// binary data, still read so that no entry it could read is lost.
const QString textType = QStringLiteral("plaintext");
const QString base64Type = QStringLiteral("base64");
const QString contentType = QStringLiteral("text/plain");

using Attributes = QMap<QString, QString>;
using Paths = QList<QDBusObjectPath>;

Attributes entryAttributes(const QString &key, const QString &type) {
    Attributes attributes{{QStringLiteral("user"), key},
                          {QStringLiteral("server"), KeychainSecureStore::serviceName}};
    if (!type.isEmpty())
        attributes.insert(QStringLiteral("type"), type);
    return attributes;
}

QDBusConnection bus() {
    return QDBusConnection::sessionBus();
}

bool isReply(const QDBusMessage &message, const char *signature) {
    return message.type() == QDBusMessage::ReplyMessage &&
           message.signature() == QLatin1String(signature);
}

using Answered = std::function<void(const QDBusMessage &)>;

void call(const QString &path, const QString &interface, const QString &method,
          const QVariantList &arguments, Answered answered) {
    QDBusMessage message = QDBusMessage::createMethodCall(serviceBusName, path, interface, method);
    message.setArguments(arguments);
    auto *watcher = new QDBusPendingCallWatcher(bus().asyncCall(message));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
                     [answered = std::move(answered)](QDBusPendingCallWatcher *finished) {
                         finished->deleteLater();
                         answered(finished->reply());
                     });
}

// Reads an array of object paths, keeping at most `limit` of them.
Paths readPaths(const QVariant &argument, qsizetype limit) {
    Paths paths;
    const auto array = argument.value<QDBusArgument>();
    array.beginArray();
    while (!array.atEnd()) {
        QDBusObjectPath path;
        array >> path;
        if (paths.size() < limit)
            paths.append(path);
    }
    array.endArray();
    return paths;
}

} // namespace

// Waits for the desktop's answer to a prompt (typically the password that unlocks the keyring).
class SecretPrompt final : public QObject {
    Q_OBJECT
public:
    // `done` gets true once the prompt completed, false when the user dismissed it or it failed.
    static void run(const QString &path, std::function<void(bool)> done) {
        auto *prompt = new SecretPrompt(path, std::move(done));
        if (!bus().connect(serviceBusName, path, promptInterface, QStringLiteral("Completed"),
                           prompt, SLOT(completed(bool, QDBusVariant)))) {
            prompt->finish(false);
            return;
        }
        // No window to attach the dialog to: the desktop places it itself.
        call(path, promptInterface, QStringLiteral("Prompt"), {QString()},
             [prompt = QPointer<SecretPrompt>(prompt)](const QDBusMessage &reply) {
                 if (prompt && reply.type() != QDBusMessage::ReplyMessage)
                     prompt->finish(false);
             });
    }

private slots:
    void completed(bool dismissed, const QDBusVariant &) { finish(!dismissed); }

private:
    SecretPrompt(QString path, std::function<void(bool)> done)
        : path(std::move(path)), done(std::move(done)) {}

    void finish(bool completed) {
        if (!done)
            return;
        bus().disconnect(serviceBusName, path, promptInterface, QStringLiteral("Completed"), this,
                         SLOT(completed(bool, QDBusVariant)));
        deleteLater();
        std::exchange(done, {})(completed);
    }

    QString path;
    std::function<void(bool)> done;
};

namespace {

// "plain": the session bus is the user's own, reachable only by their processes, and anything
// that could read the secret off it could read it from our memory as well; the key exchange and
// the cipher it would take are the libraries this store does without.
void openSession(std::function<void(QString)> done) {
    call(servicePath, serviceInterface, QStringLiteral("OpenSession"),
         {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))},
         [done = std::move(done)](const QDBusMessage &reply) {
             done(isReply(reply, "vo") ? reply.arguments().at(1).value<QDBusObjectPath>().path()
                                       : QString());
         });
}

// `done` gets the items found (unlocked first), or nothing when the search failed.
void search(const Attributes &attributes, std::function<void(std::optional<Paths>, Paths)> done) {
    call(servicePath, serviceInterface, QStringLiteral("SearchItems"),
         {QVariant::fromValue(attributes)}, [done = std::move(done)](const QDBusMessage &reply) {
             if (!isReply(reply, "aoao"))
                 return done(std::nullopt, {});
             Paths all = readPaths(reply.arguments().at(0), maxItemsPerKey);
             const Paths locked = readPaths(reply.arguments().at(1), maxItemsPerKey);
             all += locked;
             done(all, locked);
         });
}

// `done` gets whether the objects are unlocked now, asking the user when the store wants to.
void unlock(const Paths &objects, std::function<void(bool)> done) {
    if (objects.isEmpty())
        return done(true);
    call(servicePath, serviceInterface, QStringLiteral("Unlock"), {QVariant::fromValue(objects)},
         [done = std::move(done)](const QDBusMessage &reply) {
             if (!isReply(reply, "aoo"))
                 return done(false);
             const QString prompt = reply.arguments().at(1).value<QDBusObjectPath>().path();
             if (prompt == noPrompt)
                 return done(true);
             SecretPrompt::run(prompt, done);
         });
}

// `done` gets each readable item's secret, or nothing when the store refused.
void getSecrets(const Paths &items, const QString &session,
                std::function<void(std::optional<QHash<QString, QByteArray>>)> done) {
    call(servicePath, serviceInterface, QStringLiteral("GetSecrets"),
         {QVariant::fromValue(items), QVariant::fromValue(QDBusObjectPath(session))},
         [done = std::move(done)](const QDBusMessage &reply) {
             if (!isReply(reply, "a{o(oayays)}"))
                 return done(std::nullopt);
             QHash<QString, QByteArray> secrets;
             const auto map = reply.arguments().at(0).value<QDBusArgument>();
             map.beginMap();
             while (!map.atEnd()) {
                 QDBusObjectPath item;
                 QDBusObjectPath secretSession;
                 QByteArray parameters;
                 QByteArray value;
                 QString type;
                 map.beginMapEntry();
                 map >> item;
                 map.beginStructure();
                 map >> secretSession >> parameters >> value >> type;
                 map.endStructure();
                 map.endMapEntry();
                 if (value.size() <= maxSecretBytes)
                     secrets.insert(item.path(), value);
             }
             map.endMap();
             done(std::move(secrets));
         });
}

} // namespace

// Reads the entries one key after the other, then unlocks what needs it (one prompt at most) and
// fetches every secret in one call.
struct KeychainSecureStore::Loading : std::enable_shared_from_this<Loading> {
    QStringList keys;
    Loaded done;
    QString session;
    qsizetype next = 0;
    // Per key: the items found, and whether they hold base64.
    QHash<QString, std::pair<Paths, bool>> found;
    Paths locked;

    void start() {
        openSession([self = shared_from_this()](const QString &session) {
            if (session.isEmpty())
                return self->done(nullptr);
            self->session = session;
            self->searchNext(false);
        });
    }

    void searchNext(bool base64) {
        if (next == keys.size())
            return unlockFound();
        const QString &key = keys.at(next);
        search(entryAttributes(key, base64 ? base64Type : textType),
               [self = shared_from_this(), key, base64](std::optional<Paths> items,
                                                        const Paths &lockedItems) {
                   if (!items)
                       return self->done(nullptr);
                   if (items->isEmpty() && !base64)
                       return self->searchNext(true);
                   if (!items->isEmpty()) {
                       self->found.insert(key, {*items, base64});
                       self->locked += lockedItems;
                   }
                   ++self->next;
                   self->searchNext(false);
               });
    }

    void unlockFound() {
        unlock(locked, [self = shared_from_this()](bool unlocked) {
            if (!unlocked)
                return self->done(nullptr);
            self->readFound();
        });
    }

    void readFound() {
        Paths items;
        for (const auto &[paths, base64] : std::as_const(found))
            items += paths;
        if (items.isEmpty())
            return finish({});
        getSecrets(items, session,
                   [self = shared_from_this()](std::optional<QHash<QString, QByteArray>> secrets) {
                       if (!secrets)
                           return self->done(nullptr);
                       self->finish(*secrets);
                   });
    }

    void finish(const QHash<QString, QByteArray> &secrets);
};

// Changes reach the secret store one at a time, in the order they were made.
struct KeychainSecureStore::Changes : std::enable_shared_from_this<Changes> {
    using Step = std::function<void(std::function<void()> finished)>;
    QString session;
    std::deque<Step> waiting;
    bool running = false;
    QList<std::function<void()>> settled;

    [[nodiscard]] bool pending() const { return running || !waiting.empty(); }

    void add(Step step) {
        waiting.push_back(std::move(step));
        if (!running)
            runNext();
    }

    void runNext() {
        if (waiting.empty()) {
            running = false;
            const auto callbacks = std::exchange(settled, {});
            for (const auto &callback : callbacks)
                callback();
            return;
        }
        running = true;
        Step step = std::move(waiting.front());
        waiting.pop_front();
        step([self = shared_from_this()] { self->runNext(); });
    }

    static void refused() {
        qWarning("The secret store refused a change; it holds for this process only.");
    }

    // The store forgets our session when it restarts: a new one is opened when needed.
    void withSession(std::function<void(bool)> done) {
        if (!session.isEmpty())
            return done(true);
        openSession([self = shared_from_this(), done = std::move(done)](const QString &opened) {
            self->session = opened;
            done(!opened.isEmpty());
        });
    }

    void store(const QString &key, const QString &value, bool retried,
               std::function<void()> finished) {
        withSession([self = shared_from_this(), key, value, retried,
                     finished = std::move(finished)](bool opened) mutable {
            if (!opened) {
                refused();
                return finished();
            }
            Attributes attributes = entryAttributes(key, textType);
            attributes.insert(QStringLiteral("xdg:schema"), QStringLiteral("org.qt.keychain"));
            const QVariantMap properties{
                {QStringLiteral("org.freedesktop.Secret.Item.Label"), serviceName},
                {QStringLiteral("org.freedesktop.Secret.Item.Attributes"),
                 QVariant::fromValue(attributes)}};
            QDBusArgument secret;
            secret.beginStructure();
            secret << QDBusObjectPath(self->session) << QByteArray() << value.toUtf8()
                   << contentType;
            secret.endStructure();
            call(defaultCollection, collectionInterface, QStringLiteral("CreateItem"),
                 {properties, QVariant::fromValue(secret), true},
                 [self, key, value, retried,
                  finished = std::move(finished)](const QDBusMessage &reply) mutable {
                     if (isReply(reply, "oo"))
                         return self->confirm(reply.arguments().at(1), std::move(finished));
                     if (retried) {
                         refused();
                         return finished();
                     }
                     self->recover(reply, [self, key, value,
                                           finished = std::move(finished)](bool recovered) mutable {
                         if (!recovered) {
                             refused();
                             return finished();
                         }
                         self->store(key, value, true, std::move(finished));
                     });
                 });
        });
    }

    // After a refused write: a locked collection is unlocked (the user may be asked), a session
    // the store no longer knows is opened anew.
    void recover(const QDBusMessage &error, std::function<void(bool)> done) {
        if (error.errorName() == QLatin1String("org.freedesktop.Secret.Error.IsLocked"))
            return unlock({QDBusObjectPath(defaultCollection)}, std::move(done));
        if (error.errorName() == QLatin1String("org.freedesktop.Secret.Error.NoSession")) {
            session.clear();
            return done(true);
        }
        done(false);
    }

    void erase(const QString &key, std::function<void()> finished) {
        search(entryAttributes(key, {}),
               [self = shared_from_this(), finished = std::move(finished)](
                   std::optional<Paths> items, const Paths &locked) mutable {
                   if (!items) {
                       refused();
                       return finished();
                   }
                   unlock(locked, [self, items = *items,
                                   finished = std::move(finished)](bool unlocked) mutable {
                       if (!unlocked) {
                           refused();
                           return finished();
                       }
                       self->deleteEach(std::move(items), std::move(finished));
                   });
               });
    }

    void deleteEach(Paths items, std::function<void()> finished) {
        if (items.isEmpty())
            return finished();
        const QString item = items.takeFirst().path();
        call(item, itemInterface, QStringLiteral("Delete"), {},
             [self = shared_from_this(), items = std::move(items),
              finished = std::move(finished)](const QDBusMessage &reply) mutable {
                 if (!isReply(reply, "o")) {
                     refused();
                     return finished();
                 }
                 self->confirm(reply.arguments().at(0), [self, items = std::move(items),
                                                         finished = std::move(finished)]() mutable {
                     self->deleteEach(std::move(items), std::move(finished));
                 });
             });
    }

    // A change the store wants the user to confirm holds once they do.
    static void confirm(const QVariant &promptPath, std::function<void()> finished) {
        const QString prompt = promptPath.value<QDBusObjectPath>().path();
        if (prompt == noPrompt)
            return finished();
        SecretPrompt::run(prompt, [finished = std::move(finished)](bool completed) {
            if (!completed)
                refused();
            finished();
        });
    }
};

void KeychainSecureStore::Loading::finish(const QHash<QString, QByteArray> &secrets) {
    QHash<QString, QString> values;
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        const auto &[items, base64] = it.value();
        for (const QDBusObjectPath &item : items) {
            const auto secret = secrets.constFind(item.path());
            if (secret == secrets.cend())
                continue;
            values.insert(it.key(),
                          QString::fromUtf8(base64 ? QByteArray::fromBase64(*secret) : *secret));
            break;
        }
    }
    done(std::shared_ptr<KeychainSecureStore>(new KeychainSecureStore(std::move(values), session)));
}

KeychainSecureStore::KeychainSecureStore(QHash<QString, QString> loaded, const QString &session)
    : values(std::move(loaded)), changes(std::make_shared<Changes>()) {
    changes->session = session;
}

KeychainSecureStore::~KeychainSecureStore() {
    // Changes still on their way finish on their own; nobody waits for them.
    if (changes->pending())
        qWarning("The secret store did not confirm every change in time.");
}

void KeychainSecureStore::load(const QStringList &keys, Loaded done) {
    static const bool registered = [] {
        qDBusRegisterMetaType<Attributes>();
        qDBusRegisterMetaType<Paths>();
        return true;
    }();
    Q_UNUSED(registered);
    if (keys.isEmpty()) {
        done(std::shared_ptr<KeychainSecureStore>(new KeychainSecureStore({}, {})));
        return;
    }
    auto loading = std::make_shared<Loading>();
    loading->keys = keys;
    loading->done = std::move(done);
    if (!bus().isConnected()) {
        // Answered through the event loop, as when the store answers.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [loading] { loading->done(nullptr); },
            Qt::QueuedConnection);
        return;
    }
    loading->start();
}

std::optional<QString> KeychainSecureStore::read(const QString &key) const {
    const auto it = values.constFind(key);
    if (it == values.constEnd())
        return std::nullopt;
    return *it;
}

void KeychainSecureStore::write(const QString &key, const QString &value) {
    values.insert(key, value);
    changes->add(
        [changes = std::weak_ptr<Changes>(changes), key, value](std::function<void()> finished) {
            if (auto self = changes.lock())
                self->store(key, value, false, std::move(finished));
        });
}

void KeychainSecureStore::remove(const QString &key) {
    values.remove(key);
    changes->add([changes = std::weak_ptr<Changes>(changes), key](std::function<void()> finished) {
        if (auto self = changes.lock())
            self->erase(key, std::move(finished));
    });
}

bool KeychainSecureStore::hasPendingChanges() const {
    return changes->pending();
}

void KeychainSecureStore::whenSettled(std::function<void()> done) {
    if (!changes->pending())
        done();
    else
        changes->settled.append(std::move(done));
}

} // namespace kit

#include "KeychainSecureStore.moc"
