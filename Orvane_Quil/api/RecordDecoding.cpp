#include "RecordDecoding.h"

#include "JsonReading.h"

#include <cmath>
#include <limits>

namespace {

using simdjson::dom::array;
using simdjson::dom::element;
using simdjson::dom::element_type;
using simdjson::dom::object;

// Walks one reply, remembering where it is so that a failure can say which member broke it.
class Decoder {
public:
    QString error;

    bool fail(const QString &where, const char *expected) {
        if (error.isEmpty())
            error = where + u": expected " + QString::fromLatin1(expected);
        return false;
    }

    // Missing and null both leave the field absent.
    static bool member(const object &parent, std::string_view key, element &value) {
        if (parent.at_key(key).get(value) != simdjson::SUCCESS)
            return false;
        return !value.is_null();
    }

    bool text(const object &o, std::string_view key, const QString &where,
              std::optional<QString> &out) {
        element value;
        if (!member(o, key, value))
            return true;
        std::string_view text;
        if (value.get_string().get(text) != simdjson::SUCCESS)
            return fail(field(where, key), "text");
        out = JsonReading::toQString(text);
        return true;
    }

    bool integer(const object &o, std::string_view key, const QString &where,
                 std::optional<qint64> &out) {
        element value;
        if (!member(o, key, value))
            return true;
        switch (value.type()) {
        case element_type::INT64:
            out = qint64(value.get_int64().value_unsafe());
            return true;
        case element_type::DOUBLE: {
            // 4.0 is the whole number 4; 4.5 and anything beyond 64 bits is not an integer.
            const double number = value.get_double().value_unsafe();
            constexpr double limit = 9223372036854775808.0; // 2^63
            if (std::isfinite(number) && std::trunc(number) == number && number >= -limit &&
                number < limit) {
                out = static_cast<qint64>(number);
                return true;
            }
            return fail(field(where, key), "a whole number within 64 bits");
        }
        default: // UINT64 only holds values beyond the signed range
            return fail(field(where, key), "a whole number within 64 bits");
        }
    }

    bool floating(const object &o, std::string_view key, const QString &where,
                  std::optional<double> &out) {
        element value;
        if (!member(o, key, value))
            return true;
        if (!value.is_number())
            return fail(field(where, key), "a number");
        switch (value.type()) {
        case element_type::INT64:
            out = double(value.get_int64().value_unsafe());
            break;
        case element_type::UINT64:
            out = double(value.get_uint64().value_unsafe());
            break;
        default:
            out = value.get_double().value_unsafe();
        }
        return true;
    }

    bool boolean(const object &o, std::string_view key, const QString &where,
                 std::optional<bool> &out) {
        element value;
        if (!member(o, key, value))
            return true;
        bool flag = false;
        if (value.get_bool().get(flag) != simdjson::SUCCESS)
            return fail(field(where, key), "true or false");
        out = flag;
        return true;
    }

    template <typename Record, typename ElementDecoder>
    bool list(const element &value, const QString &where, QList<Record> &out,
              ElementDecoder decodeElement) {
        array elements;
        if (value.get_array().get(elements) != simdjson::SUCCESS)
            return fail(where, "an array");
        out.reserve(static_cast<qsizetype>(elements.size()));
        qsizetype index = 0;
        for (element item : elements) {
            Record record;
            if (!decodeElement(item, where + u'[' + QString::number(index) + u']', record))
                return false;
            out.append(std::move(record));
            ++index;
        }
        return true;
    }

    template <typename Record, typename ElementDecoder>
    bool optionalList(const object &o, std::string_view key, const QString &where,
                      std::optional<QList<Record>> &out, ElementDecoder decodeElement) {
        element value;
        if (!member(o, key, value))
            return true;
        QList<Record> records;
        if (!list(value, field(where, key), records, decodeElement))
            return false;
        out = std::move(records);
        return true;
    }

    bool coordinates(const element &value, const QString &where, Coordinates &out) {
        object o;
        if (value.get_object().get(o) != simdjson::SUCCESS)
            return fail(where, "an object");
        return floating(o, "lat", where, out.lat) && floating(o, "lng", where, out.lng);
    }

