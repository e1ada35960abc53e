#include "RecordDecoding.h"

#include "kit/core/net/StrictJson.h"

namespace {

using kit::net::toQString;
using simdjson::ondemand::array;
using simdjson::ondemand::json_type;
using simdjson::ondemand::object;
using simdjson::ondemand::value;

// The position of a value in the reply, as a chain of frames on the stack; spelled out as text
// ("data[3].locations[0].id") only when something fails there.
struct Where {
    const Where *parent = nullptr;
    std::string_view key; // a member's name, or the root's
    qsizetype index = -1; // an array element's position when not negative

    [[nodiscard]] QString text() const {
        if (!parent)
            return toQString(key);
        if (index >= 0)
            return parent->text() + u'[' + QString::number(index) + u']';
        return parent->text() + u'.' + toQString(key);
    }
};

// Walks one reply front to back, remembering where it is so that a failure can say which member
// broke it. Every member is read where it stands, in the order the reply has them; a member that
// appears twice is read twice and the later one counts.
class Decoder {
public:
    QString error;

    bool fail(const Where &where, const char *expected) {
        if (error.isEmpty())
            error = where.text() + u": expected " + QString::fromLatin1(expected);
        return false;
    }

    static json_type typeOf(value &v) {
        json_type type{};
        return v.type().get(type) == simdjson::SUCCESS ? type : json_type::null;
    }

    // A null member leaves the field absent, like a missing one.
    bool text(value &v, const Where &where, std::optional<QString> &out) {
        if (typeOf(v) == json_type::null) {
            out.reset();
            return true;
        }
        std::string_view text;
        if (v.get_string().get(text) != simdjson::SUCCESS)
            return fail(where, "text");
        out = toQString(text);
        return true;
    }

    // Judged from the number's text: a double would turn 9007199254740993.0 into ...992 and
    // 1E-999 into 0.
    bool integer(value &v, const Where &where, std::optional<qint64> &out) {
        const json_type type = typeOf(v);
        if (type == json_type::null) {
            out.reset();
            return true;
        }
        if (type != json_type::number)
            return fail(where, "a whole number within 64 bits");
        const auto whole = kit::net::exactInteger(kit::net::scalarText(v.raw_json_token()));
        if (!whole)
            return fail(where, "a whole number within 64 bits");
        out = *whole;
        return true;
    }

    bool floating(value &v, const Where &where, std::optional<double> &out) {
        const json_type type = typeOf(v);
        if (type == json_type::null) {
            out.reset();
            return true;
        }
        double number = 0;
        if (type != json_type::number || v.get_double().get(number) != simdjson::SUCCESS)
            return fail(where, "a number");
        out = number;
        return true;
    }

    bool boolean(value &v, const Where &where, std::optional<bool> &out) {
        if (typeOf(v) == json_type::null) {
            out.reset();
            return true;
        }
        bool flag = false;
        if (v.get_bool().get(flag) != simdjson::SUCCESS)
            return fail(where, "true or false");
        out = flag;
        return true;
    }

    // Counts every record of the reply, nested ones included, against the limit.
    bool countRecord(const Where &where) {
        if (++records > maxRecordsPerReply)
            return fail(where, "no more than the records one reply may hold");
        return true;
    }

    template <typename Record, typename ElementDecoder>
    bool list(value &v, const Where &where, QList<Record> &out, ElementDecoder decodeElement) {
        array elements;
        if (typeOf(v) != json_type::array || v.get_array().get(elements) != simdjson::SUCCESS)
            return fail(where, "an array");
        qsizetype index = 0;
        for (auto item : elements) {
            value element;
            const Where at{&where, {}, index};
            if (item.get(element) != simdjson::SUCCESS)
                return fail(at, "a value");
            if (!countRecord(at))
                return false;
            Record record;
            if (!decodeElement(element, at, record))
                return false;
            out.append(std::move(record));
            ++index;
        }
        return true;
    }

    template <typename Record, typename ElementDecoder>
    bool optionalList(value &v, const Where &where, std::optional<QList<Record>> &out,
                      ElementDecoder decodeElement) {
        if (typeOf(v) == json_type::null) {
            out.reset();
            return true;
        }
        QList<Record> records;
        if (!list(v, where, records, decodeElement))
            return false;
        out = std::move(records);
        return true;
    }

    // Calls read(key, value, path of the member) for every member of the object.
    template <typename MemberReader> bool members(value &v, const Where &where, MemberReader read) {
        object o;
        if (typeOf(v) != json_type::object || v.get_object().get(o) != simdjson::SUCCESS)
            return fail(where, "an object");
        return members(o, where, read);
    }

    template <typename MemberReader>
    bool members(object &o, const Where &where, MemberReader read) {
        for (auto field : o) {
            std::string_view key;
            value member;
            if (field.unescaped_key().get(key) != simdjson::SUCCESS ||
                field.value().get(member) != simdjson::SUCCESS)
                return fail(where, "an object");
            if (!read(key, member, Where{&where, key}))
                return false;
        }
        return true;
    }

    bool coordinates(value &v, const Where &where, Coordinates &out) {
        return members(v, where, [&](std::string_view key, value &m, const Where &path) {
            if (key == "lat")
                return floating(m, path, out.lat);
            if (key == "lng")
                return floating(m, path, out.lng);
            return true;
        });
    }

