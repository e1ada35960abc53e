/*
 * Turns a partner's free text and coordinates into addresses for the dialer, mail client, browser
 * and maps, returning nothing whenever the text would not survive as written. The phone path
 * strips separators and then counts digits. The mail path splits at the last "@" and checks each
 * side. The website and Google Maps paths go through strictUrl, which applies the RFC 3986
 * character check before QUrl parses in strict mode. Every map address writes its numbers with
 * coordinateText, so each target application gets the same decimal form.
 */
#include "BenefitLinks.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace BenefitLinks {

namespace {

bool isHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Dot-separated words of letters, digits and the symbols an address may hold, less those a mail
// client reads as the start of headers or another recipient ("?", "&", "#", "%", "/").
bool isLocalPart(QStringView text) {
    // Letters and digits from any script pass, but symbols only from ASCII.
    static const QString symbols = u"!$'*+-=^_`{|}~"_s;
    const auto words = text.split(u'.');
    return std::all_of(words.begin(), words.end(), [](QStringView word) {
        return !word.isEmpty() && std::all_of(word.begin(), word.end(), [](QChar c) {
            return c.isLetterOrNumber() || (c.unicode() < 0x80 && symbols.contains(c));
        });
    });
}

// Dot-separated labels of letters, digits and inner dashes.
bool isHostName(QStringView text) {
    const auto labels = text.split(u'.');
    return std::all_of(labels.begin(), labels.end(), [](QStringView label) {
        // 63 is the longest label DNS allows; an empty label rejects "a..b" and a trailing dot.
        return !label.isEmpty() && label.size() <= 63 && !label.startsWith(u'-') &&
               !label.endsWith(u'-') && std::all_of(label.begin(), label.end(), [](QChar c) {
                   return c.isLetterOrNumber() || c == u'-';
               });
    });
}

std::optional<QUrl> strictUrl(const QString &text) {
    if (!isUriText(text))
        return std::nullopt;
    // The character check comes first, so text with spaces or a stray "%" fails before QUrl can
    // tolerate or re-escape it.
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty())
        return std::nullopt;
    return url;
}

} // namespace

bool isUriText(const QString &text) {
    static const QString allowed = u"-._~:/?#[]@!$&'()*+,;="_s;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80 && (c.isLetterOrNumber() || allowed.contains(c)))
            continue;
        // Both escape digits must exist: "%2F" passes, while "%2" at the end fails.
        if (c == u'%' && i + 2 < text.size() && isHexDigit(text.at(i + 1)) &&
            isHexDigit(text.at(i + 2))) {
            i += 2;
            continue;
        }
        return false;
    }
    return true;
}

std::optional<QUrl> phoneUrl(const QString &phone) {
    static const QString separators = u" -.()\u00A0"_s;
    QString number;
    for (const QChar c : phone.trimmed()) {
        if (separators.contains(c) || c.category() == QChar::Separator_Space)
            continue;
        number.append(c);
    }
    // "+386 1 207 13 31" becomes "+38612071331": the "+" is skipped, leaving 11 digits, within 3
    // to 20.
    const qsizetype firstDigit = number.startsWith(u'+') ? 1 : 0;
    const qsizetype digits = number.size() - firstDigit;
    if (digits < minimumPhoneDigits || digits > maximumPhoneDigits)
        return std::nullopt;
    for (qsizetype i = firstDigit; i < number.size(); ++i) {
        if (number.at(i) < u'0' || number.at(i) > u'9')
            return std::nullopt;
    }
    return QUrl(u"tel:"_s + number, QUrl::StrictMode);
}

std::optional<QUrl> mailUrl(const QString &email) {
    // With two "@", the earlier one stays in the local part, which isLocalPart refuses, so only
    // single-"@" addresses pass.
    const qsizetype at = email.lastIndexOf(u'@');
    if (at < 0 || !isLocalPart(QStringView(email).left(at)) ||
        !isHostName(QStringView(email).mid(at + 1)))
        return std::nullopt;
    QUrl url(u"mailto:"_s + email, QUrl::TolerantMode);
    // A path that differs from the input means QUrl re-read part of the address, so the address is
    // refused.
    if (!url.isValid() || url.path() != email)
        return std::nullopt;
    return url;
}

std::optional<QUrl> websiteUrl(const QString &website) {
    std::optional<QUrl> url = strictUrl(website);
    if (!url)
        return std::nullopt;
    if (url->scheme().isEmpty())
        url = strictUrl((website.startsWith(u"//"_s) ? u"https:"_s : u"https://"_s) + website);
    if (!url || (url->scheme() != u"https"_s && url->scheme() != u"http"_s) ||
        url->host().isEmpty())
        return std::nullopt;
    return url;
}

QString coordinateText(double value) {
    std::array<char, 64> buffer{};
    // to_chars without a precision gives the shortest round-trip text; magnitudes under 0.0001
    // switch to exponent form.
    const bool tiny = value != 0 && std::fabs(value) < 1e-4;
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                      tiny ? std::chars_format::scientific : std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
    // Infinities and NaN keep their plain text, and a whole number like "26" gets ".0".
    if (std::isfinite(value) && !tiny && !text.contains(u'.'))
        text += u".0"_s;
    return text;
}

std::optional<QUrl> googleMapsDirectionsUrl(double lat, double lng) {
    return strictUrl(u"comgooglemaps-x-callback://?saddr=&daddr="_s + coordinateText(lat) + u',' +
                     coordinateText(lng) + u"&directionsmode=driving"_s);
}

QUrl geoUrl(double lat, double lng) {
    return QUrl(u"geo:"_s + coordinateText(lat) + u',' + coordinateText(lng));
}

QUrl openStreetMapDirectionsUrl(double lat, double lng) {
    // The route's start, before the escaped ";", is left empty; the escaped "," joins latitude and
    // longitude.
    return QUrl(u"https://www.openstreetmap.org/directions?route=%3B"_s + coordinateText(lat) +
                    u"%2C"_s + coordinateText(lng),
                QUrl::StrictMode);
}

} // namespace BenefitLinks
