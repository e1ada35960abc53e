// Decoding a 10,000-benefit list reply: the product's simdjson decoder against a QJsonDocument
// decoder that applies the same type rules.
#include "RecordDecoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <cmath>

namespace {

QByteArray benefitListReply(int count) {
    QJsonArray data;
    for (int i = 0; i < count; ++i) {
        const QString n = QString::number(i);
        QJsonObject category{
            {u"id"_qs, i % 12},
            {u"name"_qs, QString(u"Category "_qs + n)},
            {u"benefits"_qs, 40},
            {u"thumbnail"_qs, QString(u"https://img.example/c/"_qs + n + u".png"_qs)},
            {u"headerImage"_qs, QString(u"https://img.example/h/"_qs + n + u".png"_qs)},
            {u"headerText"_qs, u"Header text of the category"_qs}};
        QJsonArray locations;
        for (int l = 0; l < 2; ++l) {
            locations.append(
                QJsonObject{{u"id"_qs, i * 10 + l},
                            {u"address"_qs, QString(u"Ilica "_qs + n + u", 10000 Zagreb"_qs)},
                            {u"coordinates"_qs, QJsonObject{{u"lat"_qs, 45.8 + i * 1e-5},
                                                            {u"lng"_qs, 15.9 + l * 1e-3}}},
                            {u"email"_qs, QString(u"shop"_qs + n + u"@partner.example"_qs)},
                            {u"phone"_qs, QString(u"+385 1 000 "_qs + n)}});
        }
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

// The reference: QJsonDocument with the same checks (types, whole numbers, all-or-nothing).
struct QtDecoder {
    bool ok = true;
    template <typename T> void text(const QJsonObject &o, const char *key, std::optional<T> &out) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return;
        if (!v.isString()) {
            ok = false;
            return;
        }
        out = v.toString();
    }
    void integer(const QJsonObject &o, const char *key, std::optional<qint64> &out) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return;
        const double d = v.toDouble();
        if (!v.isDouble() || std::trunc(d) != d || std::abs(d) >= 9.2e18) {
            ok = false;
            return;
        }
        out = v.toInteger();
    }
    void number(const QJsonObject &o, const char *key, std::optional<double> &out) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return;
        if (!v.isDouble()) {
            ok = false;
            return;
        }
        out = v.toDouble();
    }
    void boolean(const QJsonObject &o, const char *key, std::optional<bool> &out) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return;
        if (!v.isBool()) {
            ok = false;
            return;
        }
        out = v.toBool();
    }
    Benefit benefit(const QJsonObject &o) {
        Benefit b;
        integer(o, "id", b.id);
        if (const QJsonValue cs = o.value(u"categories"); cs.isArray()) {
            QList<Category> list;
            const QJsonArray categories = cs.toArray();
            for (const auto &c : categories) {
                const QJsonObject co = c.toObject();
                Category category;
                text(co, "thumbnail", category.thumbnail);
                integer(co, "benefits", category.benefits);
                text(co, "name", category.name);
                text(co, "headerImage", category.headerImage);
                text(co, "headerText", category.headerText);
                integer(co, "id", category.id);
                list.append(category);
            }
            b.categories = list;
        }
        if (const QJsonValue ls = o.value(u"locations"); ls.isArray()) {
            QList<Location> list;
            const QJsonArray locations = ls.toArray();
            for (const auto &l : locations) {
                const QJsonObject lo = l.toObject();
                Location location;
                integer(lo, "id", location.id);
                text(lo, "address", location.address);
                text(lo, "email", location.email);
                text(lo, "phone", location.phone);
                if (const QJsonValue c = lo.value(u"coordinates"); c.isObject()) {
                    Coordinates coordinates;
                    number(c.toObject(), "lat", coordinates.lat);
                    number(c.toObject(), "lng", coordinates.lng);
                    location.coordinates = coordinates;
                }
                list.append(location);
            }
            b.locations = list;
        }
        text(o, "title", b.title);
        text(o, "website", b.website);
        text(o, "descriptionShort", b.descriptionShort);
        text(o, "descriptionLong", b.descriptionLong);
        text(o, "provider", b.provider);
        text(o, "discount", b.discount);
        text(o, "fromDate", b.fromDate);
        text(o, "toDate", b.toDate);
        text(o, "benefitStatus", b.benefitStatus);
        text(o, "details", b.details);
        number(o, "rating", b.rating);
        text(o, "thumbnail", b.thumbnail);
        text(o, "contactName", b.contactName);
        text(o, "contactEmail", b.contactEmail);
        text(o, "contactPhone", b.contactPhone);
        boolean(o, "multipleAddress", b.multipleAddress);
        return b;
    }
};

std::optional<QList<Benefit>> decodeWithQt(const QByteArray &body) {
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonValue data = document.object().value(u"data");
    if (!data.isArray())
        return std::nullopt;
    QtDecoder decoder;
    QList<Benefit> benefits;
    const QJsonArray elements = data.toArray();
    for (const auto &element : elements)
        benefits.append(decoder.benefit(element.toObject()));
    if (!decoder.ok)
        return std::nullopt;
    return benefits;
}

const QByteArray &reply() {
    static const QByteArray body = benefitListReply(10'000);
    return body;
}

void BM_simdjson(benchmark::State &state) {
    for (auto _ : state) {
        auto result = decodeBenefitList(reply());
        if (!result.ok() || result->size() != 10'000)
            state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * reply().size());
}

void BM_QJsonDocument(benchmark::State &state) {
    for (auto _ : state) {
        auto result = decodeWithQt(reply());
        if (!result || result->size() != 10'000)
            state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * reply().size());
}

// The parse alone (a reused parser, as the decoder does), without building any record.
void BM_simdjsonParseOnly(benchmark::State &state) {
    simdjson::dom::parser parser;
    for (auto _ : state) {
        const simdjson::padded_string padded(reply().constData(),
                                             static_cast<size_t>(reply().size()));
        simdjson::dom::element root;
        if (parser.parse(padded).get(root) != simdjson::SUCCESS)
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(state.iterations() * reply().size());
}

} // namespace

BENCHMARK(BM_simdjsonParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_simdjson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QJsonDocument)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
