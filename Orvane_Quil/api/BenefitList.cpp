#include "BenefitList.h"

#include "BackgroundDecoding.h"
#include "BenefitOrdering.h"
#include "Console.h"
#include "ErrorReply.h"
#include "RecordDecoding.h"

#include <QPointer>

#include <utility>
#include <variant>

namespace {

// What a reply says, worked out where the reply is decoded (on a worker for a large one).
struct ParsedReply {
    DecodeResult<QList<Benefit>> list = DecodeError{};
    std::optional<QString> errorCode;
};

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
    const quint64 request = ++newest;
    settle(State::Loading);
    QPointer<BenefitList> self(this);
    provider.request(target, [self, request](const kit::net::Result &result) {
        if (self)
            self->apply(request, result);
    });
}

void BenefitList::clear() {
    ++newest;
    benefits.clear();
    settle(State::Empty);
}

void BenefitList::show(QList<Benefit> rows) {
    ++newest;
    benefits = std::move(rows);
    if (origin)
        sortBenefitsByDistance(benefits, *origin);
    settle(benefits.isEmpty() ? State::Empty : State::Rows);
}

void BenefitList::apply(quint64 request, const kit::net::Result &result) {
    if (request != newest)
        return;
    emit answered();
    const auto *reply = std::get_if<kit::net::Reply>(&result);
    if (!reply) {
        Console::write(result);
        benefits.clear();
        failed = {Failure::Kind::Unreachable, {}, Console::describe(result)};
        settle(State::Failed);
        return;
    }
    decodeReply<ParsedReply>(this, reply->body, parseReply, [this, request](ParsedReply parsed) {
        // A large reply decodes on a worker; a newer request may have been sent, and even
        // answered, meanwhile.
        if (request != newest)
            return;
        if (parsed.list.ok()) {
            benefits = std::move(parsed.list.value());
            if (origin)
                sortBenefitsByDistance(benefits, *origin);
            settle(benefits.isEmpty() ? State::Empty : State::Rows);
            return;
        }
        Console::write(parsed.list.error());
        benefits.clear();
        failed = parsed.errorCode
                     ? Failure{Failure::Kind::Coded, *parsed.errorCode, parsed.list.error()}
                     : Failure{Failure::Kind::Unreadable, {}, parsed.list.error()};
        settle(State::Failed);
    });
}

void BenefitList::orderFrom(GeoPoint from) {
    origin = from;
    if (benefits.isEmpty())
        return;
    sortBenefitsByDistance(benefits, from);
    emit reordered();
}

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

void BenefitList::settle(State state) {
    current = state;
    emit stateChanged(state);
}
