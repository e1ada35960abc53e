/*
 * Keeps catalogue replies and pictures as rows of one SQLite table in the signed-in account's
 * database, keyed by a request name or by "picture:" plus the encoded URL. Each write takes a
 * sequence one above the table's highest, so sequence gives write order, and store evicts rows in
 * that order until the summed sizes fit currentBound. Every database reader goes through ready,
 * which creates the table and index on first use. searchReplies only decodes the replies it is
 * given and matches folded text, without touching the database.
 */
#include "KeptCatalogue.h"

#include "AccountDatabase.h"
#include "RecordDecoding.h"

#include "kit/core/Environment.h"

#include <QFile>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <variant>

namespace KeptCatalogue {

namespace {

// Process-wide, not per account. setBound affects later writes only: rows already kept above a
// lowered bound stay until the next store evicts them.
qint64 currentBound = defaultBoundBytes;

// Stored as the integer in the kind column, and benefitReplies filters on 0, so these values must
// keep their numbers.
enum Kind { Reply = 0, Picture = 1 };

// One table for replies and pictures, so that one bound and one eviction order cover both.
QSqlDatabase ready(const QString &account) {
    // An invalid default database means "no store", whether the account has none or the table
    // cannot be made, and every caller then keeps or finds nothing.
    QSqlDatabase db = AccountDatabase::database(account);
    if (!db.isValid())
        return db;
    QSqlQuery create(db);
    if (!create.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS kept_catalogue ("
                                    " key TEXT PRIMARY KEY,"
                                    " kind INTEGER NOT NULL,"
                                    " body BLOB NOT NULL,"
                                    " bytes INTEGER NOT NULL,"
                                    " kept_at INTEGER NOT NULL,"
                                    " sequence INTEGER NOT NULL)")))
        return {};
    // A missing index only slows the ordered scans, so its failure is not checked.
    create.exec(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS kept_catalogue_age ON kept_catalogue (sequence)"));
    return db;
}

QString pictureKey(const QUrl &url) {
    // FullyEncoded gives one spelling per URL, so the same picture address always maps to the same
    // row.
    return QStringLiteral("picture:") + url.toString(QUrl::FullyEncoded);
}

// Writes the row and, in the same transaction, deletes the oldest rows until the whole fits the
// bound. What is larger than the bound by itself is not kept (and takes nothing else with it).
void store(const QString &key, Kind kind, const QByteArray &body) {
    // The size counts the body's bytes plus two per UTF-16 unit of the key. For example, a
    // 1000-byte body under "benefit:7" (9 units) counts 1018.
    const qint64 bytes = body.size() + key.size() * 2;
    // Returning before the transaction means nothing is evicted for it, and any older row under
    // the same key stays.
    if (bytes > currentBound)
        return;
    QSqlDatabase db = ready(SessionStore::account());
    if (!db.isValid() || !db.transaction())
        return;
    QSqlQuery query(db);
    // INSERT OR REPLACE drops an earlier row for the key. The subselect gives the new row a
    // sequence above every other, so a rewritten key becomes the newest.
    query.prepare(QStringLiteral(
        "INSERT OR REPLACE INTO kept_catalogue (key, kind, body, bytes, kept_at, sequence) "
        "VALUES (?, ?, ?, ?, ?, (SELECT coalesce(max(sequence), 0) + 1 FROM kept_catalogue))"));
    query.addBindValue(key);
    query.addBindValue(int(kind));
    query.addBindValue(body);
    query.addBindValue(bytes);
    query.addBindValue(kit::env().clock->now().toMSecsSinceEpoch());
    bool ok = query.exec();
    // The total includes the row just written.
    qint64 total = 0;
    if (ok && query.exec(QStringLiteral("SELECT coalesce(sum(bytes), 0) FROM kept_catalogue")) &&
        query.next())
        total = query.value(0).toLongLong();
    if (ok && total > currentBound) {
        QStringList evicted;
        QSqlQuery oldest(db);
        oldest.setForwardOnly(true);
        ok = oldest.exec(QStringLiteral("SELECT key, bytes FROM kept_catalogue ORDER BY sequence"));
        // Walks from the oldest row and skips the new one, which fits by itself. Example: bound
        // 100, rows A 40 and B 30, then a new C of 50, gives a total of 120. A goes, the total
        // drops to 80, and the loop stops.
        while (ok && total > currentBound && oldest.next()) {
            if (oldest.value(0).toString() == key)
                continue;
            evicted << oldest.value(0).toString();
            total -= oldest.value(1).toLongLong();
        }
        // Keys are collected first and deleted only after the select is finished, so no rows
        // change under an open cursor.
        oldest.finish();
        QSqlQuery remove(db);
        remove.prepare(QStringLiteral("DELETE FROM kept_catalogue WHERE key = ?"));
        for (const QString &gone : std::as_const(evicted)) {
            remove.bindValue(0, gone);
            ok = ok && remove.exec();
        }
    }
    // A failed step rolls back the insert together with its evictions, so the two land together or
    // not at all.
    if (!ok || !db.commit()) {
        qWarning("Kept catalogue: a reply could not be kept");
        db.rollback();
    }
}

std::optional<Kept> load(const QString &key) {
    QSqlDatabase db = ready(SessionStore::account());
    if (!db.isValid())
        return std::nullopt;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT body, kept_at FROM kept_catalogue WHERE key = ?"));
    query.addBindValue(key);
    if (!query.exec() || !query.next())
        return std::nullopt;
    return Kept{query.value(0).toByteArray(),
                QDateTime::fromMSecsSinceEpoch(query.value(1).toLongLong())};
}

// Missing fields count as empty. The four texts are joined with newlines and folded once, so
// different words may match in different fields.
bool matches(const Benefit &benefit, const QStringList &words) {
    const QString text =
        folded(benefit.title.value_or(QString()) + u'\n' + benefit.provider.value_or(QString()) +
               u'\n' + benefit.descriptionShort.value_or(QString()) + u'\n' +
               benefit.descriptionLong.value_or(QString()));
    for (const QString &word : words) {
        if (!text.contains(word))
            return false;
    }
    return true;
}

} // namespace

// Only the four listing cases get a key, for example getBenefitFor(12) gives "list:category:12".
// Every other case yields an empty key, which keep and find ignore.
QString keyFor(const OrvaneBenefitsProvider &target) {
    using P = OrvaneBenefitsProvider;
    return std::visit(
        [](const auto &request) -> QString {
            using T = std::decay_t<decltype(request)>;
            if constexpr (std::is_same_v<T, P::GetCategories>)
                return QStringLiteral("categories");
            else if constexpr (std::is_same_v<T, P::GetBenefits>)
                return QStringLiteral("list:all");
            else if constexpr (std::is_same_v<T, P::GetBenefitFor>)
                return QStringLiteral("list:category:") + QString::number(request.categoryId);
            else if constexpr (std::is_same_v<T, P::GetBenefit>)
                return QStringLiteral("benefit:") + QString::number(request.benefitId);
            else
                return QString();
        },
        target.value);
}

void keep(const QString &key, const QByteArray &body) {
    if (!key.isEmpty())
        store(key, Reply, body);
}

std::optional<Kept> find(const QString &key) {
    return key.isEmpty() ? std::nullopt : load(key);
}

void keepPicture(const QUrl &url, const QByteArray &bytes) {
    // An invalid URL or empty bytes are not kept.
    if (url.isValid() && !bytes.isEmpty())
        store(pictureKey(url), Picture, bytes);
}

std::optional<QByteArray> picture(const QUrl &url) {
    if (!url.isValid())
        return std::nullopt;
    const std::optional<Kept> kept = load(pictureKey(url));
    return kept ? std::optional<QByteArray>(kept->body) : std::nullopt;
}

bool hasPicture(const QUrl &url) {
    QSqlDatabase db = ready(SessionStore::account());
    if (!db.isValid())
        return false;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT 1 FROM kept_catalogue WHERE key = ?"));
    query.addBindValue(pictureKey(url));
    return query.exec() && query.next();
}

// The kind test leaves out pictures, and the key prefixes leave out the categories reply.
QList<QByteArray> benefitReplies() {
    QList<QByteArray> replies;
    QSqlDatabase db = ready(SessionStore::account());
    if (!db.isValid())
        return replies;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // The newest first, so that a benefit is found as it was last seen.
    if (!query.exec(QStringLiteral("SELECT body FROM kept_catalogue WHERE kind = 0 AND"
                                   " (key LIKE 'list:%' OR key LIKE 'benefit:%')"
                                   " ORDER BY sequence DESC")))
        return replies;
    while (query.next())
        replies << query.value(0).toByteArray();
    return replies;
}

QString folded(const QString &text) {
    // NFKD splits an accented letter into its base and nonspacing marks, which the loop drops. "Ž"
    // becomes "Z" and then "z" after case folding.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        // Letters with a stroke do not decompose.
        switch (c.unicode()) {
        case 0x0110: // Đ
        case 0x0111: // đ
            out += u'd';
            continue;
        case 0x0141: // Ł
        case 0x0142: // ł
            out += u'l';
            continue;
        case 0x00D8: // Ø
        case 0x00F8: // ø
            out += u'o';
            continue;
        default:
            break;
        }
        out += c;
    }
    return out.toCaseFolded();
}

