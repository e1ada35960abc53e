// Great-circle distances against geodesic distances on the WGS 84 ellipsoid, and the nearest-first
// ordering of benefits with the places missing coordinates end up in.
#include "BenefitOrdering.h"
#include "Distance.h"

#include <QtTest>

#include <cmath>
#include <numbers>

namespace {

// The sign comes from degrees alone; minutes and seconds are unsigned magnitudes. For example,
// dms(-37, 57, 3.72030) is -(37 + 0.95 + 0.0010334) = -37.9510334.
double dms(double degrees, double minutes, double seconds) {
    const double magnitude = std::abs(degrees) + minutes / 60 + seconds / 3600;
    return degrees < 0 ? -magnitude : magnitude;
}

// Either coordinate can be left empty to model a partly placed location.
Location at(std::optional<double> lat, std::optional<double> lng) {
    Location location;
    location.coordinates = Coordinates{lat, lng};
    return location;
}

// Sets the locations list even when it is empty, which differs from withoutLocations where the
// list is absent.
Benefit benefit(qint64 id, QList<Location> locations) {
    Benefit b;
    b.id = id;
    b.locations = std::move(locations);
    return b;
}

// Leaves locations unset, the third kind of unplaced benefit next to an empty list and missing
// coordinates.
Benefit withoutLocations(qint64 id) {
    Benefit b;
    b.id = id;
    return b;
}

// A missing id shows as -1 so it still compares in the order lists.
QList<qint64> ids(const QList<Benefit> &benefits) {
    QList<qint64> result;
    for (const auto &b : benefits)
        result.append(b.id.value_or(-1));
    return result;
}

// The user of the examples, in the centre of Bucharest, and points due north/east of them.
constexpr GeoPoint user{44.4268, 26.1025};
// Along a meridian on the sphere, one degree of latitude is R·π/180 metres. north(m) therefore
// places a point exactly m metres of great-circle distance from the user, which
// writesDistancesInMetres checks to within 1 cm.
constexpr double metresPerDegreeLatitude = earthMeanRadiusMetres * std::numbers::pi / 180;
Location north(double metres) {
    return at(user.latitude + metres / metresPerDegreeLatitude, user.longitude);
}

} // namespace

// QFETCH needs these types registered as metatypes.
Q_DECLARE_METATYPE(GeoPoint)
Q_DECLARE_METATYPE(QList<Benefit>)

class DistanceTest final : public QObject {
    Q_OBJECT

private slots:
    // The reference values are ellipsoidal geodesics, while the code under test uses a sphere, so
    // the rows span short, long, polar, equatorial and date-line cases for a relative tolerance.
    void matchesGeodesicDistances_data() {
        QTest::addColumn<GeoPoint>("from");
        QTest::addColumn<GeoPoint>("to");
        QTest::addColumn<double>("geodesic"); // metres on the WGS 84 ellipsoid
        // Vincenty's own test line between two survey stations.
        QTest::newRow("Flinders Peak to Buninyong")
            << GeoPoint{dms(-37, 57, 3.72030), dms(144, 25, 29.52440)}
            << GeoPoint{dms(-37, 39, 10.15610), dms(143, 55, 35.38390)} << 54972.271;
        // 0.0252° of longitude at latitude 44.43° is about 2 km.
        QTest::newRow("2 km east in Bucharest") << user << GeoPoint{44.4268, 26.1277} << 2006.651;
        QTest::newRow("Zagreb to Split")
            << GeoPoint{45.8150, 15.9819} << GeoPoint{43.5081, 16.4402} << 258917.260;
        QTest::newRow("Bucharest to Paris") << user << GeoPoint{48.8566, 2.3522} << 1875286.148;
        QTest::newRow("one degree along the equator")
            << GeoPoint{0, 0} << GeoPoint{0, 1} << 111319.491;
        QTest::newRow("across the date line")
            << GeoPoint{-17.7134, 178.0650} << GeoPoint{-13.8333, -171.75} << 1172447.597;
        QTest::newRow("into the Arctic")
            << GeoPoint{64.1466, -21.9426} << GeoPoint{78.2232, 15.6267} << 1999348.151;
        QTest::newRow("New York to London")
            << GeoPoint{40.6413, -73.7781} << GeoPoint{51.47, -0.4543} << 5554908.791;
        QTest::newRow("Sydney to Santiago")
            << GeoPoint{-33.8688, 151.2093} << GeoPoint{-33.4489, -70.6693} << 11368984.480;
    }
    // The sphere must stay within 0.5% of the ellipsoid. For Bucharest to Paris that allows about
    // ±9376 m around 1875286 m.
    void matchesGeodesicDistances() {
        QFETCH(GeoPoint, from);
        QFETCH(GeoPoint, to);
        QFETCH(double, geodesic);
        const double there = greatCircleDistance(from, to);
        QVERIFY2(std::abs(there - geodesic) <= 0.005 * geodesic,
                 qPrintable(QString::number(there, 'f', 3)));
        // Swapping the ends must give a bit-identical result, not just one within tolerance.
        QCOMPARE(greatCircleDistance(to, from), there);
    }

