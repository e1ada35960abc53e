/*
 * Builds screens and looks up segue routes from two process-wide registries keyed by storyboard
 * and screen identifier. A Storyboard holds only its collection name and reads the factory
 * registry, while registration and segue lookup are static and work on the same tables.
 * instantiateViewController stamps each new screen with its storyboard identity, which
 * ViewController::performSegue later uses as the source key when asking segue() for a route.
 */
#include "Storyboard.h"

#include "ViewController.h"

#include <QHash>
#include <QLoggingCategory>

namespace kit {

namespace {

Q_LOGGING_CATEGORY(lcStoryboard, "kit.storyboard")

QString key(const QString &a, const QString &b) {
    // Joins the parts with a control character that names do not normally contain, so ("Main",
    // "Login") and ("Mai", "nLogin") give different keys.
    return a + QChar(u'\x1f') + b;
}

// Function-local statics are built on first use, so registration from other static initialisers
// cannot run before the table exists.
QHash<QString, Storyboard::Factory> &factories() {
    static QHash<QString, Storyboard::Factory> registry;
    return registry;
}

QHash<QString, SegueRoute> &segues() {
    static QHash<QString, SegueRoute> registry;
    return registry;
}

} // namespace

Storyboard::Storyboard(QString name) : collection(std::move(name)) {}

ViewController *Storyboard::instantiateViewController(const QString &identifier) const {
    const auto it = factories().constFind(key(collection, identifier));
    // A registered but empty factory counts as unknown, just like a missing one.
    if (it == factories().constEnd() || !*it) {
        qCWarning(lcStoryboard) << "No screen" << identifier << "in storyboard" << collection;
        return nullptr;
    }
    ViewController *controller = (*it)();
    if (controller)
        controller->setStoryboardIdentity(collection, identifier);
    return controller;
}

bool Storyboard::contains(const QString &identifier) const {
    return factories().contains(key(collection, identifier));
}

void Storyboard::registerViewController(const QString &storyboard, const QString &identifier,
                                        Factory factory) {
    factories().emplace(key(storyboard, identifier), std::move(factory));
}

void Storyboard::registerSegue(const QString &storyboard, const QString &sourceIdentifier,
                               const QString &segueIdentifier, SegueRoute route) {
    // An empty destination storyboard means the segue stays inside the source's storyboard.
    if (route.destinationStoryboard.isEmpty())
        route.destinationStoryboard = storyboard;
    // Keyed by storyboard, source and segue, so the same segue name can lead elsewhere from each
    // screen; registering it again replaces the route.
    segues().emplace(key(key(storyboard, sourceIdentifier), segueIdentifier), std::move(route));
}

std::optional<SegueRoute> Storyboard::segue(const QString &storyboard,
                                            const QString &sourceIdentifier,
                                            const QString &segueIdentifier) {
    const auto it = segues().constFind(key(key(storyboard, sourceIdentifier), segueIdentifier));
    if (it == segues().constEnd())
        return std::nullopt;
    return *it;
}

} // namespace kit
