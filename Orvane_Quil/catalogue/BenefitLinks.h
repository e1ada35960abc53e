#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The addresses the benefit details hand to other applications: the dialer, the mail client, the
// browser and the maps. Each returns nothing when the benefit's text cannot make a sound address.
namespace BenefitLinks {

inline constexpr int minimumPhoneDigits = 3;
inline constexpr int maximumPhoneDigits = 20;

// True when the text is a URI as RFC 3986 writes it: only its characters, and "%" only as the
// start of an escape. A phone number with spaces is not one.
[[nodiscard]] bool isUriText(const QString &text);

// The dialer's address for a number as partners write it ("+386 1 207 13 31", "(01) 207-13.31"):
// spaces, dashes, dots and parentheses go, a leading "+" stays, and what remains must be digits,
// from a short service number to the longest international one.
// It is "tel:" + number, never "tel://": Qt reads what follows "//" as a host name, which turns a
// number of digits into an IPv4 address (0721123456 becomes 7.68.167.46).
[[nodiscard]] std::optional<QUrl> phoneUrl(const QString &phone);
// "mailto:" followed by the address. Only a plain address is taken: dot-separated words before
// the one "@", a host name after it, and nothing a mail client would read as further recipients
// or headers ("?", "&", ",", ";", "%", spaces, a name around the address).
// Mail clients misread the "mailto://" form as a host.
[[nodiscard]] std::optional<QUrl> mailUrl(const QString &email);

// A web page: http and https only; a bare host name ("www.partner.example/offers") is taken as
// https. Anything else (javascript:, file:, a phone's app scheme) gives nothing.
[[nodiscard]] std::optional<QUrl> websiteUrl(const QString &website);

// The shortest decimal that reads back as the same double, always with a fractional part ("26.0"),
// in exponent form only below 0.0001 ("1e-05").
[[nodiscard]] QString coordinateText(double value);

inline const QUrl googleMapsProbe = QUrl(QStringLiteral("comgooglemaps://"));
[[nodiscard]] std::optional<QUrl> googleMapsDirectionsUrl(double lat, double lng);
// A handler for geo: is the desktop's own maps application.
[[nodiscard]] QUrl geoUrl(double lat, double lng);
// Driving directions in the browser from wherever the user is to the point.
[[nodiscard]] QUrl openStreetMapDirectionsUrl(double lat, double lng);

} // namespace BenefitLinks
