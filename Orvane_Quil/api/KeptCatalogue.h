#pragma once

#include "OrvaneBenefitsProvider.h"
#include "Records.h"
#include "SessionStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// What the catalogue last loaded, kept in the account's store so that its screens have something
// to show without a network: the replies of the categories, of each list opened and of each
// benefit fetched, as the backend sent them, and the pictures shown on them. Kept only for speed
// and for a time without a network: logout deletes it, and it is bounded (the oldest written goes
// first). Every call works on the account signed in now; without a store it keeps nothing and
// finds nothing. Main thread only (the store's connection belongs to it).
namespace KeptCatalogue {

inline constexpr qint64 defaultBoundBytes = qint64{50} * 1024 * 1024;

// Posted on the environment's notification centre when the categories screen has put categories
// (kept or loaded) into its grid; the start-up trace notes when they are drawn.
inline const QString categoriesShownNotification = QStringLiteral("OrvaneCategoriesShown");

struct Kept {
    QByteArray body;
    QDateTime keptAt; // when the reply was received
};

// The name under which a request's reply is kept: categories, every benefit, a category's list,
// one benefit. Empty for what is never kept (search, rating, messages).
[[nodiscard]] QString keyFor(const OrvaneBenefitsProvider &target);

// Replaces what is kept under the key, in one transaction with the eviction it makes necessary.
void keep(const QString &key, const QByteArray &body);
[[nodiscard]] std::optional<Kept> find(const QString &key);

void keepPicture(const QUrl &url, const QByteArray &bytes);
[[nodiscard]] std::optional<QByteArray> picture(const QUrl &url);
[[nodiscard]] bool hasPicture(const QUrl &url);

// The kept replies that hold benefits (lists and single benefits), for a search on the device.
[[nodiscard]] QList<QByteArray> benefitReplies();
// The benefits among those replies whose title, provider or descriptions contain every word of
// the keyword, whatever the case and the diacritics; each benefit once, in the order found. Pure:
// runs on any thread.
[[nodiscard]] QList<Benefit> searchReplies(const QList<QByteArray> &replies,
                                           const QString &keyword);
// Text folded for matching: lower case, no diacritics ("Žabica" and "zabica" are one).
[[nodiscard]] QString folded(const QString &text);

// The most the kept replies and pictures may take together; the default bound unless changed.
void setBound(qint64 bytes);
[[nodiscard]] qint64 bound();
// Bytes kept now for the account.
[[nodiscard]] qint64 keptBytes(const QString &account = SessionStore::account());

// Deletes everything kept for the account (its rows; the file and other features' tables stay).
void forget(const QString &account);

} // namespace KeptCatalogue
