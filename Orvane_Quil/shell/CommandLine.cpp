/*
 * Turns the process arguments into a CommandLine value. The three-argument parse checks them in a
 * fixed order and stops at the first problem, reporting it or the help or version text through the
 * optional out strings and returning the result as filled so far; parse(app) prints either and
 * exits. helpOrVersionText and answerHelpOrVersion answer help and version from a plain argument
 * list, without an application object. overwriteLinkQuery masks, in place, the query values and
 * fragment of a link among the raw argv strings.
 */
#include "CommandLine.h"

#include "api/AppVersion.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QProcessEnvironment>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace {

// One instance serves both the registration in addAll and every isSet and value lookup in parse,
// which match options by these objects' names.
struct Options {
    QCommandLineOption config{QStringLiteral("config"),
                              QStringLiteral("Read the service configuration from FILE, over the "
                                             "built-in one and those in /etc/xdg/orvane-quil "
                                             "and ~/.config/orvane-quil (also ORVANE_CONFIG)."),
                              QStringLiteral("FILE")};
    QCommandLineOption cameraImage{QStringLiteral("camera-image"),
                                   QStringLiteral("Show this picture as the camera (e.g. a "
                                                  "visitor QR code)."),
                                   QStringLiteral("FILE")};
    QCommandLineOption cameraVideo{QStringLiteral("camera-video"),
                                   QStringLiteral("Play this video file as the camera."),
                                   QStringLiteral("FILE")};
    QCommandLineOption appearance{QStringLiteral("appearance"),
                                  QStringLiteral("Start in light or dark appearance."),
                                  QStringLiteral("light|dark")};
    QCommandLineOption language{QStringLiteral("lang"),
                                QStringLiteral("Show the interface in this language for this run "
                                               "(sl: Slovenian, en: English) instead of the one "
                                               "chosen in Settings or the system's."),
                                QStringLiteral("sl|en")};
    QCommandLineOption position{QStringLiteral("position"),
                                QStringLiteral("Use this fixed position, in degrees (e.g. "
                                               "44.4268,26.1025); the app may use it without "
                                               "asking."),
                                QStringLiteral("LAT,LON")};
    QCommandLineOption positionNmea{QStringLiteral("position-nmea"),
                                    QStringLiteral("Replay the NMEA sentences of FILE as the "
                                                   "position; the app may use it without asking."),
                                    QStringLiteral("FILE")};
    QCommandLineOption openLink{QStringLiteral("open-link"),
                                QStringLiteral("Open this link (e.g. a password-reset link) in the "
                                               "running app, or in this one when none runs. A "
                                               "bare URL argument does the same, so a desktop "
                                               "entry can pass %u."),
                                QStringLiteral("URL")};
};

// "LAT,LON" in degrees, with a point as the decimal separator whatever the locale.
std::optional<kit::LocationCoordinate2D> parsePosition(const QString &text) {
    // There must be exactly one comma, so "1,2,3" or a bare "44.4" gives no position.
    const QStringList parts = text.split(u',');
    if (parts.size() != 2)
        return std::nullopt;
    bool latOk = false;
    bool lonOk = false;
    // The C locale reads a point as the decimal separator whatever the system locale is, and
    // trimming lets "44.4268, 26.1025" through.
    const double lat = QLocale::c().toDouble(parts[0].trimmed(), &latOk);
    const double lon = QLocale::c().toDouble(parts[1].trimmed(), &lonOk);
    // Out-of-range or non-finite values are refused, so "91,0" or "0,181" gives no position.
    if (!latOk || !lonOk || !std::isfinite(lat) || !std::isfinite(lon) || lat < -90 || lat > 90 ||
        lon < -180 || lon > 180)
        return std::nullopt;
    return kit::LocationCoordinate2D{lat, lon};
}

// An argument as an error message may show it: quoted (a stray space shows), and cut before its
// query or fragment, where a link carries its reset key.
QString shown(const QString &argument) {
    qsizetype cut = argument.size();
    for (const QChar mark : {u'?', u'#'})
        if (const qsizetype at = argument.indexOf(mark); at >= 0)
            cut = std::min(cut, at);
    return u'\'' + argument.first(cut) + (cut < argument.size() ? u"…"_qs : QString()) + u'\'';
}

// Something the app can open as a link: a whole URL with a scheme, exactly as given (a pasted
// space or a missing "https://" is a mistake to report, not a link that silently fails).
bool isLink(const QString &text) {
    // StrictMode rejects text with a space, and "example.com" parses but has no scheme, so neither
    // is a link.
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty();
}

