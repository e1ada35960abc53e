/*
 * Turns a Benefit back into the compact JSON that decodeBenefit reads. The put helper writes a
 * member only when its field holds a value, and encodeList wraps each category or location through
 * its own encode overload. Members keep the decoder's names and types, so a saved record decodes
 * like a backend reply.
 */
#include "RecordEncoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// An absent field leaves no member, which the decoder reads back as absent, the same as a missing
// or null member.
template <typename T> void put(QJsonObject &object, const QString &key, const std::optional<T> &v) {
    if (!v)
        return;
    // The QJsonValue is built explicitly from the qint64 so that its 64-bit integer constructor is
    // the one chosen.
    if constexpr (std::is_same_v<T, qint64>)
        object.insert(key, QJsonValue(*v));
    else
        object.insert(key, *v);
}

QJsonObject encode(const Coordinates &coordinates) {
    QJsonObject object;
    put(object, u"lat"_s, coordinates.lat);
    put(object, u"lng"_s, coordinates.lng);
    return object;
}

QJsonObject encode(const Location &location) {
    QJsonObject object;
    put(object, u"id"_s, location.id);
    put(object, u"address"_s, location.address);
    // Coordinates that are present but hold neither lat nor lng are still written, as an empty
    // object.
    if (location.coordinates)
        object.insert(u"coordinates"_s, encode(*location.coordinates));
    put(object, u"email"_s, location.email);
    put(object, u"phone"_s, location.phone);
    return object;
}

QJsonObject encode(const Category &category) {
    QJsonObject object;
    put(object, u"thumbnail"_s, category.thumbnail);
    put(object, u"benefits"_s, category.benefits);
    put(object, u"name"_s, category.name);
    put(object, u"headerImage"_s, category.headerImage);
    put(object, u"headerText"_s, category.headerText);
    put(object, u"id"_s, category.id);
    return object;
}

// An empty list becomes [] rather than being left out, so a benefit with no categories still
// decodes with an empty list and not an absent one.
template <typename Record> QJsonArray encodeList(const QList<Record> &records) {
    QJsonArray array;
    for (const Record &record : records)
        array.append(encode(record));
    return array;
}

} // namespace

QByteArray encodeBenefit(const Benefit &benefit) {
    QJsonObject object;
    put(object, u"id"_s, benefit.id);
    if (benefit.categories)
        object.insert(u"categories"_s, encodeList(*benefit.categories));
    if (benefit.locations)
        object.insert(u"locations"_s, encodeList(*benefit.locations));
    // These names must match the decoder's own table member for member; a text field named
    // differently here would be silently ignored when the record is read back.
    const std::pair<QString, std::optional<QString> Benefit::*> texts[] = {
        {u"title"_s, &Benefit::title},
        {u"website"_s, &Benefit::website},
        {u"descriptionShort"_s, &Benefit::descriptionShort},
        {u"descriptionLong"_s, &Benefit::descriptionLong},
        {u"provider"_s, &Benefit::provider},
        {u"discount"_s, &Benefit::discount},
        {u"fromDate"_s, &Benefit::fromDate},
        {u"toDate"_s, &Benefit::toDate},
        {u"benefitStatus"_s, &Benefit::benefitStatus},
        {u"details"_s, &Benefit::details},
        {u"thumbnail"_s, &Benefit::thumbnail},
        {u"contactName"_s, &Benefit::contactName},
        {u"contactEmail"_s, &Benefit::contactEmail},
        {u"contactPhone"_s, &Benefit::contactPhone}};
    for (const auto &[name, field] : texts)
        put(object, name, benefit.*field);
    put(object, u"rating"_s, benefit.rating);
    put(object, u"multipleAddress"_s, benefit.multipleAddress);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
