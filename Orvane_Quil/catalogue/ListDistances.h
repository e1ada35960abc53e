#pragma once

#include "api/BenefitList.h"
#include "api/DistanceOrigin.h"

#include <QLabel>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace kit {
class LocationManager;
}

// Where a list screen measures its distances from, decided in one place for every list: the place
// the account chose (an office, a partner's address), else the position, as the lists always did.
// It keeps the line above the rows that says so ("Distances from Ljubljana office"), or, when no
// place is chosen and no position can come, where to choose one; the line is hidden while the
// distances come from the position. A change of choice made elsewhere applies at once.
class ListDistances final : public QObject {
    Q_OBJECT

public:
    // `startPosition` starts the screen's own way to a position (asking for it or not); it runs
    // only while no place is chosen.
    ListDistances(BenefitList &list, kit::LocationManager &manager,
                  std::function<void()> startPosition, QObject *parent = nullptr);

    // The line, for the screen to place above its rows.
    [[nodiscard]] QLabel *note() const { return line; }

    // Orders from the chosen place, or starts the way to a position.
    void start();
    // A position came: the rows are measured from it unless a place is chosen.
    void positionArrived(GeoPoint position);
    // The user allowed or refused the position: the line may have to say where to choose a place.
    void authorizationChanged();
    void applyColors();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void choiceChanged();
    void showNote();

    BenefitList &list;
    kit::LocationManager &manager;
    std::function<void()> startPosition;
    QPointer<QLabel> line;
    std::optional<GeoPoint> position;
};