QList<Benefit> searchReplies(const QList<QByteArray> &replies, const QString &keyword) {
    QList<Benefit> found;
    // The keyword is folded like the texts and then split on spaces, so an empty or all-space
    // keyword finds nothing.
    const QStringList words = folded(keyword).split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return found;
    // Benefits without an id are skipped. With replies newest first, as benefitReplies gives them,
    // the newest copy of a benefit wins.
    QSet<qint64> seen;
    const auto consider = [&](const Benefit &benefit) {
        if (!benefit.id || seen.contains(*benefit.id) || !matches(benefit, words))
            return;
        seen.insert(*benefit.id);
        found.append(benefit);
    };
    for (const QByteArray &body : replies) {
        // Each body is tried as a list first and then as one benefit. A body that is neither is
        // skipped.
        if (auto list = decodeBenefitList(body); list.ok()) {
            for (const Benefit &benefit : list.value())
                consider(benefit);
        } else if (auto one = decodeBenefit(body); one.ok()) {
            consider(one.value());
        }
    }
    return found;
}

void setBound(qint64 bytes) {
    currentBound = bytes;
}

qint64 bound() {
    return currentBound;
}

// Works on the given account, which need not be the one signed in.
qint64 keptBytes(const QString &account) {
    QSqlDatabase db = ready(account);
    QSqlQuery query(db);
    if (!db.isValid() ||
        !query.exec(QStringLiteral("SELECT coalesce(sum(bytes), 0) FROM kept_catalogue")) ||
        !query.next())
        return 0;
    return query.value(0).toLongLong();
}

void forget(const QString &account) {
    // Nothing to delete in a store that was never made.
    if (const QString file = AccountDatabase::path(account); file.isEmpty() || !QFile::exists(file))
        return;
    // Because of the file check above, ready is reached only for an existing file, so no table is
    // created just to be emptied.
    QSqlDatabase db = ready(account);
    QSqlQuery query(db);
    if (db.isValid())
        query.exec(QStringLiteral("DELETE FROM kept_catalogue"));
}

} // namespace KeptCatalogue