    bool location(value &v, const Where &where, Location &out) {
        // "distance" is the client's own field: a member of that name is ignored.
        return members(v, where, [&](std::string_view key, value &m, const Where &path) {
            if (key == "id")
                return integer(m, path, out.id);
            if (key == "address")
                return text(m, path, out.address);
            if (key == "email")
                return text(m, path, out.email);
            if (key == "phone")
                return text(m, path, out.phone);
            if (key == "coordinates") {
                if (typeOf(m) == json_type::null) {
                    out.coordinates.reset();
                    return true;
                }
                Coordinates decoded;
                if (!coordinates(m, path, decoded))
                    return false;
                out.coordinates = decoded;
            }
            return true;
        });
    }

    bool category(value &v, const Where &where, Category &out) {
        return members(v, where, [&](std::string_view key, value &m, const Where &path) {
            if (key == "thumbnail")
                return text(m, path, out.thumbnail);
            if (key == "benefits")
                return integer(m, path, out.benefits);
            if (key == "name")
                return text(m, path, out.name);
            if (key == "headerImage")
                return text(m, path, out.headerImage);
            if (key == "headerText")
                return text(m, path, out.headerText);
            if (key == "id")
                return integer(m, path, out.id);
            return true;
        });
    }

    bool benefitMember(std::string_view key, value &m, const Where &path, Benefit &out) {
        if (key == "id")
            return integer(m, path, out.id);
        if (key == "categories")
            return optionalList(
                m, path, out.categories,
                [this](value &e, const Where &w, Category &c) { return category(e, w, c); });
        if (key == "locations")
            return optionalList(
                m, path, out.locations,
                [this](value &e, const Where &w, Location &l) { return location(e, w, l); });
        if (key == "rating")
            return floating(m, path, out.rating);
        if (key == "multipleAddress")
            return boolean(m, path, out.multipleAddress);
        static const std::pair<std::string_view, std::optional<QString> Benefit::*> texts[] = {
            {"title", &Benefit::title},
            {"website", &Benefit::website},
            {"descriptionShort", &Benefit::descriptionShort},
            {"descriptionLong", &Benefit::descriptionLong},
            {"provider", &Benefit::provider},
            {"discount", &Benefit::discount},
            {"fromDate", &Benefit::fromDate},
            {"toDate", &Benefit::toDate},
            {"benefitStatus", &Benefit::benefitStatus},
            {"details", &Benefit::details},
            {"thumbnail", &Benefit::thumbnail},
            {"contactName", &Benefit::contactName},
            {"contactEmail", &Benefit::contactEmail},
            {"contactPhone", &Benefit::contactPhone}};
        for (const auto &[name, field] : texts) {
            if (key == name)
                return text(m, path, out.*field);
        }
        return true;
    }

    bool benefit(value &v, const Where &where, Benefit &out) {
        return members(v, where, [&](std::string_view key, value &m, const Where &path) {
            return benefitMember(key, m, path, out);
        });
    }

    bool benefit(object &o, const Where &where, Benefit &out) {
        return members(o, where, [&](std::string_view key, value &m, const Where &path) {
            return benefitMember(key, m, path, out);
        });
    }

private:
    qsizetype records = 0;
};

bool openObject(kit::net::StrictJson &json, const QByteArray &body, object &top, QString &error) {
    if (body.isEmpty()) {
        error = QStringLiteral("empty reply");
        return false;
    }
    if (!json.open(body, &error))
        return false;
    if (json.document().get_object().get(top) != simdjson::SUCCESS) {
        error = QStringLiteral("the reply is not a JSON object");
        return false;
    }
    return true;
}

template <typename Record, typename ElementDecoder>
DecodeResult<QList<Record>> decodeList(const QByteArray &body, ElementDecoder decodeElement) {
    kit::net::StrictJson json;
    object top;
    QString error;
    if (!openObject(json, body, top, error))
        return DecodeError{error};
    Decoder decoder;
    std::optional<QList<Record>> records;
    const bool decoded =
        decoder.members(top, Where{}, [&](std::string_view key, value &m, const Where &) {
            if (key != "data")
                return true;
            records.emplace();
            return decoder.list(m, Where{nullptr, "data"}, *records,
                                [&decoder, &decodeElement](value &e, const Where &w, Record &r) {
                                    return decodeElement(decoder, e, w, r);
                                });
        });
    if (!decoded)
        return DecodeError{decoder.error};
    if (!records)
        return DecodeError{QStringLiteral("the reply has no member \"data\"")};
    return std::move(*records);
}

} // namespace

DecodeResult<QList<Category>> decodeCategoryList(const QByteArray &body) {
    return decodeList<Category>(body, [](Decoder &d, value &e, const Where &w, Category &c) {
        return d.category(e, w, c);
    });
}

DecodeResult<QList<Benefit>> decodeBenefitList(const QByteArray &body) {
    return decodeList<Benefit>(
        body, [](Decoder &d, value &e, const Where &w, Benefit &b) { return d.benefit(e, w, b); });
}

DecodeResult<Benefit> decodeBenefit(const QByteArray &body) {
    kit::net::StrictJson json;
    object top;
    QString error;
    if (!openObject(json, body, top, error))
        return DecodeError{error};
    Decoder decoder;
    Benefit benefit;
    if (!decoder.benefit(top, Where{nullptr, "benefit"}, benefit))
        return DecodeError{decoder.error};
    return benefit;
}
