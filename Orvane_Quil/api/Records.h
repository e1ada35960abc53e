#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// The catalogue's records, decoded from the backend's replies and never sent back. Every field is
// optional: a member that is missing or null stays absent, and screens cope with that.

// Position of an address, in degrees.
struct Coordinates {
    std::optional<double> lat;
    std::optional<double> lng;
    friend bool operator==(const Coordinates &, const Coordinates &) = default;
};

// One address of a benefit.
struct Location {
    std::optional<qint64> id;
    // Metres from the user; never decoded, set by the distance ordering of the benefits list.
    std::optional<double> distance;
    std::optional<QString> address;
    std::optional<Coordinates> coordinates;
    std::optional<QString> email;
    std::optional<QString> phone;
    friend bool operator==(const Location &, const Location &) = default;
};

// A benefit category, as the categories screen shows it.
struct Category {
    std::optional<QString> thumbnail;
    std::optional<qint64> benefits; // number of benefits in the category
    std::optional<QString> name;
    std::optional<QString> headerImage;
    std::optional<QString> headerText;
    std::optional<qint64> id;
    friend bool operator==(const Category &, const Category &) = default;
};

// A benefit (discount or offer) of a partner business.
struct Benefit {
    std::optional<qint64> id;
    std::optional<QList<Category>> categories;
    std::optional<QList<Location>> locations;
    std::optional<QString> title;
    std::optional<QString> website;
    std::optional<QString> descriptionShort;
    std::optional<QString> descriptionLong;
    std::optional<QString> provider;
    std::optional<QString> discount;
    std::optional<QString> fromDate;
    std::optional<QString> toDate;
    std::optional<QString> benefitStatus;
    std::optional<QString> details;
    std::optional<double> rating;
    std::optional<QString> thumbnail;
    std::optional<QString> contactName;
    std::optional<QString> contactEmail;
    std::optional<QString> contactPhone;
    std::optional<bool> multipleAddress;
    friend bool operator==(const Benefit &, const Benefit &) = default;
};
