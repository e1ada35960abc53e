/*
 * Decides whether a URL may go to the desktop and opens it with QDesktopServices. Web, mail and
 * phone schemes pass, file, javascript and data never do, and any other scheme is answered by a
 * query whose result is cached per lower-cased scheme.
 */
#include "DesktopUrlOpener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QRegularExpression>

namespace kit {

DesktopUrlOpener::DesktopUrlOpener() : query(&DesktopUrlOpener::xdgHasHandler) {}

DesktopUrlOpener::DesktopUrlOpener(HandlerQuery handlerQuery) : query(std::move(handlerQuery)) {}

bool DesktopUrlOpener::canOpen(const QUrl &url) const {
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    static const QStringList always = {QStringLiteral("https"), QStringLiteral("http"),
                                       QStringLiteral("mailto"), QStringLiteral("tel")};
    // Lower-cased so "HTTPS" and "https" share one rule and one cache entry.
    const QString scheme = url.scheme().toLower();
    if (always.contains(scheme))
        return true;
    // Plain file paths and scripts are never handed to the desktop, whatever it would do.
    static const QStringList never = {QStringLiteral("file"), QStringLiteral("javascript"),
                                      QStringLiteral("data")};
    // With no query set, unknown schemes are refused.
    if (never.contains(scheme) || !query)
        return false;
    const auto known = answers.constFind(scheme);
    if (known != answers.constEnd())
        return *known;
    const bool handled = query(scheme);
    // Negative answers are cached too, so the query runs at most once per scheme.
    answers.insert(scheme, handled);
    return handled;
}

bool DesktopUrlOpener::open(const QUrl &url) {
    return canOpen(url) && QDesktopServices::openUrl(url);
}

bool DesktopUrlOpener::xdgHasHandler(const QString &scheme) {
    // A scheme is letters, digits, "+", "-" and "." (RFC 3986); anything else is not asked about.
    static const QRegularExpression valid(QStringLiteral("^[a-z][a-z0-9+.-]*$"));
    if (!valid.match(scheme).hasMatch())
        return false;
    QProcess xdg;
    xdg.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                           QStringLiteral("x-scheme-handler/") + scheme});
    // A query that hangs is killed after two seconds and counts as no handler.
    if (!xdg.waitForFinished(2000)) {
        xdg.kill();
        xdg.waitForFinished(500);
        return false;
    }
    // A handler counts only when xdg-mime exits normally with code 0 and prints a non-empty name.
    return xdg.exitStatus() == QProcess::NormalExit && xdg.exitCode() == 0 &&
           !xdg.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace kit
