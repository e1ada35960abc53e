// The desktop build's command line: options, the environment fallback, help and refusals.
#include "shell/CommandLine.h"

#include <QtTest>

class CommandLineTest final : public QObject {
    Q_OBJECT

private slots:
    void options() {
        QString error;
        QString help;
        const auto line = CommandLine::parse({u"app"_qs, u"--config"_qs, u"/etc/x.json"_qs,
                                              u"--camera-image"_qs, u"qr.png"_qs,
                                              u"--appearance"_qs, u"DARK"_qs},
                                             &error, &help);
        QVERIFY(error.isEmpty());
        QVERIFY(help.isEmpty());
        QCOMPARE(line.configFile, u"/etc/x.json"_qs);
        QCOMPARE(line.cameraImage, u"qr.png"_qs);
        QCOMPARE(line.appearance, kit::InterfaceStyle::Dark);
    }

    void configFromTheEnvironmentWhenNotGiven() {
        qputenv("ORVANE_CONFIG", "/srv/client-config.json");
        QString error;
        QCOMPARE(CommandLine::parse({u"app"_qs}, &error, nullptr).configFile,
                 u"/srv/client-config.json"_qs);
        QCOMPARE(CommandLine::parse({u"app"_qs, u"--config"_qs, u"mine.json"_qs}, &error, nullptr)
                     .configFile,
                 u"mine.json"_qs);
        qunsetenv("ORVANE_CONFIG");
    }

    void refusals_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("unknown option") << QStringList{u"app"_qs, u"--no-such"_qs};
        QTest::newRow("bad appearance") << QStringList{u"app"_qs, u"--appearance"_qs, u"blue"_qs};
        QTest::newRow("stray argument") << QStringList{u"app"_qs, u"file.json"_qs};
        QTest::newRow("missing value") << QStringList{u"app"_qs, u"--config"_qs};
    }

    void refusals() {
        QFETCH(QStringList, arguments);
        QString error;
        CommandLine::parse(arguments, &error, nullptr);
        QVERIFY(!error.isEmpty());
    }

    void helpListsEveryOption() {
        QString help;
        CommandLine::parse({u"app"_qs, u"--help"_qs}, nullptr, &help);
        for (const char *option : {"--config", "--camera-image", "--camera-video", "--appearance"})
            QVERIFY2(help.contains(QLatin1String(option)), option);
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
