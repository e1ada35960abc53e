/*
 * Drives a benefit list through its states by numbering requests. Each load, clear or show raises
 * newest, and every asynchronous path (provider callback, worker decode, offline search, retry)
 * compares its captured number with newest before it changes anything. A reply is decoded through
 * decodeReply into a ParsedReply, then kept and shown or turned into a Failure. A transport
 * failure falls back on kept copies through showKept while reconnection retries. showRows applies
 * the distance order when an origin is set, and settle records and signals the state.
 */
#include "BenefitList.h"

#include "BackgroundDecoding.h"
#include "BenefitOrdering.h"
#include "Console.h"
#include "ErrorReply.h"
#include "KeptCatalogue.h"
#include "RecordDecoding.h"

#include <QPointer>
#include <QThreadPool>

#include <utility>
#include <variant>

namespace {

// What a reply says, worked out where the reply is decoded (on a worker for a large one).
struct ParsedReply {
    // Defaults to a DecodeError, so a ParsedReply that was never filled reads as a failure.
    DecodeResult<QList<Benefit>> list = DecodeError{};
    std::optional<QString> errorCode;
};

// May run on a worker thread, so it touches only the body; the error code is looked for only when
// the body is not a list.
ParsedReply parseReply(const QByteArray &body) {
    ParsedReply parsed;
    parsed.list = decodeBenefitList(body);
    if (!parsed.list.ok())
        parsed.errorCode = errorCode(body);
    return parsed;
}

} // namespace

BenefitList::BenefitList(bool logging, QObject *parent) : QObject(parent), provider(logging) {}

BenefitList::~BenefitList() = default;

void BenefitList::load(const OrvaneBenefitsProvider &target) {
    // Numbering comes first, so every answer still in flight from an earlier load is stale when it
    // arrives.
    const quint64 request = ++newest;
    reconnection.stop();
    settle(State::Loading);
    send(request, target);
}

void BenefitList::send(quint64 request, const OrvaneBenefitsProvider &target) {
    // The QPointer lets the provider's callback outlive the list: an answer arriving after
    // destruction is dropped.
    QPointer<BenefitList> self(this);
    provider.request(target, [self, request, target](const kit::net::Result &result) {
        if (self)
            self->apply(request, target, result);
    });
}

void BenefitList::clear() {
    // Raising newest here and in show makes any pending reply, decode or offline search discard
    // itself.
    ++newest;
    reconnection.stop();
    benefits.clear();
    kept.reset();
    searchedOnDevice = false;
    settle(State::Empty);
}

void BenefitList::show(QList<Benefit> rows) {
    ++newest;
    reconnection.stop();
    kept.reset();
    searchedOnDevice = false;
    showRows(std::move(rows));
}

void BenefitList::apply(quint64 request, const OrvaneBenefitsProvider &target,
                        const kit::net::Result &result) {
    // Answers to superseded requests end here, before answered() is emitted.
    if (request != newest)
        return;
    emit answered();
    const auto *reply = std::get_if<kit::net::Reply>(&result);
    if (!reply) {
        Console::write(result);
        // When a kept copy or an offline search could be used, the list keeps the retry running
        // but does not enter Failed.
        const bool shown = showKept(request, target);
        // Tried again until an answer comes, whether or not something kept stands in meanwhile.
        QPointer<BenefitList> self(this);
        reconnection.retry([self, request, target] {
            if (self && request == self->newest)
                self->send(request, target);
        });
        if (shown)
            return;
        // Nothing kept: earlier rows are dropped, so Failed always comes with no rows.
        benefits.clear();
        kept.reset();
        searchedOnDevice = false;
        failed = {Failure::Kind::Unreachable, {}, Console::describe(result)};
        settle(State::Failed);
        return;
    }
    reconnection.stop();
    const QString key = KeptCatalogue::keyFor(target);
    // The body is copied into the callback because a large reply is applied later from the event
    // loop, when the reply may be gone.
    const QByteArray body = reply->body;
    // Only a 200 is kept; a non-200 body that still decodes as a list is shown but not stored.
    const bool success = reply->statusCode == 200;
    decodeReply<ParsedReply>(
        this, reply->body, parseReply, [this, request, key, body, success](ParsedReply parsed) {
            // A large reply decodes on a worker; a newer request may have been sent, and even
            // answered, meanwhile.
            if (request != newest)
                return;
            kept.reset();
            searchedOnDevice = false;
            if (parsed.list.ok()) {
                if (success)
                    KeptCatalogue::keep(key, body);
                showRows(std::move(parsed.list.value()));
                return;
            }
            Console::write(parsed.list.error());
            benefits.clear();
            // A body whose errorCode yields a text becomes Coded with that code; any other
            // undecodable body is Unreadable.
            failed = parsed.errorCode
                         ? Failure{Failure::Kind::Coded, *parsed.errorCode, parsed.list.error()}
                         : Failure{Failure::Kind::Unreadable, {}, parsed.list.error()};
            settle(State::Failed);
        });
}

