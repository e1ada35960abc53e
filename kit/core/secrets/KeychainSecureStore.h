#pragma once

#include "SecureStore.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace kit {

// The session secrets in the OS secret store, through QtKeychain: the desktop's Secret Service
// (GNOME Keyring, KeePassXC, …) or KWallet on Plasma, whichever the desktop keeps its secrets in.
// The protocols and their security (sessions, prompts, unlocking) are the library's, not ours, and
// entries stay where users of every earlier version of the app have them.
// QtKeychain and what it loads in turn (libsecret, GLib's object system and D-Bus client) add
// about 4 MiB of resident memory and ten shared objects, none of which the launch screen needs, so
// the store is a separate module, orvane_keychain, loaded from next to the executable on the first
// load(): the app calls load() after its first frame, and starting the app maps none of it.
// The entries asked for are loaded once and then read from memory; writes and removals change
// memory at once and reach the secret store in the background, in order. There is never a
// plain-text fallback: without a reachable secret store, or without the module, the caller gets no
// store and uses a process-only one instead.
class KeychainSecureStore final {
public:
    // The service the entries are kept under; earlier versions of the app used the same.
    static inline const QString serviceName = QStringLiteral("orvane-quil");
    // The module's file name, next to the executable.
    static inline const QString moduleFileName = QStringLiteral("orvane_keychain.so");
    using Loaded = std::function<void(std::shared_ptr<SecureStore>)>;

    // Starts reading the given entries and returns at once; the answer always comes through the
    // event loop. `done` gets the loaded store once every entry has been answered, or nullptr when
    // the secret store refused or cannot be reached, or the module cannot be loaded (said once, as
    // a warning). A secret store that hangs may never answer: the caller bounds the wait.
    static void load(const QStringList &keys, Loaded done, const QString &modulePath = {});

    KeychainSecureStore() = delete;
};

} // namespace kit

// The module's entry point, orvaneLoadSecureStore: kit::KeychainSecureStore::load without the
// module lookup, entries kept under `service`.
using OrvaneLoadSecureStore = void(const QStringList &keys, const QString &service,
                                   const kit::KeychainSecureStore::Loaded &done);
