/*
 * Keeps saved benefits as rows of a saved_benefits table, keyed by benefit id and holding
 * encodeBenefit's JSON, in whatever database the source returns at each call. Writes go through
 * inTransaction, which checks the database and creates the table, then runs the statement and
 * commits, or rolls back on any failure. A successful write emits changed. list reads every row
 * back through decodeBenefit.
 */
#include "SavedBenefits.h"

#include "AccountDatabase.h"
#include "Console.h"
#include "RecordDecoding.h"
#include "RecordEncoding.h"

#include "kit/core/Environment.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace {

// The record is the benefit as the backend writes it (JSON text); the time saved is in
// milliseconds since the epoch, UTC.
const QString createTable = u"CREATE TABLE IF NOT EXISTS saved_benefits ("
                            "benefit_id INTEGER PRIMARY KEY, "
                            "record TEXT NOT NULL, "
                            "saved_at INTEGER NOT NULL)"_s;

void report(const QString &what, const QSqlError &error) {
    // The driver's text names tables and statements, never the saved records.
    Console::write(u"saved benefits: "_s + what + u": "_s + error.text());
}

// This runs before every read and write; IF NOT EXISTS makes repeating it harmless, and a database
// that has never held the table gets one.
bool ensureTable(QSqlDatabase &db) {
    QSqlQuery query(db);
    if (query.exec(createTable))
        return true;
    report(u"cannot create the table"_s, query.lastError());
    return false;
}

// Runs `work` in one transaction: all of it is written, or nothing.
template <typename Work> bool inTransaction(QSqlDatabase &db, Work work) {
    // open() only reports a failed open, so a database that is invalid or still closed is turned
    // away here, before any transaction.
    if (!db.isValid() || !db.isOpen() || !ensureTable(db))
        return false;
    if (!db.transaction()) {
        report(u"cannot begin"_s, db.lastError());
        return false;
    }
    // A failed statement and a failed commit both end in a rollback. On a failed statement the
    // query's own error was already reported, so db.lastError() may add nothing.
    if (!work() || !db.commit()) {
        report(u"not written"_s, db.lastError());
        db.rollback();
        return false;
    }
    return true;
}

} // namespace

SavedBenefits::SavedBenefits(DatabaseSource source, QObject *parent)
    : QObject(parent), database(std::move(source)) {}

SavedBenefits::~SavedBenefits() = default;

SavedBenefits &SavedBenefits::shared() {
    // Built on the first call; the lambda asks AccountDatabase afresh at every operation, so the
    // one store follows whichever account is signed in.
    static SavedBenefits store([] { return AccountDatabase::database(); });
    return store;
}

QSqlDatabase SavedBenefits::open() const {
    // Without a source, the default QSqlDatabase is invalid, which the callers' checks turn into
    // false or an empty list.
    QSqlDatabase db = database ? database() : QSqlDatabase();
    if (db.isValid() && !db.isOpen() && !db.open())
        report(u"cannot open"_s, db.lastError());
    return db;
}

bool SavedBenefits::save(const Benefit &benefit) {
    // With no id there is no key; nothing is written and nothing is emitted.
    if (!benefit.id)
        return false;
    QSqlDatabase db = open();
    const qint64 id = *benefit.id;
    const bool written = inTransaction(db, [&] {
        QSqlQuery query(db);
        // On a conflict only the record is replaced, so saved_at keeps the first save. A benefit
        // saved at 1000 ms and again at 5000 ms still lists with 1000.
        query.prepare(u"INSERT INTO saved_benefits (benefit_id, record, saved_at) "
                      "VALUES (?, ?, ?) "
                      "ON CONFLICT(benefit_id) DO UPDATE SET record = excluded.record"_s);
        query.addBindValue(id);
        query.addBindValue(QString::fromUtf8(encodeBenefit(benefit)));
        query.addBindValue(kit::env().clock->now().toMSecsSinceEpoch());
        if (query.exec())
            return true;
        report(u"cannot save"_s, query.lastError());
        return false;
    });
    // Emitted only after the commit succeeded, so listeners never see a change that was rolled
    // back.
    if (written)
        emit changed(id, true);
    return written;
}

bool SavedBenefits::unsave(qint64 benefitId) {
    QSqlDatabase db = open();
    // A DELETE that matches no row still succeeds, so unsaving an unknown id returns true and
    // emits changed(id, false).
    const bool written = inTransaction(db, [&] {
        QSqlQuery query(db);
        query.prepare(u"DELETE FROM saved_benefits WHERE benefit_id = ?"_s);
        query.addBindValue(benefitId);
        if (query.exec())
            return true;
        report(u"cannot unsave"_s, query.lastError());
        return false;
    });
    if (written)
        emit changed(benefitId, false);
    return written;
}

bool SavedBenefits::isSaved(qint64 benefitId) const {
    QSqlDatabase db = open();
    // No transaction is needed for a read; an unopenable database or a failed query answers false.
    if (!db.isOpen() || !ensureTable(db))
        return false;
    QSqlQuery query(db);
    query.prepare(u"SELECT 1 FROM saved_benefits WHERE benefit_id = ?"_s);
    query.addBindValue(benefitId);
    return query.exec() && query.next();
}

QList<SavedBenefit> SavedBenefits::list() const {
    QList<SavedBenefit> saved;
    QSqlDatabase db = open();
    if (!db.isOpen() || !ensureTable(db))
        return saved;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // Rows saved in the same millisecond fall back to the higher benefit id first.
    if (!query.exec(u"SELECT record, saved_at FROM saved_benefits "
                    "ORDER BY saved_at DESC, benefit_id DESC"_s)) {
        report(u"cannot list"_s, query.lastError());
        return saved;
    }
    while (query.next()) {
        // The record was stored as UTF-8 text and goes back to the decoder as UTF-8 bytes, the
        // whole body being the benefit.
        DecodeResult<Benefit> decoded = decodeBenefit(query.value(0).toString().toUtf8());
        if (!decoded) {
            Console::write(u"saved benefits: a kept record does not decode: "_s + decoded.error());
            continue;
        }
        // saved_at is read as milliseconds since the epoch in UTC, matching how save wrote it.
        saved.append({std::move(decoded.value()),
                      QDateTime::fromMSecsSinceEpoch(query.value(1).toLongLong(), Qt::UTC)});
    }
    return saved;
}
