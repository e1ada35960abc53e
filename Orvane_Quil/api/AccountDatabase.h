#pragma once

#include "SessionStore.h"

#include <QSqlDatabase>
#include <QString>

// One SQLite file per account for what the app keeps of the account between launches. Each
// feature makes its own tables in it (CREATE TABLE IF NOT EXISTS) and writes in transactions, so
// that a crash or a full disk leaves the last committed state behind. The file is in WAL mode:
// a commit is one append to the log (no rewrite of the file while someone reads it) and a process
// that dies mid-transaction leaves nothing of that transaction behind.
namespace AccountDatabase {

// Written into the file's header, so that a file that is SQLite but not ours is recognised.
inline constexpr int applicationId = 0x4F51534B; // "OQSK"

// <SessionStore::accountFolder(account)>/store.sqlite; empty when there is no data folder.
[[nodiscard]] QString path(const QString &account = SessionStore::account());
// The open Qt SQL (QSQLITE) connection to the account's file, one named connection per account,
// opened on first use: the folder is created 0700, the file 0600; a file that is broken or not
// ours (integrity check fails, not SQLite, wrong application_id) is set aside (renamed beside it,
// e.g. store.sqlite.broken-<time>) and a new one made; never a crash. Invalid QSqlDatabase when
// there is no data folder or the file cannot be made.
[[nodiscard]] QSqlDatabase database(const QString &account = SessionStore::account());
// Closes the account's connection (before its folder is deleted).
void close(const QString &account);

} // namespace AccountDatabase
