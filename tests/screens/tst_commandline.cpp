// The desktop build's command line: options, the environment fallback, help and refusals.
#include "shell/CommandLine.h"

#include <QtTest>

#include <cstring>
#include <vector>

// Each slot builds its own argument list, with the program name as the first element, and checks
// the parsed CommandLine, the overwritten argument memory or the early help and version text.
class CommandLineTest final : public QObject {
    Q_OBJECT

private slots:
    // A full set of valid options leaves both the error and the help text empty. Option values are
    // matched without regard to case: "DARK" gives InterfaceStyle::Dark and "SL" gives Slovenian.
    void options() {
        QString error;
        QString help;
        // "app" stands for the program name and is never read as an option or as a bare argument.
        const auto line = CommandLine::parse(
            {u"app"_qs, u"--config"_qs, u"/etc/x.json"_qs, u"--camera-image"_qs, u"qr.png"_qs,
             u"--appearance"_qs, u"DARK"_qs, u"--lang"_qs, u"SL"_qs},
            &error, &help);
        QVERIFY(error.isEmpty());
        QVERIFY(help.isEmpty());
        QCOMPARE(line.configFile, u"/etc/x.json"_qs);
        QCOMPARE(line.cameraImage, u"qr.png"_qs);
        QCOMPARE(line.appearance, kit::InterfaceStyle::Dark);
        QCOMPARE(line.language, std::optional(InterfaceLanguage::Slovenian));
        // The help pointer may be null when the caller needs no help text; a lower-case "en"
        // parses as English.
        QCOMPARE(CommandLine::parse({u"app"_qs, u"--lang"_qs, u"en"_qs}, &error, nullptr).language,
                 std::optional(InterfaceLanguage::English));
        // Without --lang the run follows Settings or the desktop.
        QCOMPARE(CommandLine::parse({u"app"_qs}, &error, nullptr).language, std::nullopt);
    }

    // parse takes the configuration file from ORVANE_CONFIG only when no --config is given. An
    // explicit --config always wins over the variable.
    void configFromTheEnvironmentWhenNotGiven() {
        // This sets the variable for the whole process, so parse sees it without any further
        // setup.
        qputenv("ORVANE_CONFIG", "/srv/client-config.json");
        QString error;
        QCOMPARE(CommandLine::parse({u"app"_qs}, &error, nullptr).configFile,
                 u"/srv/client-config.json"_qs);
        QCOMPARE(CommandLine::parse({u"app"_qs, u"--config"_qs, u"mine.json"_qs}, &error, nullptr)
                     .configFile,
                 u"mine.json"_qs);
        // The variable is removed so that later slots, which call parse without --config, get no
        // file from the environment.
        qunsetenv("ORVANE_CONFIG");
    }