    bool location(const element &value, const QString &where, Location &out) {
        object o;
        if (value.get_object().get(o) != simdjson::SUCCESS)
            return fail(where, "an object");
        // "distance" is the client's own field: a member of that name is ignored.
        if (!integer(o, "id", where, out.id) || !text(o, "address", where, out.address) ||
            !text(o, "email", where, out.email) || !text(o, "phone", where, out.phone))
            return false;
        element position;
        if (member(o, "coordinates", position)) {
            Coordinates decoded;
            if (!coordinates(position, field(where, "coordinates"), decoded))
                return false;
            out.coordinates = decoded;
        }
        return true;
    }

    bool category(const element &value, const QString &where, Category &out) {
        object o;
        if (value.get_object().get(o) != simdjson::SUCCESS)
            return fail(where, "an object");
        return text(o, "thumbnail", where, out.thumbnail) &&
               integer(o, "benefits", where, out.benefits) && text(o, "name", where, out.name) &&
               text(o, "headerImage", where, out.headerImage) &&
               text(o, "headerText", where, out.headerText) && integer(o, "id", where, out.id);
    }

    bool benefit(const element &value, const QString &where, Benefit &out) {
        object o;
        if (value.get_object().get(o) != simdjson::SUCCESS)
            return fail(where, "an object");
        auto asCategory = [this](const element &e, const QString &w, Category &c) {
            return category(e, w, c);
        };
        auto asLocation = [this](const element &e, const QString &w, Location &l) {
            return location(e, w, l);
        };
        return integer(o, "id", where, out.id) &&
               optionalList(o, "categories", where, out.categories, asCategory) &&
               optionalList(o, "locations", where, out.locations, asLocation) &&
               text(o, "title", where, out.title) && text(o, "website", where, out.website) &&
               text(o, "descriptionShort", where, out.descriptionShort) &&
               text(o, "descriptionLong", where, out.descriptionLong) &&
               text(o, "provider", where, out.provider) &&
               text(o, "discount", where, out.discount) &&
               text(o, "fromDate", where, out.fromDate) && text(o, "toDate", where, out.toDate) &&
               text(o, "benefitStatus", where, out.benefitStatus) &&
               text(o, "details", where, out.details) && floating(o, "rating", where, out.rating) &&
               text(o, "thumbnail", where, out.thumbnail) &&
               text(o, "contactName", where, out.contactName) &&
               text(o, "contactEmail", where, out.contactEmail) &&
               text(o, "contactPhone", where, out.contactPhone) &&
               boolean(o, "multipleAddress", where, out.multipleAddress);
    }

private:
    static QString field(const QString &where, std::string_view key) {
        return where + u'.' + JsonReading::toQString(key);
    }
};

template <typename Record, typename ElementDecoder>
DecodeResult<QList<Record>> decodeList(const QByteArray &body, ElementDecoder decodeElement) {
    if (body.isEmpty())
        return DecodeError{QStringLiteral("empty reply")};
    element root;
    QString parseError;
    if (!JsonReading::parse(body, root, &parseError))
        return DecodeError{parseError};
    object top;
    element data;
    if (root.get_object().get(top) != simdjson::SUCCESS)
        return DecodeError{QStringLiteral("the reply is not a JSON object")};
    if (top.at_key("data").get(data) != simdjson::SUCCESS)
        return DecodeError{QStringLiteral("the reply has no member \"data\"")};
    Decoder decoder;
    QList<Record> records;
    if (!decoder.list(data, QStringLiteral("data"), records,
                      [&decoder, &decodeElement](const element &e, const QString &w, Record &r) {
                          return decodeElement(decoder, e, w, r);
                      }))
        return DecodeError{decoder.error};
    return records;
}

} // namespace

DecodeResult<QList<Category>> decodeCategoryList(const QByteArray &body) {
    return decodeList<Category>(body, [](Decoder &d, const element &e, const QString &w,
                                         Category &c) { return d.category(e, w, c); });
}

DecodeResult<QList<Benefit>> decodeBenefitList(const QByteArray &body) {
    return decodeList<Benefit>(body, [](Decoder &d, const element &e, const QString &w,
                                        Benefit &b) { return d.benefit(e, w, b); });
}

DecodeResult<Benefit> decodeBenefit(const QByteArray &body) {
    if (body.isEmpty())
        return DecodeError{QStringLiteral("empty reply")};
    element root;
    QString parseError;
    if (!JsonReading::parse(body, root, &parseError))
        return DecodeError{parseError};
    Decoder decoder;
    Benefit benefit;
    if (!decoder.benefit(root, QStringLiteral("benefit"), benefit))
        return DecodeError{decoder.error};
    return benefit;
}
