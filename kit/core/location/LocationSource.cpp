/*
 * Keeps the consent status and update count that all managers share. Status changes go through
 * changeAuthorizationStatus, which signals only on a real change. The concrete source is started
 * at the first retain and stopped at the last release.
 */
#include "LocationSource.h"

#include <QPointer>

namespace kit {

const QString LocationSource::consentKey = QStringLiteral("location_when_in_use");

LocationSource::LocationSource(QObject *parent) : QObject(parent) {}

LocationSource::~LocationSource() = default;

void LocationSource::rememberConsentIn(std::shared_ptr<UserDefaults> defaults) {
    consentStore = std::move(defaults);
    if (!consentStore)
        return;
    const auto stored = consentStore->value(consentKey);
    if (!stored)
        return;
    // A stored true restores AuthorizedWhenInUse and a stored false gives Denied; with no stored
    // answer the status stays as it is.
    changeAuthorizationStatus(stored->toBool() ? AuthorizationStatus::AuthorizedWhenInUse
                                               : AuthorizationStatus::Denied);
}

void LocationSource::grantForThisRun() {
    changeAuthorizationStatus(AuthorizationStatus::AuthorizedWhenInUse);
}

void LocationSource::setAuthorizationPrompt(AuthorizationPrompt newPrompt) {
    prompt = std::move(newPrompt);
}

void LocationSource::requestWhenInUseAuthorization() {
    // asking stops a second request from opening a second prompt while the first is still
    // unanswered.
    if (status != AuthorizationStatus::NotDetermined || asking || !prompt || !servicesEnabled())
        return;
    asking = true;
    QPointer<LocationSource> self(this);
    const bool asked = prompt([self](bool allowed) {
        if (!self || !self->asking)
            return;
        self->asking = false;
        if (self->consentStore)
            self->consentStore->setBool(consentKey, allowed);
        self->changeAuthorizationStatus(allowed ? AuthorizationStatus::AuthorizedWhenInUse
                                                : AuthorizationStatus::Denied);
    });
    // If the prompt could not be shown, asking is cleared so a later request can try again. self
    // is checked because the prompt call may have destroyed this object.
    if (!asked && self)
        asking = false;
}

void LocationSource::retainUpdates() {
    if (++retainCount == 1)
        beginUpdates();
}

void LocationSource::releaseUpdates() {
    // An unmatched release is ignored, so the count never drops below zero.
    if (retainCount == 0)
        return;
    if (--retainCount == 0)
        endUpdates();
}

void LocationSource::deliver(LocationCoordinate2D coordinate) {
    if (retainCount == 0)
        return;
    last = coordinate;
    emit positionUpdated(coordinate);
}

void LocationSource::changeAuthorizationStatus(AuthorizationStatus next) {
    if (status == next)
        return;
    status = next;
    emit authorizationChanged(status);
}

} // namespace kit