void addAll(QCommandLineParser &parser, const Options &o) {
    parser.setApplicationDescription(
        QStringLiteral("Orvane Quil — benefits for employees and visitors."));
    parser.addOptions({o.config, o.cameraImage, o.cameraVideo, o.appearance, o.language, o.position,
                       o.positionNmea, o.openLink});
    // This is declared for the help text only; how many bare arguments are allowed is checked in
    // parse.
    parser.addPositionalArgument(QStringLiteral("URL"),
                                 QStringLiteral("A link to open, as with --open-link."),
                                 QStringLiteral("[URL]"));
}

} // namespace

CommandLine CommandLine::parse(const QStringList &arguments, QString *error, QString *helpText) {
    QCommandLineParser parser;
    const Options o;
    addAll(parser, o);
    const auto help = parser.addHelpOption();
    const auto version = parser.addVersionOption();
    // "-word" is one option named "word", never the letters w, o, r, d: spelt out letter by
    // letter, a pasted link's key would reach the error message.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    CommandLine result;
    // Parsing fails on an unknown option or an option missing its value, and the result then stays
    // as default-constructed.
    if (!parser.parse(arguments)) {
        // The parser names an unknown option as it was written, which may be a whole link.
        const QStringList unknown = parser.unknownOptionNames();
        if (error)
            *error = unknown.isEmpty() ? parser.errorText()
                                       : u"unknown option " + shown(unknown.constFirst());
        return result;
    }
    // Help wins when both are given, and either way no other option is read.
    if (parser.isSet(help) || parser.isSet(version)) {
        if (helpText)
            *helpText = parser.isSet(help) ? parser.helpText() : appVersionText();
        return result;
    }
    // This is checked before the bare arguments, so a malformed --open-link is the error reported
    // even when stray arguments follow.
    if (parser.isSet(o.openLink) && !isLink(parser.value(o.openLink))) {
        if (error)
            *error = u"--open-link takes a link such as https://…, not " +
                     shown(parser.value(o.openLink));
        return result;
    }
    // One bare argument is a link, as a desktop entry's %u hands it over; anything else bare
    // is a mistake worth reporting rather than a link that silently fails.
    const QStringList bare = parser.positionalArguments();
    const bool bareIsLink = !bare.isEmpty() && !parser.isSet(o.openLink) && isLink(bare[0]);
    if (bare.size() > (bareIsLink ? 1 : 0)) {
        if (error)
            *error = u"unexpected argument " + shown(bare[bareIsLink ? 1 : 0]) +
                     u" (a link to open is one argument, starting with https://)";
        return result;
    }
    // This is empty when neither a bare link nor --open-link was given.
    result.openLink = bareIsLink ? bare.constFirst() : parser.value(o.openLink);
    result.configFile = parser.value(o.config);
    // --config takes precedence, and ORVANE_CONFIG is read only when --config is absent or empty.
    if (result.configFile.isEmpty())
        result.configFile =
            QProcessEnvironment::systemEnvironment().value(QStringLiteral("ORVANE_CONFIG"));
    result.cameraImage = parser.value(o.cameraImage);
    result.cameraVideo = parser.value(o.cameraVideo);
    // This is checked after the link, config and camera fields are filled, so the result returned
    // with this error still has them set.
    if (parser.isSet(o.position) && parser.isSet(o.positionNmea)) {
        if (error)
            *error = QStringLiteral("give --position or --position-nmea, not both");
        return result;
    }
    if (parser.isSet(o.position)) {
        result.position = parsePosition(parser.value(o.position));
        if (!result.position) {
            if (error)
                *error = u"--position takes LAT,LON in degrees (e.g. 44.4268,26.1025), not " +
                         shown(parser.value(o.position));
            return result;
        }
    }
    result.positionNmea = parser.value(o.positionNmea);
    if (parser.isSet(o.language)) {
        // The value is trimmed and case-insensitive, so " EN " chooses English.
        const QString code = parser.value(o.language).trimmed().toLower();
        if (code == u"sl")
            result.language = InterfaceLanguage::Slovenian;
        else if (code == u"en")
            result.language = InterfaceLanguage::English;
        else {
            if (error)
                *error = u"--lang takes sl or en, not " + shown(parser.value(o.language));
            return result;
        }
    }
    // An unknown appearance records the error, but as the last step it leaves the rest of the
    // result filled; appearance then keeps its default.
    const QString style = parser.value(o.appearance).toLower();
    if (style == u"dark")
        result.appearance = kit::InterfaceStyle::Dark;
    else if (style == u"light")
        result.appearance = kit::InterfaceStyle::Light;
    else if (!style.isEmpty() && error)
        *error = u"--appearance takes light or dark, not " + shown(parser.value(o.appearance));
    return result;
}

