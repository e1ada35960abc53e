/*
 * Hands the one fixed position to the base class from a zero-delay clock call scheduled each time
 * updates start.
 */
#include "FixedLocationSource.h"

#include "kit/core/Environment.h"

#include <QPointer>

namespace kit {

FixedLocationSource::FixedLocationSource(LocationCoordinate2D position, QObject *parent)
    : LocationSource(parent), fixed(position) {}

void FixedLocationSource::beginUpdates() {
    QPointer<FixedLocationSource> self(this);
    // The QPointer lets a call that outlives this source do nothing; endUpdates also cancels it.
    pending = env().clock->schedule(Duration(0), [self] {
        if (self)
            self->deliver(self->fixed);
    });
}

void FixedLocationSource::endUpdates() {
    pending.cancel();
}

} // namespace kit
