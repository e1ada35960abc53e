#pragma once

#include "components/Translations.h"
#include "kit/core/location/LocationSource.h"
#include "kit/ui/app/Appearance.h"

#include <QString>
#include <QStringList>

#include <optional>

class QCoreApplication;

// What the desktop build takes from its command line: the configuration file and the simulated
// platform inputs (the camera picture or video, the appearance, the position), and the language.
struct CommandLine {
    QString configFile;  // read over the configuration files; empty: none
    QString cameraImage; // a picture shown as the camera
    QString cameraVideo; // a video file shown as the camera
    kit::InterfaceStyle appearance = kit::InterfaceStyle::Unspecified;
    std::optional<InterfaceLanguage> language;         // --lang: this run's language, not stored
    std::optional<kit::LocationCoordinate2D> position; // a fixed position (also the user's consent)
    QString positionNmea;                              // NMEA sentences replayed as the position
    QString openLink; // a link to open as the phone opens a universal link (--open-link or bare)

    // Parses the arguments; prints help or version and exits for --help / --version, prints the
    // problem and exits with status 2 for a bad option.
    static CommandLine parse(const QCoreApplication &app);
    static CommandLine parse(const QStringList &arguments, QString *error, QString *helpText);
    // The text --help or --version asks for (empty when neither is asked), read before any
    // application object exists; the other options may still hold the GUI's own ones.
    [[nodiscard]] static QString helpOrVersionText(const QStringList &arguments);
    // Prints that text and exits with status 0 when there is one.
    static void answerHelpOrVersion(const QStringList &arguments);
    // The process list (/proc/PID/cmdline) shows every local user this process's arguments as
    // they lie in its memory. Once `link` has been read, the values of its query and fragment
    // (the reset key) are overwritten there, in place and at the same length, wherever an
    // argument holds the link: bare, or as the value of --open-link.
    static void overwriteLinkQuery(int argc, char *const *argv, const QString &link);
};