CommandLine CommandLine::parse(const QCoreApplication &app) {
    QString error;
    QString helpText;
    CommandLine result = parse(app.arguments(), &error, &helpText);
    // Help or version text goes to stdout with exit code 0 and an error goes to stderr with exit
    // code 2; neither case returns from here.
    if (!helpText.isEmpty()) {
        std::fputs(qPrintable(helpText), stdout);
        std::fputs("\n", stdout);
        std::exit(0);
    }
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        std::exit(2);
    }
    return result;
}

QString CommandLine::helpOrVersionText(const QStringList &arguments) {
    const QString program = arguments.isEmpty() ? QString() : arguments.constFirst();
    // The first help or version argument decides, and "--" ends the scan because what follows is
    // positional. Each answer comes from re-parsing a minimal list, so other arguments cannot make
    // it fail: ["app", "--lang", "xx", "-h"] gives the help text.
    for (const QString &argument : arguments.mid(1)) {
        if (argument == u"--")
            break;
        QString answer;
        if (argument == u"--help" || argument == u"-h" || argument == u"-?" ||
            argument == u"--help-all")
            parse({program, QStringLiteral("--help")}, nullptr, &answer);
        else if (argument == u"--version" || argument == u"-v")
            parse({program, QStringLiteral("--version")}, nullptr, &answer);
        // Without an application object the parser cannot name the program itself.
        answer.replace(u"<executable_name>"_qs, QFileInfo(program).fileName());
        if (!answer.isEmpty())
            return answer;
    }
    return {};
}

void CommandLine::answerHelpOrVersion(const QStringList &arguments) {
    const QString text = helpOrVersionText(arguments);
    // With nothing to answer, the process keeps running and goes on to the full parse.
    if (text.isEmpty())
        return;
    std::fputs(qPrintable(text), stdout);
    std::fputs("\n", stdout);
    std::exit(0);
}

void CommandLine::overwriteLinkQuery(int argc, char *const *argv, const QString &link) {
    // The link is converted to local 8-bit so it can be matched byte for byte against argv; a link
    // without '?' or '#' has nothing to mask.
    const QByteArray native = link.toLocal8Bit();
    const auto found =
        std::find_if(native.cbegin(), native.cend(), [](char c) { return c == '?' || c == '#'; });
    if (found == native.cend())
        return;
    const qsizetype query = found - native.cbegin();
    // Every argument holding the link is masked, not just the first, and argv[0] is the program
    // and is skipped.
    for (int i = 1; i < argc; ++i) {
        if (!argv[i])
            continue;
        const std::string_view argument(argv[i]);
        if (!argument.ends_with(std::string_view(native.constData(), size_t(native.size()))))
            continue;
        // The whole argument, or the value in "--open-link=LINK".
        const std::string_view before = argument.substr(0, argument.size() - size_t(native.size()));
        // The accepted prefixes are none, or one starting with '-' and ending in '=', such as
        // "--open-link=".
        if (!before.empty() && !(before.starts_with('-') && before.ends_with('=')))
            continue;
        // Names of query members stay, so what was opened is still recognisable; each value,
        // or a member that is only a value, and the whole fragment become '*'.
        char *const end = argv[i] + argument.size();
        // Masking starts at the link's first '?' or '#', and a tail that begins with '#' is all
        // fragment.
        char *member = argv[i] + before.size() + query;
        bool fragment = *member == '#';
        while (member < end) {
            char *next = member + 1;
            // A query member runs to the next '&', ';' or '#'; once in the fragment, it runs to
            // the end of the argument.
            while (next < end && (fragment || (*next != '&' && *next != ';' && *next != '#')))
                ++next;
            char *value = std::find(member + 1, next, '=');
            // For "?key=abc&x#frag" this gives "?key=***&*#****", masking what follows '=' in key,
            // the whole of the bare member x, and everything after '#'.
            value = fragment || value == next ? member + 1 : value + 1;
            std::fill(value, next, '*');
            // The flag stays set once reached, so the remainder after a '#' is masked as one
            // piece.
            fragment = fragment || (next < end && *next == '#');
            member = next;
        }
    }
}
