#include "ListDistances.h"

#include "kit/core/Environment.h"
#include "kit/core/NotificationCenter.h"
#include "kit/core/location/LocationManager.h"
#include "kit/ui/app/Assets.h"

#include <QEvent>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

// No position will come to this screen: the services are off or the user said no.
bool positionUnavailable(const kit::LocationManager &manager) {
    if (!kit::LocationManager::locationServicesEnabled())
        return true;
    const kit::AuthorizationStatus status = manager.authorizationStatus();
    return status == kit::AuthorizationStatus::Denied ||
           status == kit::AuthorizationStatus::Restricted;
}

} // namespace

ListDistances::ListDistances(BenefitList &list, kit::LocationManager &manager,
                             std::function<void()> startPosition, QObject *parent)
    : QObject(parent), list(list), manager(manager), startPosition(std::move(startPosition)),
      line(new QLabel) {
    line->setWordWrap(true);
    line->setContentsMargins(20, 6, 20, 6);
    line->setFont(kit::Assets::font(u"Roboto-Light"_s, 13).value_or(line->font()));
    line->setHidden(true);
    // The line speaks the interface's language, also after a switch.
    line->installEventFilter(this);
    kit::env().notificationCenter->addObserver(this, DistanceOrigin::changedNotification,
                                               [this](const QVariantMap &) { choiceChanged(); });
}

bool ListDistances::eventFilter(QObject *watched, QEvent *event) {
    // The type first: the line is not looked at while it is being destroyed.
    if (event->type() == QEvent::LanguageChange && watched == line)
        showNote();
    return QObject::eventFilter(watched, event);
}

void ListDistances::start() {
    if (const std::optional<MeasurePlace> place = DistanceOrigin::chosen())
        list.orderFrom(place->point);
    else if (startPosition)
        startPosition();
    showNote();
}

void ListDistances::positionArrived(GeoPoint arrived) {
    position = arrived;
    if (!DistanceOrigin::chosen())
        list.orderFrom(arrived);
    showNote();
}

void ListDistances::authorizationChanged() {
    showNote();
}

// Back to the position: measured from it when one came, else from nowhere until one comes.
void ListDistances::choiceChanged() {
    if (const std::optional<MeasurePlace> place = DistanceOrigin::chosen()) {
        list.orderFrom(place->point);
    } else if (position) {
        list.orderFrom(*position);
    } else {
        list.forgetOrigin();
        if (startPosition)
            startPosition();
    }
    showNote();
}

void ListDistances::showNote() {
    if (!line)
        return;
    if (const std::optional<MeasurePlace> place = DistanceOrigin::chosen()) {
        //% "Distances from %1"
        line->setText(qtTrId("str_distances_from").arg(place->name));
    } else if (!position && positionUnavailable(manager)) {
        //% "No position: choose a place to measure distances from in Settings."
        line->setText(qtTrId("str_distances_choose_place"));
    } else {
        line->clear();
    }
    line->setAccessibleName(line->text());
    line->setHidden(line->text().isEmpty());
}

void ListDistances::applyColors() {
    if (!line)
        return;
    QPalette own = line->palette();
    if (const auto grey = kit::Assets::color(u"OrvaneDarkGrey"_s, line))
        own.setColor(QPalette::WindowText, *grey);
    line->setPalette(own);
}
