#include "RecordDecoding.h"

#include "kit/core/net/StrictJson.h"

#include <algorithm>
#include <type_traits>

namespace {

using kit::net::toQString;
namespace dom = simdjson::dom;
namespace ondemand = simdjson::ondemand;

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

enum class Whole { yes, no, textNeeded };

// Reads the checked tree: the whole reply was parsed once, by the check itself. Numbers come
// converted, so an integer written with a fraction or an exponent ("4.0", "1E-999") cannot be
// judged here.
struct TreeReader {
    using Value = dom::element;
    static bool isNull(const Value &v) { return v.is_null(); }
    static bool text(const Value &v, std::string_view &out) {
        return v.get_string().get(out) == simdjson::SUCCESS;
    }
    static bool number(const Value &v, double &out) {
        return v.get_double().get(out) == simdjson::SUCCESS;
    }
    static bool boolean(const Value &v, bool &out) {
        return v.get_bool().get(out) == simdjson::SUCCESS;
    }
    static Whole integer(const Value &v, qint64 &out) {
        switch (v.type()) {
        case dom::element_type::INT64:
            out = v.get_int64().value_unsafe();
            return Whole::yes;
        case dom::element_type::DOUBLE:
            return Whole::textNeeded;
        default: // UINT64 is beyond the largest qint64
            return Whole::no;
        }
    }
};

// Reads the body on demand, where every number's text is at hand.
struct TextReader {
    using Value = ondemand::value;
    static ondemand::json_type typeOf(Value &v) {
        ondemand::json_type type{};
        return v.type().get(type) == simdjson::SUCCESS ? type : ondemand::json_type::null;
    }
    static bool isNull(Value &v) { return typeOf(v) == ondemand::json_type::null; }
    static bool text(Value &v, std::string_view &out) {
        return v.get_string().get(out) == simdjson::SUCCESS;
    }
    static bool number(Value &v, double &out) {
        return typeOf(v) == ondemand::json_type::number &&
               v.get_double().get(out) == simdjson::SUCCESS;
    }
    static bool boolean(Value &v, bool &out) { return v.get_bool().get(out) == simdjson::SUCCESS; }
    // Judged from the number's text: a double would turn 9007199254740993.0 into ...992 and
    // 1E-999 into 0.
    static Whole integer(Value &v, qint64 &out) {
        if (typeOf(v) != ondemand::json_type::number)
            return Whole::no;
        const auto whole = kit::net::exactInteger(kit::net::scalarText(v.raw_json_token()));
        if (!whole)
            return Whole::no;
        out = *whole;
        return Whole::yes;
    }
};

// Walks one reply front to back, remembering where it is so that a failure can say which member
// broke it. Every member is read where it stands, in the order the reply has them; a member that
// appears twice is read twice and the later one counts. The member rules are written once, for
// both readers.
template <typename Reader> class Decoder {
public:
    using Value = typename Reader::Value;
    static constexpr bool fromTree = std::is_same_v<Reader, TreeReader>;

    QString error;
    // The tree met an integer member that only its text can judge: the walk stopped, and the
    // reply must be read again from its text.
    bool textNeeded = false;

    bool fail(const Where &where, const char *expected) {
        if (error.isEmpty())
            error = where.text() + u": expected " + QString::fromLatin1(expected);
        return false;
    }

    // A null member leaves the field absent, like a missing one.
    bool text(Value &v, const Where &where, std::optional<QString> &out) {
        if (Reader::isNull(v)) {
            out.reset();
            return true;
        }
        std::string_view text;
        if (!Reader::text(v, text))
            return fail(where, "text");
        out = toQString(text);
        return true;
    }

    bool integer(Value &v, const Where &where, std::optional<qint64> &out) {
        if (Reader::isNull(v)) {
            out.reset();
            return true;
        }
        qint64 whole = 0;
        switch (Reader::integer(v, whole)) {
        case Whole::yes:
            out = whole;
            return true;
        case Whole::textNeeded:
            textNeeded = true;
            return false;
        case Whole::no:
            break;
        }
        return fail(where, "a whole number within 64 bits");
    }

    bool floating(Value &v, const Where &where, std::optional<double> &out) {
        if (Reader::isNull(v)) {
            out.reset();
            return true;
        }
        double number = 0;
        if (!Reader::number(v, number))
            return fail(where, "a number");
        out = number;
        return true;
    }

    bool boolean(Value &v, const Where &where, std::optional<bool> &out) {
        if (Reader::isNull(v)) {
            out.reset();
            return true;
        }
        bool flag = false;
        if (!Reader::boolean(v, flag))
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

    // Each element is decoded in place, at the end of the list; a failure discards the list.
    template <typename Record, typename ElementDecoder>
    bool list(Value &v, const Where &where, QList<Record> &out, ElementDecoder decodeElement) {
        auto decodeAt = [&](Value &element, qsizetype index) {
            const Where at{&where, {}, index};
            return countRecord(at) && decodeElement(element, at, out.emplaceBack());
        };
        qsizetype index = 0;
        if constexpr (fromTree) {
            dom::array elements;
            if (v.get_array().get(elements) != simdjson::SUCCESS)
                return fail(where, "an array");
            // No more than the limit leaves room for: a list beyond it fails at the next one.
            out.reserve(qsizetype(
                std::min<size_t>(elements.size(), size_t(maxRecordsPerReply - records + 1))));
            for (dom::element element : elements) {
                if (!decodeAt(element, index++))
                    return false;
            }
        } else {
            ondemand::array elements;
            if (TextReader::typeOf(v) != ondemand::json_type::array ||
                v.get_array().get(elements) != simdjson::SUCCESS)
                return fail(where, "an array");
            for (auto item : elements) {
                Value element;
                if (item.get(element) != simdjson::SUCCESS)
                    return fail(Where{&where, {}, index}, "a value");
                if (!decodeAt(element, index++))
                    return false;
            }
        }
        return true;
    }

    template <typename Record, typename ElementDecoder>
    bool optionalList(Value &v, const Where &where, std::optional<QList<Record>> &out,
                      ElementDecoder decodeElement) {
        if (Reader::isNull(v)) {
            out.reset();
            return true;
        }
        // A list given twice: the later one replaces the earlier, it does not add to it.
        out.emplace();
        return list(v, where, *out, decodeElement);
    }

    // Calls read(key, value, path of the member) for every member of the object.
    template <typename MemberReader> bool members(Value &v, const Where &where, MemberReader read) {
        if constexpr (fromTree) {
            dom::object o;
            if (v.get_object().get(o) != simdjson::SUCCESS)
                return fail(where, "an object");
            for (const dom::key_value_pair field : o) {
                Value member = field.value;
                if (!read(field.key, member, Where{&where, field.key}))
                    return false;
            }
            return true;
        } else {
            ondemand::object o;
            if (TextReader::typeOf(v) != ondemand::json_type::object ||
                v.get_object().get(o) != simdjson::SUCCESS)
                return fail(where, "an object");
            return members(o, where, read);
        }
    }

    template <typename MemberReader>
    bool members(ondemand::object &o, const Where &where, MemberReader read) {
        for (auto field : o) {
            std::string_view key;
            Value member;
            if (field.unescaped_key().get(key) != simdjson::SUCCESS ||
                field.value().get(member) != simdjson::SUCCESS)
                return fail(where, "an object");
            if (!read(key, member, Where{&where, key}))
                return false;
        }
        return true;
    }

    bool coordinates(Value &v, const Where &where, Coordinates &out) {
        return members(v, where, [&](std::string_view key, Value &m, const Where &path) {
            if (key == "lat")
                return floating(m, path, out.lat);
            if (key == "lng")
                return floating(m, path, out.lng);
            return true;
        });
    }

    bool location(Value &v, const Where &where, Location &out) {
        // "distance" is the client's own field: a member of that name is ignored.
        return members(v, where, [&](std::string_view key, Value &m, const Where &path) {
            if (key == "id")
                return integer(m, path, out.id);
            if (key == "address")
                return text(m, path, out.address);
            if (key == "email")
                return text(m, path, out.email);
            if (key == "phone")
                return text(m, path, out.phone);
            if (key == "coordinates") {
                if (Reader::isNull(m)) {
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

    bool category(Value &v, const Where &where, Category &out) {
        return members(v, where, [&](std::string_view key, Value &m, const Where &path) {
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

    bool benefitMember(std::string_view key, Value &m, const Where &path, Benefit &out) {
        if (key == "id")
            return integer(m, path, out.id);
        if (key == "categories")
            return optionalList(
                m, path, out.categories,
                [this](Value &e, const Where &w, Category &c) { return category(e, w, c); });
        if (key == "locations")
            return optionalList(
                m, path, out.locations,
                [this](Value &e, const Where &w, Location &l) { return location(e, w, l); });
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

    template <typename Object> bool benefit(Object &o, const Where &where, Benefit &out) {
        return members(o, where, [&](std::string_view key, Value &m, const Where &path) {
            return benefitMember(key, m, path, out);
        });
    }

private:
    qsizetype records = 0;
};

// Opens the body as the tree; an empty reply and a top level other than an object fail here.
bool openTree(kit::net::StrictJson &json, const QByteArray &body, dom::element &top,
              QString &error) {
    if (body.isEmpty()) {
        error = QStringLiteral("empty reply");
        return false;
    }
    if (!json.openTree(body, &error))
        return false;
    top = json.tree();
    if (!top.is_object()) {
        error = QStringLiteral("the reply is not a JSON object");
        return false;
    }
    return true;
}

bool openObject(kit::net::StrictJson &json, const QByteArray &body, ondemand::object &top,
                QString &error) {
    if (!json.open(body, &error))
        return false;
    if (json.document().get_object().get(top) != simdjson::SUCCESS) {
        error = QStringLiteral("the reply is not a JSON object");
        return false;
    }
    return true;
}

// The list under "data" of an opened reply, or why there is none; a result from the tree is void
// when the decoder says that the text is needed.
template <typename Record, typename Reader, typename Top, typename ElementDecoder>
DecodeResult<QList<Record>> listOf(Decoder<Reader> &decoder, Top &top,
                                   ElementDecoder decodeElement) {
    std::optional<QList<Record>> records;
    const bool decoded = decoder.members(
        top, Where{}, [&](std::string_view key, typename Reader::Value &m, const Where &) {
            if (key != "data")
                return true;
            records.emplace();
            return decoder.list(m, Where{nullptr, "data"}, *records,
                                [&](typename Reader::Value &e, const Where &w, Record &r) {
                                    return decodeElement(decoder, e, w, r);
                                });
        });
    if (!decoded)
        return DecodeError{decoder.error};
    if (!records)
        return DecodeError{QStringLiteral("the reply has no member \"data\"")};
    return std::move(*records);
}

// One parse: the tree of the check is walked. Only a reply whose integer members are written
// with a fraction or an exponent is read a second time, from its text.
template <typename Record, typename ElementDecoder>
DecodeResult<QList<Record>> decodeList(const QByteArray &body, ElementDecoder decodeElement) {
    QString error;
    {
        kit::net::StrictJson json;
        dom::element top;
        if (!openTree(json, body, top, error))
            return DecodeError{error};
        Decoder<TreeReader> decoder;
        auto result = listOf<Record>(decoder, top, decodeElement);
        if (!decoder.textNeeded)
            return result;
    }
    kit::net::StrictJson json;
    ondemand::object top;
    if (!openObject(json, body, top, error))
        return DecodeError{error};
    Decoder<TextReader> decoder;
    return listOf<Record>(decoder, top, decodeElement);
}

} // namespace

DecodeResult<QList<Category>> decodeCategoryList(const QByteArray &body) {
    return decodeList<Category>(
        body, [](auto &d, auto &e, const Where &w, Category &c) { return d.category(e, w, c); });
}

DecodeResult<QList<Benefit>> decodeBenefitList(const QByteArray &body) {
    return decodeList<Benefit>(
        body, [](auto &d, auto &e, const Where &w, Benefit &b) { return d.benefit(e, w, b); });
}

DecodeResult<Benefit> decodeBenefit(const QByteArray &body) {
    const Where root{nullptr, "benefit"};
    QString error;
    {
        kit::net::StrictJson json;
        dom::element top;
        if (!openTree(json, body, top, error))
            return DecodeError{error};
        Decoder<TreeReader> decoder;
        Benefit benefit;
        if (decoder.benefit(top, root, benefit))
            return benefit;
        if (!decoder.textNeeded)
            return DecodeError{decoder.error};
    }
    kit::net::StrictJson json;
    ondemand::object top;
    if (!openObject(json, body, top, error))
        return DecodeError{error};
    Decoder<TextReader> decoder;
    Benefit benefit;
    if (!decoder.benefit(top, root, benefit))
        return DecodeError{decoder.error};
    return benefit;
}
