#pragma once

#include "Distance.h"
#include "OrvaneBenefitsProvider.h"
#include "Reconnection.h"
#include "Records.h"

#include "kit/core/net/Provider.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// The benefits a list screen shows (a category, every benefit, a search's matches), kept apart
// from the screen so that its rules hold without widgets: it loads one request at a time in the
// sense that only the newest request's answer counts (an earlier one, however late, is dropped,
// also after a large reply's decoding on a worker), decodes large replies off the main thread,
// orders the rows nearest first once a position is given, and says in one state what a screen
// has to show. A screen binds the state to its cells and its loading, empty and error views.
//
// Without a network it falls back on what the device kept: a list that was loaded before comes
// from the account's kept catalogue (keptAt() says when it was received), a search searches the
// kept benefits (offlineResults()); it then tries again by itself until an answer comes, which
// replaces the kept rows. A list that decodes is kept for the next time.
class BenefitList final : public QObject {
    Q_OBJECT

public:
    enum class State {
        Idle,    // nothing asked yet
        Loading, // the newest request has no decoded answer yet; the earlier rows stay
        Rows,    // rows() holds the answer
        Empty,   // the answer holds no benefit
        Failed,  // no rows: failure() says why
    };
    Q_ENUM(State)

    // Why the newest request gave no list.
    struct Failure {
        enum class Kind {
            Unreachable, // no reply at all
            Coded,       // an error reply with a text "err_code"
            Unreadable,  // a reply that is neither a list nor an error reply with a code
        };
        Kind kind = Kind::Unreachable;
        // The backend's "err_code" (Coded only): "errInvalidCategory", "errUnauthorized", …
        QString code;
        // What went wrong, as the console was told.
        QString description;
    };

    // `logging` writes each request and reply to the console (search does; a category's 10,000
    // benefits are not console material).
    explicit BenefitList(bool logging = false, QObject *parent = nullptr);
    ~BenefitList() override;
    Q_DISABLE_COPY_MOVE(BenefitList)

    // Sends `target` (a list of benefits: a category, every benefit, a search); every earlier
    // request's answer is dropped from now on.
    void load(const OrvaneBenefitsProvider &target);
    // Empty without asking (nothing could match), and every earlier request's answer dropped.
    void clear();
    // Rows that need no request (the benefits kept on the device), taken as an answer: every
    // earlier request's answer is dropped, and they are ordered as a loaded list would be.
    void show(QList<Benefit> rows);
    // Orders the rows nearest first from `origin` (distances written into each first location),
    // now and every list that arrives later.
    void orderFrom(GeoPoint origin);
    // Measures from nowhere again: the rows keep their order but lose their distances, and lists
    // that arrive later keep the backend's order.
    void forgetOrigin();
    // A rating accepted elsewhere: the rows of that benefit take it. Returns their indexes.
    QList<qsizetype> setRating(qint64 benefitId, double rating);

    [[nodiscard]] State state() const { return current; }
    // In display order; kept while a newer request loads, emptied by a failure.
    [[nodiscard]] const QList<Benefit> &rows() const { return benefits; }
    // Meaningful in the Failed state.
    [[nodiscard]] const Failure &failure() const { return failed; }
    // Set while the rows are the kept copy shown for want of a network: when it was received.
    [[nodiscard]] std::optional<QDateTime> keptAt() const { return kept; }
    // The rows are a search among the kept benefits, made for want of a network.
    [[nodiscard]] bool offlineResults() const { return searchedOnDevice; }

signals:
    // The newest request has its answer: a reply, about to be decoded, or a transport failure.
    void answered();
    // Entered a state, or entered Loading again for a newer request.
    void stateChanged(BenefitList::State state);
    // The rows took a new order (a position came while there were rows).
    void reordered();

private:
    void send(quint64 request, const OrvaneBenefitsProvider &target);
    void apply(quint64 request, const OrvaneBenefitsProvider &target,
               const kit::net::Result &result);
    // Shows what the device kept for the target; false when it kept nothing for it.
    bool showKept(quint64 request, const OrvaneBenefitsProvider &target);
    void showRows(QList<Benefit> rows);
    void settle(State state);

    kit::net::Provider<OrvaneBenefitsProvider> provider;
    // Numbers the requests; only the answer to the newest one is applied.
    quint64 newest = 0;
    State current = State::Idle;
    QList<Benefit> benefits;
    Failure failed;
    std::optional<GeoPoint> origin;
    std::optional<QDateTime> kept;
    bool searchedOnDevice = false;
    Reconnection reconnection;
};
