/*
 * Connects one screen's manager to the shared location source and holds at most one retain on it.
 * updateRetain keeps that retain exactly while the screen wants updates and allowed() is true, and
 * it is rerun on start, stop and every authorization change. receive passes positions on only
 * while the retain is held.
 */
#include "LocationManager.h"

#include "kit/core/Environment.h"

namespace kit {

LocationManager::LocationManager(QObject *parent) : QObject(parent), source(env().location) {
    // Without a source no signal is connected, and allowed() stays false, so the manager never
    // retains.
    if (!source)
        return;
    connect(source.get(), &LocationSource::positionUpdated, this, &LocationManager::receive);
    connect(source.get(), &LocationSource::authorizationChanged, this,
            [this](AuthorizationStatus status) {
                updateRetain();
                if (LocationManagerDelegate *target = delegate())
                    target->didChangeAuthorization(this, status);
            });
    connect(source.get(), &LocationSource::updateFailed, this, [this](const QString &message) {
        // Failures reach only managers that currently hold updates.
        if (!retaining)
            return;
        if (LocationManagerDelegate *target = delegate())
            target->didFailWithError(this, message);
    });
}

LocationManager::~LocationManager() {
    // Only a held retain is returned, so the source's count stays matched and the last manager to
    // go stops the updates.
    if (retaining)
        source->releaseUpdates();
}

bool LocationManager::locationServicesEnabled() {
    const auto &current = env().location;
    return current && current->servicesEnabled();
}

AuthorizationStatus LocationManager::authorizationStatus() const {
    return source ? source->authorizationStatus() : AuthorizationStatus::NotDetermined;
}

void LocationManager::setDelegate(LocationManagerDelegate *delegate) {
    delegatePointer = delegate;
    auto *object = dynamic_cast<QObject *>(delegate);
    delegateObject = object;
    // A plain delegate has no QPointer to watch, so a null delegateObject means destroyed only
    // when this flag is set.
    delegateIsObject = object != nullptr;
}

LocationManagerDelegate *LocationManager::delegate() const {
    if (delegateIsObject && delegateObject.isNull())
        return nullptr;
    return delegatePointer;
}

void LocationManager::requestWhenInUseAuthorization() {
    if (source)
        source->requestWhenInUseAuthorization();
}

void LocationManager::startUpdatingLocation() {
    wantsUpdates = true;
    updateRetain();
}

void LocationManager::stopUpdatingLocation() {
    wantsUpdates = false;
    updateRetain();
}

bool LocationManager::allowed() const {
    if (!source || !source->servicesEnabled())
        return false;
    const auto status = source->authorizationStatus();
    return status == AuthorizationStatus::AuthorizedWhenInUse ||
           status == AuthorizationStatus::AuthorizedAlways;
}

void LocationManager::updateRetain() {
    // Example: if updates start before consent, should is false; when AuthorizedWhenInUse arrives,
    // should becomes true and the retain is taken.
    const bool should = wantsUpdates && allowed();
    if (should == retaining)
        return;
    retaining = should;
    if (!retaining) {
        source->releaseUpdates();
        return;
    }
    // This is read before retainUpdates, because afterwards isUpdating is always true.
    const bool alreadyRunning = source->isUpdating();
    source->retainUpdates();
    if (alreadyRunning && source->lastPosition()) {
        // The source is already running for someone else: hand over its latest fix.
        QPointer<LocationManager> self(this);
        // The call is queued so start returns first; the lambda rechecks retaining and
        // lastPosition because a stop may come in between.
        env().clock->schedule(Duration(0), [self] {
            if (self && self->retaining && self->source->lastPosition())
                self->receive(*self->source->lastPosition());
        });
    }
}

void LocationManager::receive(LocationCoordinate2D coordinate) {
    // Positions that arrive after a stop or before consent are dropped.
    if (!retaining)
        return;
    latest = coordinate;
    if (LocationManagerDelegate *target = delegate())
        target->didUpdateLocations(this, {coordinate});
}

} // namespace kit
