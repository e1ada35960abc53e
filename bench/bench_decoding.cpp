// Decoding a list reply of 1,000 and 10,000 benefits: the product's decoder against a plain
// simdjson reference (std::string/double structs, the same checks), with a QJsonDocument decoder
// and the bare parse for scale. The figure that matters is the product's speed as a share of the
// reference's, both from the same run.
#include "RecordDecoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

// Builds a compact reply shaped as {"data":[...]} holding `count` benefits, with every member
// filled so each decoder reads every field; the index is spliced into most strings, so values
// differ in length and content from record to record.
QByteArray benefitListReply(int count) {
    QJsonArray data;
    for (int i = 0; i < count; ++i) {
        const QString n = QString::number(i);
        // One category per benefit: its id cycles through 0 to 11 with i % 12 (benefit 25 gives
        // 1), and every category claims 40 benefits.
        QJsonObject category{
            {u"id"_qs, i % 12},
            {u"name"_qs, QString(u"Category "_qs + n)},
            {u"benefits"_qs, 40},
            {u"thumbnail"_qs, QString(u"https://img.example/c/"_qs + n + u".png"_qs)},
            {u"headerImage"_qs, QString(u"https://img.example/h/"_qs + n + u".png"_qs)},
            {u"headerText"_qs, u"Header text of the category"_qs}};
        // Two locations per benefit, with ids i * 10 + l (benefit 7 has 70 and 71) and a latitude
        // that grows by 1e-5 per benefit, so the number parsers see doubles with many digits.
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
        // Rating cycles 3.5, 4.0, 4.5 with i % 3, and the long description carries non-ASCII
        // letters, so text decoding goes beyond plain ASCII.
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
    // Compact output carries no whitespace, so the bytes reported as processed are all content.
    return QJsonDocument(QJsonObject{{u"data"_qs, data}}).toJson(QJsonDocument::Compact);
}

// The reference: QJsonDocument with the same checks (types, whole numbers, all-or-nothing).
struct QtDecoder {
    // Sticky failure flag: once a member has the wrong type it stays false, decoding still runs to
    // the end, and decodeWithQt then drops the whole list, which gives the all-or-nothing rule.
    bool ok = true;
    // Missing and null both leave `out` untouched, which means absent because every record starts
    // empty; any value other than a string fails the reply.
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
        // Only whole numbers below 9.2e18 in magnitude pass, which is under 2^63 (about 9.22e18),
        // so toInteger stays in range: 40 passes, 40.5 and 1e19 fail.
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
        // Any JSON number counts here, whole or not; strings, booleans, arrays and objects fail.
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
    // Scalar members of the wrong type fail the reply, but "categories", "locations" and
    // "coordinates" of the wrong JSON type just stay absent.
    Benefit benefit(const QJsonObject &o) {
        Benefit b;
        integer(o, "id", b.id);
        if (const QJsonValue cs = o.value(u"categories"); cs.isArray()) {
            QList<Category> list;
            const QJsonArray categories = cs.toArray();
            for (const auto &c : categories) {
                // An element that is not an object becomes an empty object, giving a Category with
                // every field absent.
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
                // Coordinates are set only when the member is an object; each of lat and lng is
                // then read on its own and may stay absent.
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

// A body that does not parse gives an empty document whose object has no "data", so it returns
// nullopt at the check below, as does a "data" that is not an array.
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
    // Checked once after the loop: a single bad member anywhere discards every record.
    if (!decoder.ok)
        return std::nullopt;
    return benefits;
}

// The reference the product's decoder is held to: simdjson into plain std::string/double structs,
// with the product's checks. The whole document is validated (the tree parser), members are read
// in reply order (a repeated member counts as the later one), null is absent, a member of the
// wrong type fails the whole reply, integers must be whole and within 64 bits, and the number of
// records is capped. What it skips is the product's own work: UTF-16 text and error paths.
namespace reference {

struct Coordinates {
    std::optional<double> lat;
    std::optional<double> lng;
};
// No member is ever read into distance, so it stays absent; same() still compares it with the
// product's field.
struct Location {
    std::optional<int64_t> id;
    std::optional<double> distance;
    std::optional<std::string> address;
    std::optional<Coordinates> coordinates;
    std::optional<std::string> email;
    std::optional<std::string> phone;
};
struct Category {
    std::optional<std::string> thumbnail;
    std::optional<int64_t> benefits;
    std::optional<std::string> name;
    std::optional<std::string> headerImage;
    std::optional<std::string> headerText;
    std::optional<int64_t> id;
};
// One optional per product field, with UTF-8 std::string in place of QString, so same() can
// compare them field by field.
struct Benefit {
    std::optional<int64_t> id;
    std::optional<std::vector<Category>> categories;
    std::optional<std::vector<Location>> locations;
    std::optional<std::string> title;
    std::optional<std::string> website;
    std::optional<std::string> descriptionShort;
    std::optional<std::string> descriptionLong;
    std::optional<std::string> provider;
    std::optional<std::string> discount;
    std::optional<std::string> fromDate;
    std::optional<std::string> toDate;
    std::optional<std::string> benefitStatus;
    std::optional<std::string> details;
    std::optional<double> rating;
    std::optional<std::string> thumbnail;
    std::optional<std::string> contactName;
    std::optional<std::string> contactEmail;
    std::optional<std::string> contactPhone;
    std::optional<bool> multipleAddress;
};

using simdjson::dom::element;
using simdjson::dom::element_type;

// One Decoder per reply: records counts every element of every list it reads, benefits, categories
// and locations alike, across the whole reply.
struct Decoder {
    // Each generated benefit adds 4 here (itself, its category and its two locations), so a
    // 10,000-benefit reply counts 40,000 against maxRecordsPerReply.
    size_t records = 0;

    // Null resets instead of leaving the value, so "title":"A" followed by "title":null ends
    // absent, as later-member-wins requires.
    static bool text(element v, std::optional<std::string> &out) {
        if (v.is_null()) {
            out.reset();
            return true;
        }
        std::string_view s;
        if (v.get_string().get(s) != simdjson::SUCCESS)
            return false;
        // The string_view points into the parser's buffer, which is freed when decode returns;
        // emplace copies it into an owned string.
        out.emplace(s);
        return true;
    }
    // A number above the int64 range parses as UINT64 and falls to the default branch, failing the
    // reply, as strings, booleans, arrays and objects do.
    static bool integer(element v, std::optional<int64_t> &out) {
        switch (v.type()) {
        case element_type::NULL_VALUE:
            out.reset();
            return true;
        case element_type::INT64:
            out = int64_t(v);
            return true;
        // A whole double such as 40.0 becomes 40 and 40.5 fails; the bound below 2^63 keeps the
        // cast to int64_t defined.
        case element_type::DOUBLE: {
            const double d = double(v);
            if (std::trunc(d) != d || std::abs(d) >= 9.2e18)
                return false;
            out = int64_t(d);
            return true;
        }
        default:
            return false;
        }
    }
    // get_double also converts integer elements, so "lat": 45 is read as 45.0.
    static bool number(element v, std::optional<double> &out) {
        if (v.is_null()) {
            out.reset();
            return true;
        }
        double d = 0;
        if (v.get_double().get(d) != simdjson::SUCCESS)
            return false;
        out = d;
        return true;
    }
    static bool boolean(element v, std::optional<bool> &out) {
        if (v.is_null()) {
            out.reset();
            return true;
        }
        bool b = false;
        if (v.get_bool().get(b) != simdjson::SUCCESS)
            return false;
        out = b;
        return true;
    }
    template <typename Record, typename Read>
    bool list(element v, std::optional<std::vector<Record>> &out, Read read) {
        if (v.is_null()) {
            out.reset();
            return true;
        }
        simdjson::dom::array a;
        if (v.get_array().get(a) != simdjson::SUCCESS)
            return false;
        std::vector<Record> records;
        // Reserving the array's size avoids regrowth while records are appended one at a time.
        records.reserve(a.size());
        for (element e : a) {
            // Counted before the element is read, on the shared member counter, so nested lists
            // draw on the same cap as the top-level one.
            if (++this->records > size_t(maxRecordsPerReply))
                return false;
            if (!read(e, records.emplace_back()))
                return false;
        }
        out = std::move(records);
        return true;
    }
    // Visits members in document order, so a repeated key is read twice and the later write wins;
    // it stops at the first false, and a value that is not an object fails.
    template <typename Read> static bool members(element v, Read read) {
        simdjson::dom::object o;
        if (v.get_object().get(o) != simdjson::SUCCESS)
            return false;
        for (const auto field : o) {
            if (!read(field.key, field.value))
                return false;
        }
        return true;
    }
    bool coordinates(element v, Coordinates &out) {
        return members(v, [&](std::string_view key, element m) {
            if (key == "lat")
                return number(m, out.lat);
            if (key == "lng")
                return number(m, out.lng);
            // Members with other names are skipped without failing.
            return true;
        });
    }
    bool location(element v, Location &out) {
        return members(v, [&](std::string_view key, element m) {
            if (key == "id")
                return integer(m, out.id);
            if (key == "address")
                return text(m, out.address);
            if (key == "email")
                return text(m, out.email);
            if (key == "phone")
                return text(m, out.phone);
            // Null resets; otherwise emplace() replaces any earlier coordinates with an empty
            // object before reading, so a repeated "coordinates" keeps only the later one's
            // members.
            if (key == "coordinates") {
                if (m.is_null()) {
                    out.coordinates.reset();
                    return true;
                }
                return coordinates(m, out.coordinates.emplace());
            }
            return true;
        });
    }
    bool category(element v, Category &out) {
        return members(v, [&](std::string_view key, element m) {
            if (key == "thumbnail")
                return text(m, out.thumbnail);
            if (key == "benefits")
                return integer(m, out.benefits);
            if (key == "name")
                return text(m, out.name);
            if (key == "headerImage")
                return text(m, out.headerImage);
            if (key == "headerText")
                return text(m, out.headerText);
            if (key == "id")
                return integer(m, out.id);
            return true;
        });
    }
    bool benefit(element v, Benefit &out) {
        return members(v, [&](std::string_view key, element m) {
            if (key == "id")
                return integer(m, out.id);
            // The lambdas capture this, so categories and locations count against the same records
            // total as the benefits.
            if (key == "categories")
                return list(m, out.categories,
                            [this](element e, Category &c) { return category(e, c); });
            if (key == "locations")
                return list(m, out.locations,
                            [this](element e, Location &l) { return location(e, l); });
            if (key == "title")
                return text(m, out.title);
            if (key == "website")
                return text(m, out.website);
            if (key == "descriptionShort")
                return text(m, out.descriptionShort);
            if (key == "descriptionLong")
                return text(m, out.descriptionLong);
            if (key == "provider")
                return text(m, out.provider);
            if (key == "discount")
                return text(m, out.discount);
            if (key == "fromDate")
                return text(m, out.fromDate);
            if (key == "toDate")
                return text(m, out.toDate);
            if (key == "benefitStatus")
                return text(m, out.benefitStatus);
            if (key == "details")
                return text(m, out.details);
            if (key == "rating")
                return number(m, out.rating);
            if (key == "thumbnail")
                return text(m, out.thumbnail);
            if (key == "contactName")
                return text(m, out.contactName);
            if (key == "contactEmail")
                return text(m, out.contactEmail);
            if (key == "contactPhone")
                return text(m, out.contactPhone);
            if (key == "multipleAddress")
                return boolean(m, out.multipleAddress);
            return true;
        });
    }
};

// A parser per call, as the product has one per reply.
std::optional<std::vector<Benefit>> decode(const QByteArray &body) {
    // padded_string copies the body into a buffer with the trailing padding simdjson requires, and
    // that copy is part of every timed decode.
    const simdjson::padded_string text(body.constData(), static_cast<size_t>(body.size()));
    simdjson::dom::parser parser;
    element root;
    // The tree parse validates the whole document before any member is read; a root that is not an
    // object fails.
    if (parser.parse(text).get(root) != simdjson::SUCCESS || !root.is_object())
        return std::nullopt;
    Decoder decoder;
    std::optional<std::vector<Benefit>> benefits;
    const bool ok = Decoder::members(root, [&](std::string_view key, element m) {
        if (key != "data")
            return true;
        // Each "data" member starts over, so with two the later wins; a later "data": null leaves
        // benefits reset, and the check below fails the reply.
        benefits.reset();
        return decoder.list(m, benefits,
                            [&](element e, Benefit &b) { return decoder.benefit(e, b); });
    });
    // A reply with no "data" member also fails here, since benefits was never set.
    if (!ok || !benefits)
        return std::nullopt;
    return benefits;
}

} // namespace reference

// Both bodies are built once, on the first call, which each benchmark makes before its timed loop;
// any count other than 1,000 gets the 10,000 body.
const QByteArray &reply(int64_t count) {
    static const QByteArray small = benefitListReply(1'000);
    static const QByteArray large = benefitListReply(10'000);
    return count == 1'000 ? small : large;
}

void BM_simdjson(benchmark::State &state) {
    const QByteArray &body = reply(state.range(0));
    for (auto _ : state) {
        // decodeBenefitList is the product's decoder; a failed result or a wrong count skips the
        // benchmark, and the loop ends at its next check.
        auto result = decodeBenefitList(body);
        if (!result.ok() || result->size() != state.range(0))
            state.SkipWithError("decoding failed");
        // Keeps the decoded result from being discarded as unused, so the decoding itself is
        // timed.
        benchmark::DoNotOptimize(result);
    }
    // Body size per iteration, so every decoder reports throughput over the same bytes.
    state.SetBytesProcessed(state.iterations() * body.size());
}

// Whether the reference read every field the product reads, to the same values: a reference that
// skipped a member (a misspelt name) would set the bar too high.
bool same(const std::optional<QString> &a, const std::optional<std::string> &b) {
    // Compares through the UTF-8 conversion of the QString, so non-ASCII text must come out as
    // identical bytes.
    return a.has_value() == b.has_value() && (!a || a->toStdString() == *b);
}
template <typename T, typename U> bool same(const std::optional<T> &a, const std::optional<U> &b) {
    // Plain ==, so integers must be equal and doubles must match exactly, which needs both parsers
    // to round each literal the same way.
    return a.has_value() == b.has_value() && (!a || *a == *b);
}
bool same(const Category &a, const reference::Category &b) {
    return same(a.thumbnail, b.thumbnail) && same(a.benefits, b.benefits) && same(a.name, b.name) &&
           same(a.headerImage, b.headerImage) && same(a.headerText, b.headerText) &&
           same(a.id, b.id);
}
bool same(const Location &a, const reference::Location &b) {
    // Coordinate presence must agree first; lat and lng are compared only when both sides have
    // coordinates.
    const bool coordinates = a.coordinates.has_value() == b.coordinates.has_value() &&
                             (!a.coordinates || (same(a.coordinates->lat, b.coordinates->lat) &&
                                                 same(a.coordinates->lng, b.coordinates->lng)));
    return coordinates && same(a.id, b.id) && same(a.distance, b.distance) &&
           same(a.address, b.address) && same(a.email, b.email) && same(a.phone, b.phone);
}
// Lists match when both are absent, or when they have the same length and each pair matches
// through the Category or Location overload.
template <typename T, typename U>
bool same(const std::optional<QList<T>> &a, const std::optional<std::vector<U>> &b) {
    if (a.has_value() != b.has_value())
        return false;
    if (!a)
        return true;
    return a->size() == qsizetype(b->size()) &&
           std::equal(a->begin(), a->end(), b->begin(),
                      [](const T &x, const U &y) { return same(x, y); });
}
bool same(const Benefit &a, const reference::Benefit &b) {
    return same(a.id, b.id) && same(a.categories, b.categories) && same(a.locations, b.locations) &&
           same(a.title, b.title) && same(a.website, b.website) &&
           same(a.descriptionShort, b.descriptionShort) &&
           same(a.descriptionLong, b.descriptionLong) && same(a.provider, b.provider) &&
           same(a.discount, b.discount) && same(a.fromDate, b.fromDate) &&
           same(a.toDate, b.toDate) && same(a.benefitStatus, b.benefitStatus) &&
           same(a.details, b.details) && same(a.rating, b.rating) &&
           same(a.thumbnail, b.thumbnail) && same(a.contactName, b.contactName) &&
           same(a.contactEmail, b.contactEmail) && same(a.contactPhone, b.contactPhone) &&
           same(a.multipleAddress, b.multipleAddress);
}

void BM_reference(benchmark::State &state) {
    const QByteArray &body = reply(state.range(0));
    {
        // Checked once, outside the timed loop: if the reference decoded anything different, its
        // time would not measure the same work, so the run is skipped.
        const auto product = decodeBenefitList(body);
        const auto plain = reference::decode(body);
        if (!product.ok() || !plain || product->size() != qsizetype(plain->size()) ||
            !std::equal(product->begin(), product->end(), plain->begin(),
                        [](const Benefit &a, const reference::Benefit &b) { return same(a, b); })) {
            state.SkipWithError("the reference does not decode what the product decodes");
            return;
        }
    }
    for (auto _ : state) {
        auto result = reference::decode(body);
        if (!result || qsizetype(result->size()) != state.range(0))
            state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * body.size());
}

void BM_QJsonDocument(benchmark::State &state) {
    const QByteArray &body = reply(state.range(0));
    for (auto _ : state) {
        // Times the QJsonDocument decoder on the same body, with the same count check as the
        // others.
        auto result = decodeWithQt(body);
        if (!result || result->size() != state.range(0))
            state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * body.size());
}

// The parse alone (a reused parser), without building any record.
void BM_simdjsonParseOnly(benchmark::State &state) {
    const QByteArray &body = reply(state.range(0));
    // Made once outside the loop and reused, so its buffers are allocated by the first parse only,
    // unlike reference::decode, which makes a parser per call.
    simdjson::dom::parser parser;
    for (auto _ : state) {
        // The padded copy is still made per iteration, as in decode, so this figure differs from
        // BM_reference mainly by the record building and the parser allocation.
        const simdjson::padded_string padded(body.constData(), static_cast<size_t>(body.size()));
        simdjson::dom::element root;
        if (parser.parse(padded).get(root) != simdjson::SUCCESS)
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(state.iterations() * body.size());
}

} // namespace

// The machine may be shared: compare the product's decoder with its reference from the same run.
BENCHMARK(BM_simdjsonParseOnly)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);
// Both arguments must be 1,000 or 10,000, the only sizes reply() builds.
BENCHMARK(BM_simdjson)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_reference)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QJsonDocument)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);
// BENCHMARK_MAIN supplies main; no QApplication is created, and the decoders here use only Qt's
// containers and JSON classes.
BENCHMARK_MAIN();