    // Each row breaks a different rule. A language must be one of the offered short codes, so
    // neither "de" nor a full locale string passes. Only one link may be given, whether both links
    // are bare or one of them follows --open-link.
    void refusals_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("unknown option") << QStringList{u"app"_qs, u"--no-such"_qs};
        QTest::newRow("bad appearance") << QStringList{u"app"_qs, u"--appearance"_qs, u"blue"_qs};
        QTest::newRow("language not offered") << QStringList{u"app"_qs, u"--lang"_qs, u"de"_qs};
        QTest::newRow("language as a locale")
            << QStringList{u"app"_qs, u"--lang"_qs, u"sl_SI.UTF-8"_qs};
        QTest::newRow("stray argument") << QStringList{u"app"_qs, u"file.json"_qs};
        QTest::newRow("missing value") << QStringList{u"app"_qs, u"--config"_qs};
        QTest::newRow("two bare links")
            << QStringList{u"app"_qs, u"https://a.example/x"_qs, u"https://a.example/y"_qs};
        QTest::newRow("bare link and --open-link") << QStringList{
            u"app"_qs, u"--open-link"_qs, u"https://a.example/x"_qs, u"https://a.example/y"_qs};
    }

    // Only the presence of an error is checked here, not its wording; the returned CommandLine is
    // discarded.
    void refusals() {
        QFETCH(QStringList, arguments);
        QString error;
        CommandLine::parse(arguments, &error, nullptr);
        QVERIFY(!error.isEmpty());
    }

    // A reset link's key is in its query: an argument refused for any reason is named without
    // its query, in a way that still shows which argument is wrong.
    void refusalsNeverShowALinksKey_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("named"); // what the message shows of the wrong argument
        // The key is a marker that is searched for in the error text and must never appear there.
        const QString key = u"Xq7rT2mZp9LkW3vB"_qs;
        const QString link = u"https://links.example/reset?key="_qs + key;
        QTest::newRow("leading space") << QStringList{u"app"_qs, u' ' + link} << u" https://"_qs;
        // Without a scheme the argument is named by its host and path, which stop where the query
        // begins.
        QTest::newRow("no scheme") << QStringList{u"app"_qs, u"links.example/reset?key="_qs + key}
                                   << u"links.example/reset"_qs;
        // The link itself is accepted here, so the stray word "now" is the argument the error
        // names.
        QTest::newRow("followed by another word")
            << QStringList{u"app"_qs, link, u"now"_qs} << u"now"_qs;
        QTest::newRow("two links")
            << QStringList{u"app"_qs, u"https://links.example/other?key=a"_qs, link}
            << u"links.example/reset"_qs;
        QTest::newRow("bare link after --open-link")
            << QStringList{u"app"_qs, u"--open-link"_qs, u"https://links.example/x"_qs, link}
            << u"links.example/reset"_qs;
        // When the value after --open-link is refused, the message names the option instead of the
        // value.
        QTest::newRow("--open-link with a leading space")
            << QStringList{u"app"_qs, u"--open-link"_qs, u' ' + link} << u"--open-link"_qs;
        QTest::newRow("--open-link= without scheme")
            << QStringList{u"app"_qs, u"--open-link=links.example/reset?key="_qs + key}
            << u"links.example/reset"_qs;
        // A fragment is cut off just as a query is, so the key after '#' stays hidden.
        QTest::newRow("fragment") << QStringList{u"app"_qs, u"links.example/reset#key="_qs + key}
                                  << u"links.example/reset"_qs;
        // A link given as the value of another option is still shown without its query.
        QTest::newRow("as another option's value")
            << QStringList{u"app"_qs, u"--appearance"_qs, link} << u"links.example/reset"_qs;
        QTest::newRow("as a position")
            << QStringList{u"app"_qs, u"--position"_qs, link} << u"links.example/reset"_qs;
        QTest::newRow("after a single dash")
            << QStringList{u"app"_qs, u"-"_qs + link} << u"links.example/reset"_qs;
        // A misspelt option is named without its leading dashes and without its "=value" part.
        QTest::newRow("misspelt option")
            << QStringList{u"app"_qs, u"--open-lnk="_qs + link} << u"open-lnk"_qs;
    }

    void refusalsNeverShowALinksKey() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, named);
        QString error;
        CommandLine::parse(arguments, &error, nullptr);
        QVERIFY2(!error.isEmpty(), "refused");
        // The search ignores case, so an upper- or lower-cased copy of the key also fails.
        QVERIFY2(!error.contains(u"Xq7rT2mZp9LkW3vB"_qs, Qt::CaseInsensitive), qPrintable(error));
        // Nor spelt out one character at a time, as a parser lists unknown short options.
        QVERIFY2(!error.contains(u"X, q, 7"_qs, Qt::CaseInsensitive), qPrintable(error));
        // Hiding the key must not hide the argument itself: the expected fragment from the data
        // row must be in the message.
        QVERIFY2(error.contains(named), qPrintable(error));
    }

    // A desktop entry's %u arrives as one bare argument, exactly as given.
    void linkToOpen_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("link");
        // The percent escape and the second query item check that openLink keeps the link exactly
        // as given, with %2B left undecoded.
        const QString link = u"https://links.example/reset?key=a%2Bb&x=1"_qs;
        QTest::newRow("option") << QStringList{u"app"_qs, u"--open-link"_qs, link} << link;
        QTest::newRow("bare") << QStringList{u"app"_qs, link} << link;
        QTest::newRow("bare after options")
            << QStringList{u"app"_qs, u"--appearance"_qs, u"dark"_qs, link} << link;
        // With no link the field is a null QString, which compares equal to the empty link.
        QTest::newRow("none") << QStringList{u"app"_qs} << QString();
    }

    void linkToOpen() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, link);
        QString error;
        QCOMPARE(CommandLine::parse(arguments, &error, nullptr).openLink, link);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // The process list reads the arguments from the process's own memory: once the link is
    // taken, its query values are overwritten there, in place and at the same length.
    void linkKeyIsOverwrittenInTheArgumentMemory_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("afterwards");
        // Every character of every query value and of the fragment becomes '*', while names and
        // separators stay. "key=a%2Bb" becomes "key=*****", "lang=sl" becomes "lang=**" and "#k2"
        // becomes "#**".
        const QString link = u"https://links.example/reset?key=a%2Bb&lang=sl#k2"_qs;
        const QString hidden = u"https://links.example/reset?key=*****&lang=**#**"_qs;
        QTest::newRow("option") << QStringList{u"app"_qs, u"--open-link"_qs, link}
                                << QStringList{u"app"_qs, u"--open-link"_qs, hidden};
        QTest::newRow("option with =") << QStringList{u"app"_qs, u"--open-link="_qs + link}
                                       << QStringList{u"app"_qs, u"--open-link="_qs + hidden};
        // The --config value also contains '?', but only the link's argument is changed.
        QTest::newRow("bare, other arguments untouched")
            << QStringList{u"app"_qs, u"--config"_qs, u"c.json?x=1"_qs, link}
            << QStringList{u"app"_qs, u"--config"_qs, u"c.json?x=1"_qs, hidden};
        // A query without '=' is treated as one whole value: "a%2Bb" becomes "*****".
        QTest::newRow("a key without a name")
            << QStringList{u"app"_qs, u"https://links.example/reset?a%2Bb"_qs}
            << QStringList{u"app"_qs, u"https://links.example/reset?*****"_qs};
        QTest::newRow("no link") << QStringList{u"app"_qs, u"--appearance"_qs, u"dark"_qs}
                                 << QStringList{u"app"_qs, u"--appearance"_qs, u"dark"_qs};
    }

    void linkKeyIsOverwrittenInTheArgumentMemory() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, afterwards);
        // Laid out as the kernel hands them over: one block, each argument ending in a zero.
        QByteArray memory;
        // Each argument is stored as local 8-bit bytes followed by its terminating zero, all in
        // one contiguous buffer.
        for (const QString &argument : arguments)
            memory += argument.toLocal8Bit() + '\0';
        std::vector<char *> argv;
        // strlen finds each terminator and +1 steps past it. For "app\0--open-link\0…" the
        // pointers start at offsets 0 and 4 and so on.
        for (qsizetype at = 0; at < memory.size(); at += qsizetype(std::strlen(&memory[at])) + 1)
            argv.push_back(&memory[at]);
        // The size is kept so the overwrite can be shown to leave the block at its original
        // length.
        const qsizetype size = memory.size();

        QString error;
        const CommandLine line = CommandLine::parse(arguments, &error, nullptr);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The parsed link tells overwriteLinkQuery which argument to rewrite; the raw argv
        // pointers are where the rewriting happens.
        CommandLine::overwriteLinkQuery(int(argv.size()), argv.data(), line.openLink);

        QCOMPARE(memory.size(), size);
        QStringList seen;
        // The block is read back through the original pointers, so a moved or missing terminator
        // would change the strings that are seen.
        for (char *argument : argv)
            seen << QString::fromLocal8Bit(argument);
        QCOMPARE(seen, afterwards);
    }

    void helpListsEveryOption() {
        QString help;
        // Passing --help fills the help text; the error pointer can be null here.
        CommandLine::parse({u"app"_qs, u"--help"_qs}, nullptr, &help);
        for (const char *option : {"--config", "--camera-image", "--camera-video", "--appearance",
                                   "--lang", "--open-link", "%u"})
            QVERIFY2(help.contains(QLatin1String(option)), option);
    }

    // Answered before any application object exists (so without a display), whatever GUI
    // options come with them.
    void helpAndVersionBeforeTheApplicationStarts_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected"); // empty: no answer, the application starts
        // Qt GUI options such as "-platform xcb" placed before --help do not stop the answer.
        QTest::newRow("help after GUI options")
            << QStringList{u"/usr/bin/orvane-quil"_qs, u"-platform"_qs, u"xcb"_qs, u"--help"_qs}
            << u"--camera-image"_qs;
        QTest::newRow("short help") << QStringList{u"orvane-quil"_qs, u"-h"_qs} << u"--config"_qs;
        // The version answer is expected to contain the program name followed by a space.
        QTest::newRow("version") << QStringList{u"orvane-quil"_qs, u"--version"_qs}
                                 << u"orvane-quil "_qs;
        QTest::newRow("neither") << QStringList{u"orvane-quil"_qs, u"--appearance"_qs, u"dark"_qs}
                                 << QString();
        // After "--" nothing more is read as an option, so "--help" gets no answer and the
        // application would start.
        QTest::newRow("after the end of options")
            << QStringList{u"orvane-quil"_qs, u"--"_qs, u"--help"_qs} << QString();
    }

    void helpAndVersionBeforeTheApplicationStarts() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        // Only the argument list is passed in, which lets the answer be produced before any
        // application object exists.
        const QString answer = CommandLine::helpOrVersionText(arguments);
        if (expected.isEmpty())
            QVERIFY(answer.isEmpty());
        else
            QVERIFY2(answer.contains(expected), qPrintable(answer));
    }
};

// Only a QCoreApplication is created here, so parse and helpOrVersionText run without any display.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