    // Coincident, polar and antipodal pairs, where rounding can push the haversine term out of
    // range.
    void extremesStayNumbers_data() {
        QTest::addColumn<GeoPoint>("from");
        QTest::addColumn<GeoPoint>("to");
        QTest::addColumn<double>("expected");
        // π·R, the largest possible great-circle distance.
        const double halfCircumference = std::numbers::pi * earthMeanRadiusMetres;
        QTest::newRow("identical point") << user << user << 0.0;
        // At the pole longitude is meaningless, so different longitudes must still give zero.
        QTest::newRow("identical pole") << GeoPoint{90, 0} << GeoPoint{90, 120} << 0.0;
        QTest::newRow("antipodes on the equator")
            << GeoPoint{0, 0} << GeoPoint{0, 180} << halfCircumference;
        QTest::newRow("antipodes of Bucharest")
            << user << GeoPoint{-44.4268, 26.1025 - 180} << halfCircumference;
        QTest::newRow("pole to pole") << GeoPoint{90, 0} << GeoPoint{-90, 0} << halfCircumference;
        QTest::newRow("nearly antipodal")
            << GeoPoint{1e-12, 0} << GeoPoint{-1e-12, 180 - 1e-12} << halfCircumference;
        // Rounding puts the haversine term of this pair just above 1.
        QTest::newRow("antipodes whose haversine rounds past 1")
            << GeoPoint{-4.9545, 87.3953} << GeoPoint{4.9545, 87.3953 - 180} << halfCircumference;
        // -180.5° and 179.5° are the same meridian, so longitudes that differ by 360° must give
        // zero.
        QTest::newRow("longitude written past 180")
            << GeoPoint{0, 179.5} << GeoPoint{0, 179.5 - 360} << 0.0;
    }
    void extremesStayNumbers() {
        QFETCH(GeoPoint, from);
        QFETCH(GeoPoint, to);
        QFETCH(double, expected);
        const double there = greatCircleDistance(from, to);
        // asin of a term even slightly above 1 yields NaN, so the distance must stay a number at
        // the antipodes.
        QVERIFY(!std::isnan(there));
        // Half the circumference is reached to within a metre: asin loses digits next to 1.
        const double tolerance = expected > 0 ? 1.0 : 1e-3;
        QVERIFY2(std::abs(there - expected) < tolerance,
                 qPrintable(QString::number(there, 'f', 6)));
    }

