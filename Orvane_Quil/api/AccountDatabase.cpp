#include "AccountDatabase.h"

#include "kit/core/Environment.h"
#include "kit/core/Files.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace AccountDatabase {

namespace {

constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString connectionName(const QString &account) {
    return QStringLiteral("orvane-account-") + account;
}

// Makes the file, owner-only, before SQLite does (SQLite would create it with the umask); the
// journal files SQLite makes beside it take the file's permissions.
bool ensurePrivateFile(const QString &file) {
    if (QFileInfo::exists(file))
        return QFile::setPermissions(file, ownerOnly);
    QFile created(file);
    return created.open(QIODevice::WriteOnly, ownerOnly);
}

std::optional<QVariant> single(QSqlDatabase &db, const QString &statement) {
    QSqlQuery query(db);
    if (!query.exec(statement) || !query.next())
        return std::nullopt;
    return query.value(0);
}

// Ours and sound: the integrity check passes and the header names this application, or the file
// is new (no id, no schema yet) and becomes ours now.
bool adopt(QSqlDatabase &db) {
    const std::optional<QVariant> integrity = single(db, QStringLiteral("PRAGMA integrity_check"));
    if (!integrity || integrity->toString() != QLatin1String("ok"))
        return false;
    const std::optional<QVariant> id = single(db, QStringLiteral("PRAGMA application_id"));
    if (!id)
        return false;
    if (id->toInt() != applicationId) {
        const std::optional<QVariant> objects =
            single(db, QStringLiteral("SELECT count(*) FROM sqlite_master"));
        if (id->toInt() != 0 || !objects || objects->toInt() != 0)
            return false;
        QSqlQuery mark(db);
        if (!mark.exec(QStringLiteral("PRAGMA application_id = %1").arg(applicationId)))
            return false;
    }
    QSqlQuery setup(db);
    // WAL: a commit appends to the log; NORMAL syncs at checkpoints, so a crash of the app never
    // loses a commit and a power loss at worst the last few, never the file's consistency.
    return setup.exec(QStringLiteral("PRAGMA journal_mode = WAL")) &&
           setup.exec(QStringLiteral("PRAGMA synchronous = NORMAL")) &&
           setup.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
}

void setAside(const QString &file) {
    const QString suffix = QStringLiteral(".broken-") +
                           kit::env().clock->now().toUTC().toString(u"yyyyMMdd'T'HHmmss'Z'");
    // The log and the shared-memory index belong to the file and go with it.
    for (const QString &extra : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (!QFileInfo::exists(file + extra))
            continue;
        QString target = file + suffix + extra;
        for (int n = 2; QFileInfo::exists(target); ++n)
            target = file + suffix + u'-' + QString::number(n) + extra;
        if (!QFile::rename(file + extra, target))
            QFile::remove(file + extra);
    }
}

// Opens the file under the connection name; false when it is not a sound store of ours.
bool openAndAdopt(const QString &name, const QString &file) {
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        ok = db.open() && adopt(db);
        if (!ok)
            db.close();
    }
    if (!ok)
        QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

QString path(const QString &account) {
    const QString folder = SessionStore::accountFolder(account);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/store.sqlite");
}

QSqlDatabase database(const QString &account) {
    const QString name = connectionName(account);
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen() || db.open())
            return db;
        close(account);
    }
    const QString file = path(account);
    if (file.isEmpty() || !kit::ensurePrivateDirectory(QFileInfo(file).absolutePath()) ||
        !ensurePrivateFile(file))
        return {};
    if (!openAndAdopt(name, file)) {
        qWarning("Account store: the kept data could not be read; it is set aside and begun anew");
        setAside(file);
        if (!ensurePrivateFile(file) || !openAndAdopt(name, file))
            return {};
    }
    return QSqlDatabase::database(name, false);
}

void close(const QString &account) {
    const QString name = connectionName(account);
    if (!QSqlDatabase::contains(name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace AccountDatabase
