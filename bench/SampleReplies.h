/*
 * Builds a benchmark reply in memory. Each benefit is one JSON object with a one-element
 * categories array and a two-element locations array, all gathered under a top-level data key and
 * serialised compact. Every value derives from the index, so the same count always yields the same
 * bytes, and a count of 0 gives {"data":[]}.
 */
#pragma once

// A list reply as the backend sends it, every member filled, for the benchmarks: benefit i has
// two locations a few metres apart and a category of its own.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

inline QByteArray benefitListReply(int count) {
    QJsonArray data;
    for (int i = 0; i < count; ++i) {
        const QString n = QString::number(i);
        // Category ids cycle through 0 to 11 while the names stay distinct. For example, benefit
        // 13 gets id 1 and the name "Category 13".
        QJsonObject category{
            {u"id"_qs, i % 12},
            {u"name"_qs, QString(u"Category "_qs + n)},
            {u"benefits"_qs, 40},
            {u"thumbnail"_qs, QString(u"https://img.example/c/"_qs + n + u".png"_qs)},
            {u"headerImage"_qs, QString(u"https://img.example/h/"_qs + n + u".png"_qs)},
            {u"headerText"_qs, u"Header text of the category"_qs}};
        QJsonArray locations;
        // Location ids are i*10+l, so benefit 4 gets 40 and 41. Latitude rises by 1e-5 per
        // benefit, from 45.8 to just under 45.9 at benefit 9,999. The two locations differ only in
        // longitude, 15.9 against 15.901.
        for (int l = 0; l < 2; ++l) {
            locations.append(
                QJsonObject{{u"id"_qs, i * 10 + l},
                            {u"address"_qs, QString(u"Ilica "_qs + n + u", 10000 Zagreb"_qs)},
                            {u"coordinates"_qs, QJsonObject{{u"lat"_qs, 45.8 + i * 1e-5},
                                                            {u"lng"_qs, 15.9 + l * 1e-3}}},
                            {u"email"_qs, QString(u"shop"_qs + n + u"@partner.example"_qs)},
                            {u"phone"_qs, QString(u"+385 1 000 "_qs + n)}});
        }
        // The rating cycles 3.5, 4.0, 4.5 with i % 3. The other non-indexed fields are the same
        // for every benefit.
        data.append(
            QJsonObject{{u"id"_qs, i},
                        {u"categories"_qs, QJsonArray{category}},
                        {u"locations"_qs, locations},
                        {u"title"_qs, QString(u"Benefit "_qs + n)},
                        {u"website"_qs, QString(u"https://partner"_qs + n + u".example"_qs)},
                        {u"descriptionShort"_qs, u"Twenty percent off for employees"_qs},
                        {u"descriptionLong"_qs,
                         u"A longer description of the benefit, with the conditions – and a few "
                         u"non-ASCII letters: čćžšđ."_qs},
                        {u"provider"_qs, u"Partner d.o.o."_qs},
                        {u"discount"_qs, u"20 %"_qs},
                        {u"fromDate"_qs, u"2026-01-01"_qs},
                        {u"toDate"_qs, u"2026-12-31"_qs},
                        {u"benefitStatus"_qs, u"ACTIVE"_qs},
                        {u"details"_qs, u"https://partner.example/terms.pdf"_qs},
                        {u"rating"_qs, 3.5 + (i % 3) * 0.5},
                        {u"thumbnail"_qs, QString(u"https://img.example/b/"_qs + n + u".png"_qs)},
                        {u"contactName"_qs, u"Ana"_qs},
                        {u"contactEmail"_qs, u"ana@partner.example"_qs},
                        {u"contactPhone"_qs, u"+385 91 000 000"_qs},
                        {u"multipleAddress"_qs, true}});
    }
    return QJsonDocument(QJsonObject{{u"data"_qs, data}}).toJson(QJsonDocument::Compact);
}
