// The position options of the desktop command line: a fixed position or a replayed NMEA file,
// their checks, and --help.
#include "shell/CommandLine.h"

#include <QtTest>

class PositionOptionsTest final : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the arguments after the program name and whether they are accepted. A NaN
    // latitude means no fixed position is expected and an empty nmea means no replay file;
    // rejected rows carry the same NaN and empty values, which parse() never reads because it
    // returns once the error is checked.
    void parse_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<QString>("nmea");
        QTest::newRow("none") << QStringList{} << true << qQNaN() << qQNaN() << QString();
        // The two-argument form: the option, then its value as a separate argument.
        QTest::newRow("fixed") << QStringList{u"--position"_qs, u"44.4268,26.1025"_qs} << true
                               << 44.4268 << 26.1025 << QString();
        // The single-argument form with "=", a negative latitude and a space after the comma, all
        // accepted.
        QTest::newRow("fixed with spaces and signs")
            << QStringList{u"--position=-33.8688, 151.2093"_qs} << true << -33.8688 << 151.2093
            << QString();
        // The bounds are inclusive: -90 and 180 pass, while 90.5 and 180.01 in the next rows fail.
        QTest::newRow("the limits")
            << QStringList{u"--position"_qs, u"-90,180"_qs} << true << -90.0 << 180.0 << QString();
        QTest::newRow("replayed") << QStringList{u"--position-nmea"_qs, u"walk.nmea"_qs} << true
                                  << qQNaN() << qQNaN() << u"walk.nmea"_qs;
        QTest::newRow("latitude past the pole") << QStringList{u"--position"_qs, u"90.5,0"_qs}
                                                << false << qQNaN() << qQNaN() << QString();
        QTest::newRow("longitude past 180") << QStringList{u"--position"_qs, u"0,180.01"_qs}
                                            << false << qQNaN() << qQNaN() << QString();
        // A locale-style value with decimal commas and a semicolon is rejected.
        QTest::newRow("a decimal comma") << QStringList{u"--position"_qs, u"44,4268;26,1025"_qs}
                                         << false << qQNaN() << qQNaN() << QString();
        QTest::newRow("one number") << QStringList{u"--position"_qs, u"44.4"_qs} << false << qQNaN()
                                    << qQNaN() << QString();
        QTest::newRow("not numbers") << QStringList{u"--position"_qs, u"north,east"_qs} << false
                                     << qQNaN() << qQNaN() << QString();
        // "nan" is rejected even though it is a spelling that double parsing can accept.
        QTest::newRow("not a number") << QStringList{u"--position"_qs, u"nan,0"_qs} << false
                                      << qQNaN() << qQNaN() << QString();
        // A fixed position and a replay file together are rejected, even when each alone is valid.
        QTest::newRow("both at once")
            << QStringList{u"--position"_qs, u"1,2"_qs, u"--position-nmea"_qs, u"walk.nmea"_qs}
            << false << qQNaN() << qQNaN() << QString();
    }
    void parse() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, accepted);
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(QString, nmea);
        QString error;
        // The program name is put first because parse reads a full command line. Passing nullptr
        // for the help text means none is wanted, and a non-empty error is the only sign of
        // rejection.
        const auto line = CommandLine::parse(QStringList{u"app"_qs} + arguments, &error, nullptr);
        QCOMPARE(error.isEmpty(), accepted);
        if (!accepted)
            return;
        // The expected latitude being NaN stands for "no position", so has_value must match its
        // opposite.
        QCOMPARE(line.position.has_value(), !qIsNaN(latitude));
        if (line.position) {
            QCOMPARE(line.position->latitude, latitude);
            QCOMPARE(line.position->longitude, longitude);
        }
        QCOMPARE(line.positionNmea, nmea);
    }

    void helpNamesBothOptions() {
        QString help;
        // Here the error pointer is null and only the help text is asked for.
        CommandLine::parse({u"app"_qs, u"--help"_qs}, nullptr, &help);
        QVERIFY(help.contains(u"--position <LAT,LON>"_qs));
        QVERIFY(help.contains(u"--position-nmea <FILE>"_qs));
    }
};

QTEST_GUILESS_MAIN(PositionOptionsTest)
#include "tst_positionoptions.moc"