    // Benefits sort by the distance of their first location only; ties keep reply order, and
    // unplaced benefits go last in reply order.
    void ordersNearestFirstByFirstLocation_data() {
        QTest::addColumn<QList<Benefit>>("reply");
        QTest::addColumn<QList<qint64>>("order");
        // Location{} has no coordinates at all, so benefit 3 is unplaced.
        QTest::newRow("2 km, 500 m, no coordinates")
            << QList<Benefit>{benefit(1, {north(2000)}), benefit(2, {north(500)}),
                              benefit(3, {Location{}})}
            << QList<qint64>{2, 1, 3};
        // The sort is stable: the 300 m benefits 2 and 4 come first in reply order, then the 900 m
        // benefits 1, 3 and 5.
        QTest::newRow("equal distances keep the reply order")
            << QList<Benefit>{benefit(1, {north(900)}), benefit(2, {north(300)}),
                              benefit(3, {north(900)}), benefit(4, {north(300)}),
                              benefit(5, {north(900)})}
            << QList<qint64>{2, 4, 1, 3, 5};
        // Benefit 1 sorts by its 5000 m first address, even though its second address is 10 m
        // away.
        QTest::newRow("only the first address counts")
            << QList<Benefit>{benefit(1, {north(5000), north(10)}),
                              benefit(2, {north(1000), north(90000)})}
            << QList<qint64>{2, 1};
        // Benefit 2 at the user's antipode, about half the circumference away, still precedes
        // every unplaced one. Those are 1 (no list), 3 (no latitude), 4 (empty list) and 6 (no
        // longitude), kept in reply order.
        QTest::newRow("unplaced go last in reply order, however far the others")
            << QList<Benefit>{withoutLocations(1),
                              benefit(2, {at(-44.4268, -153.8975)}),
                              benefit(3, {at(std::nullopt, 26.1)}),
                              benefit(4, {}),
                              benefit(5, {north(100)}),
                              benefit(6, {at(44.4, std::nullopt)})}
            << QList<qint64>{5, 2, 1, 3, 4, 6};
        // Benefit 1 with both coordinates missing must not be measured as if it stood at 0°, 0°;
        // it goes after benefit 2, which is thousands of kilometres away.
        QTest::newRow("a missing coordinate is not the 0/0 point")
            << QList<Benefit>{benefit(1, {at(std::nullopt, std::nullopt)}),
                              benefit(2, {at(0.1, 0.1)})}
            << QList<qint64>{2, 1};
        QTest::newRow("already in order")
            << QList<Benefit>{benefit(1, {north(1)}), benefit(2, {north(2)}), withoutLocations(3)}
            << QList<qint64>{1, 2, 3};
        // An empty list stays empty without error.
        QTest::newRow("empty") << QList<Benefit>{} << QList<qint64>{};
    }
    // Besides the order, checks what the sort writes: a distance on exactly the placed first
    // locations, equal to the direct computation, non-decreasing, and with placed benefits never
    // after unplaced ones.
    void ordersNearestFirstByFirstLocation() {
        QFETCH(QList<Benefit>, reply);
        QFETCH(QList<qint64>, order);
        QList<Benefit> benefits = reply;
        sortBenefitsByDistance(benefits, user);
        QCOMPARE(ids(benefits), order);
        double previous = 0;
        bool seenUnplaced = false;
        for (const auto &b : benefits) {
            const auto point = firstLocationPoint(b);
            // The distance is read from the first location only, matching firstLocationPoint.
            const std::optional<double> distance = b.locations && !b.locations->isEmpty()
                                                       ? b.locations->first().distance
                                                       : std::nullopt;
            // A distance is present exactly when a usable first point exists, so unplaced benefits
            // carry none.
            QCOMPARE(distance.has_value(), point.has_value());
            if (!point) {
                seenUnplaced = true;
                continue;
            }
            QVERIFY(!seenUnplaced);
            // Exact equality: the stored value is the same computation from the same user point.
            QCOMPARE(*distance, greatCircleDistance(user, *point));
            // previous starts at 0 because distances are never negative.
            QVERIFY(*distance >= previous);
            previous = *distance;
            if (b.locations->size() > 1) // the second address is never measured
                QCOMPARE(b.locations->at(1).distance, std::nullopt);
        }
    }

    // The stored distances are in metres: north(500) and north(2000) come back within 1 cm.
    void writesDistancesInMetres() {
        QList<Benefit> benefits{benefit(1, {north(2000)}), benefit(2, {north(500)})};
        sortBenefitsByDistance(benefits, user);
        QVERIFY(std::abs(*benefits[0].locations->at(0).distance - 500) < 0.01);
        QVERIFY(std::abs(*benefits[1].locations->at(0).distance - 2000) < 0.01);
    }

    // A second sort from another position must rewrite every distance, not reuse the first sort's
    // values.
    void reorderingFromANewPositionReplacesEveryDistance() {
        QList<Benefit> benefits{benefit(1, {north(2000)}), benefit(2, {north(500)}),
                                benefit(3, {north(1000)})};
        sortBenefitsByDistance(benefits, user);
        QCOMPARE(ids(benefits), (QList<qint64>{2, 3, 1}));
        // The user walks 2 km north: the first benefit is now where they stand.
        const GeoPoint moved = *firstLocationPoint(benefits[2]);
        sortBenefitsByDistance(benefits, moved);
        // From the benefit's own point, benefit 1 is at 0 m, benefit 3 at 1000 m and benefit 2 at
        // 1500 m.
        QCOMPARE(ids(benefits), (QList<qint64>{1, 3, 2}));
        QCOMPARE(*benefits[0].locations->at(0).distance, 0.0);
        // 2000 m − 500 m = 1500 m between the two points on the same meridian.
        QVERIFY(std::abs(*benefits[2].locations->at(0).distance - 1500) < 0.01);
    }

    // A benefit whose coordinates become incomplete must lose its earlier distance and move after
    // the placed ones.
    void lostCoordinatesClearAnEarlierDistance() {
        QList<Benefit> benefits{benefit(1, {north(2000)}), benefit(2, {north(500)})};
        sortBenefitsByDistance(benefits, user);
        (*benefits[0].locations)[0].coordinates->lat.reset();
        // The first sort gave ids {2, 1}, so benefits[0] is id 2. Without its latitude it becomes
        // unplaced and goes last.
        sortBenefitsByDistance(benefits, user);
        QCOMPARE(ids(benefits), (QList<qint64>{1, 2}));
        // The old 500 m value is cleared, not kept from the earlier sort.
        QCOMPARE(benefits[1].locations->at(0).distance, std::nullopt);
        QVERIFY(benefits[0].locations->at(0).distance.has_value());
    }
};

// No application object is needed: the tests only compute and sort.
QTEST_APPLESS_MAIN(DistanceTest)
#include "tst_distance.moc"