bool BenefitList::showKept(quint64 request, const OrvaneBenefitsProvider &target) {
    // A search has no kept reply under its own key, so it filters every kept benefit list on a
    // worker. It returns true before any rows arrive.
    if (const auto *search = std::get_if<OrvaneBenefitsProvider::Search>(&target.value)) {
        const QList<QByteArray> replies = KeptCatalogue::benefitReplies();
        if (replies.isEmpty())
            return false;
        // Decoding every kept list is a worker's job.
        QPointer<BenefitList> self(this);
        QThreadPool::globalInstance()->start([self, request, replies, keyword = search->keyword] {
            QList<Benefit> found = KeptCatalogue::searchReplies(replies, keyword);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, request, found = std::move(found)]() mutable {
                    // The same staleness check as apply: a newer load, clear or show wins over
                    // this offline search.
                    if (!self || request != self->newest)
                        return;
                    self->kept.reset();
                    self->searchedOnDevice = true;
                    self->showRows(std::move(found));
                },
                Qt::QueuedConnection);
        });
        return true;
    }
    const std::optional<KeptCatalogue::Kept> copy =
        KeptCatalogue::find(KeptCatalogue::keyFor(target));
    if (!copy)
        return false;
    const QDateTime keptAt = copy->keptAt;
    decodeReply<DecodeResult<QList<Benefit>>>(
        this, copy->body, decodeBenefitList,
        [this, request, keptAt](DecodeResult<QList<Benefit>> list) {
            if (request != newest)
                return;
            searchedOnDevice = false;
            if (!list.ok()) {
                Console::write(list.error());
                benefits.clear();
                kept.reset();
                // A kept copy that no longer decodes is reported as Unreachable, because the
                // network gave no reply either.
                failed = {Failure::Kind::Unreachable, {}, list.error()};
                settle(State::Failed);
                return;
            }
            // keptAt is set only once the copy decoded, so a failed decode never shows a stale
            // timestamp.
            kept = keptAt;
            showRows(std::move(list.value()));
        });
    return true;
}

void BenefitList::showRows(QList<Benefit> rows) {
    benefits = std::move(rows);
    if (origin)
        sortBenefitsByDistance(benefits, *origin);
    settle(benefits.isEmpty() ? State::Empty : State::Rows);
}

// The origin is stored even with no rows, so later lists are ordered; reordered is emitted only
// when rows moved.
void BenefitList::orderFrom(GeoPoint from) {
    origin = from;
    if (benefits.isEmpty())
        return;
    sortBenefitsByDistance(benefits, from);
    emit reordered();
}

// Only first locations carry distances (sortBenefitsByDistance writes nowhere else), so only those
// are cleared; the row order is left as is.
void BenefitList::forgetOrigin() {
    origin.reset();
    bool changed = false;
    for (Benefit &benefit : benefits) {
        if (benefit.locations && !benefit.locations->isEmpty() &&
            benefit.locations->first().distance) {
            (*benefit.locations)[0].distance.reset();
            changed = true;
        }
    }
    if (changed)
        emit reordered();
}

// The loop does not stop at the first match: every row with that id is updated and its index
// returned.
QList<qsizetype> BenefitList::setRating(qint64 benefitId, double rating) {
    QList<qsizetype> changed;
    for (qsizetype row = 0; row < benefits.size(); ++row) {
        if (benefits.at(row).id != benefitId)
            continue;
        benefits[row].rating = rating;
        changed.append(row);
    }
    return changed;
}

// Emits even when the state does not change, so a new load during Loading still signals.
void BenefitList::settle(State state) {
    current = state;
    emit stateChanged(state);
}
