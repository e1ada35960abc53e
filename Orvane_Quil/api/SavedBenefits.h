#pragma once

#include "Records.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSqlDatabase>

#include <functional>
#include <optional>

// One benefit a person keeps at hand: the record as it was when it was saved (so that it shows,
// and opens in full, without the backend) and when that was.
struct SavedBenefit {
    Benefit benefit;
    QDateTime savedAt;
};

// The benefits a person has saved, kept in the account's own database so that they are found
// again offline, after logout and after the next sign-in of the same account. They never count
// against the offline store's size bound: they go only when unsaved or when the account's data is
// removed. Every change is one transaction, and is announced so that open screens follow it.
class SavedBenefits final : public QObject {
    Q_OBJECT

public:
    // Asked afresh for every operation, so that the store follows the account signed in now;
    // an invalid database (no data folder) keeps nothing and lists nothing.
    using DatabaseSource = std::function<QSqlDatabase()>;

    explicit SavedBenefits(DatabaseSource database, QObject *parent = nullptr);
    ~SavedBenefits() override;
    Q_DISABLE_COPY_MOVE(SavedBenefits)

    // The application's store, on the database of the account signed in.
    [[nodiscard]] static SavedBenefits &shared();

    // Keeps the benefit (it needs an id); saving one already kept takes the newer record and
    // keeps the first time saved. False when it could not be written.
    bool save(const Benefit &benefit);
    // False when it could not be written; unsaving what is not saved succeeds.
    bool unsave(qint64 benefitId);
    [[nodiscard]] bool isSaved(qint64 benefitId) const;
    // The most recently saved first; a kept record that no longer decodes is left out.
    [[nodiscard]] QList<SavedBenefit> list() const;

signals:
    // A benefit was saved or unsaved here.
    void changed(qint64 benefitId, bool saved);

private:
    [[nodiscard]] QSqlDatabase open() const;

    DatabaseSource database;
};
