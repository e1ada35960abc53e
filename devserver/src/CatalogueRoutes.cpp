// Catalogue and feedback targets: categories, benefits, search, rating, contact, suggestions.
#include "HttpUtil.h"
#include "Server.h"

#include <QJsonArray>

namespace devserver {

namespace {

// Decimal ids as they appear in paths and queries: digits only, no sign, no spaces.
std::optional<std::int64_t> parseId(const std::string &text) {
    // At most 15 digits, so the value stays below 10^15 and the loop cannot overflow std::int64_t.
    // Leading zeros are accepted: "007" gives 7.
    if (text.empty() || text.size() > 15) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

void putText(QJsonObject &object, const char *name, const Text &value) {
    // An absent value leaves the member out of the object altogether.
    if (value) {
        object.insert(QLatin1String(name), fromUtf8(*value));
    }
}

// Case-insensitive matching that also treats composed and decomposed letters alike.
QString foldForSearch(const QString &text) {
    // Normalising to NFC first makes a composed and a decomposed "é" the same text. Case folding
    // then merges upper and lower case. Keyword and fields go through the same folding.
    return text.normalized(QString::NormalizationForm_C).toCaseFolded();
}

bool containsFolded(const Text &field, const QString &foldedKeyword) {
    // An absent field never matches.
    return field && foldForSearch(fromUtf8(*field)).contains(foldedKeyword);
}

} // namespace

// id, name and benefit count are always present. Picture links are made absolute only when they
// are set.
QJsonObject Server::categoryJson(const CategoryRecord &c) const {
    QJsonObject o{{QStringLiteral("id"), static_cast<qint64>(c.id)},
                  {QStringLiteral("name"), fromUtf8(c.name)},
                  {QStringLiteral("benefits"), static_cast<qint64>(c.benefitCount)}};
    if (c.thumbnail) {
        o.insert(QStringLiteral("thumbnail"), fromUtf8(absoluteUrl(c.thumbnail)));
    }
    if (c.headerImage) {
        o.insert(QStringLiteral("headerImage"), fromUtf8(absoluteUrl(c.headerImage)));
    }
    putText(o, "headerText", c.headerText);
    return o;
}

QJsonObject Server::benefitJson(const BenefitRecord &b,
                                const std::vector<CategoryRecord> &categories) const {
    QJsonObject o{{QStringLiteral("id"), static_cast<qint64>(b.id)},
                  {QStringLiteral("title"), fromUtf8(b.title)},
                  {QStringLiteral("multipleAddress"), b.locations.size() > 1}};
    putText(o, "website", b.website);
    putText(o, "descriptionShort", b.descriptionShort);
    putText(o, "descriptionLong", b.descriptionLong);
    putText(o, "provider", b.provider);
    putText(o, "discount", b.discount);
    putText(o, "fromDate", b.fromDate);
    putText(o, "toDate", b.toDate);
    putText(o, "benefitStatus", b.benefitStatus);
    putText(o, "contactEmail", b.contactEmail);
    putText(o, "contactPhone", b.contactPhone);
    // An explicit null rather than a missing member, which the client must read as absent too.
    o.insert(QStringLiteral("contactName"),
             b.contactName ? QJsonValue(fromUtf8(*b.contactName)) : QJsonValue(QJsonValue::Null));
    if (b.details) {
        o.insert(QStringLiteral("details"), fromUtf8(absoluteUrl(b.details)));
    }
    if (b.thumbnail) {
        o.insert(QStringLiteral("thumbnail"), fromUtf8(absoluteUrl(b.thumbnail)));
    }
    if (b.rating) {
        o.insert(QStringLiteral("rating"), *b.rating);
    }
    QJsonArray categoryArray;
    // Each id is matched by scanning all categories. Ids with no category are dropped, and the
    // array follows the order of b.categoryIds.
    for (const auto id : b.categoryIds) {
        for (const auto &c : categories) {
            if (c.id == id) {
                categoryArray.append(categoryJson(c));
            }
        }
    }
    o.insert(QStringLiteral("categories"), categoryArray);
    QJsonArray locationArray;
    for (const auto &l : b.locations) {
        QJsonObject lo{{QStringLiteral("id"), static_cast<qint64>(l.id)}};
        putText(lo, "address", l.address);
        // A coordinates object is written when either value is present and may hold only one of
        // lat and lng.
        if (l.lat || l.lng) {
            QJsonObject coordinates;
            if (l.lat) {
                coordinates.insert(QStringLiteral("lat"), *l.lat);
            }
            if (l.lng) {
                coordinates.insert(QStringLiteral("lng"), *l.lng);
            }
            lo.insert(QStringLiteral("coordinates"), coordinates);
        }
        putText(lo, "email", l.email);
        putText(lo, "phone", l.phone);
        locationArray.append(lo);
    }
    o.insert(QStringLiteral("locations"), locationArray);
    return o;
}

void Server::sendBenefits(Context &ctx, const std::vector<BenefitRecord> &benefits) {
    // Read once per reply, not once per benefit.
    const auto categories = db_->categories();
    QJsonArray data;
    for (const auto &b : benefits) {
        data.append(benefitJson(b, categories));
    }
    sendJson(ctx.res, 200, QJsonObject{{QStringLiteral("data"), data}});
}

void Server::getCategories(Context &ctx) {
    QJsonArray data;
    for (const auto &c : db_->categories()) {
        data.append(categoryJson(c));
    }
    sendJson(ctx.res, 200, QJsonObject{{QStringLiteral("data"), data}});
}

void Server::getBenefits(Context &ctx) {
    // Without the parameter every benefit is sent. A non-numeric value ("abc", "-1") or an unknown
    // category gives 400.
    if (!ctx.req.has_param("category")) {
        sendBenefits(ctx, db_->benefits());
        return;
    }
    const auto category = parseId(ctx.req.get_param_value("category"));
    if (!category || !db_->categoryExists(*category)) {
        sendError(ctx.res, 400, "errInvalidCategory");
        return;
    }
    sendBenefits(ctx, db_->benefits(*category));
}

void Server::getBenefit(Context &ctx) {
    // A malformed id and an unknown one both give 404.
    const auto id = parseId(ctx.params.at(0));
    const auto benefit = id ? db_->benefit(*id) : std::nullopt;
    if (!benefit) {
        sendError(ctx.res, 404, "errBenefitNotFound");
        return;
    }
    sendJson(ctx.res, 200, benefitJson(*benefit, db_->categories()));
}

void Server::search(Context &ctx) {
    // The path segment was percent-decoded exactly once by the router.
    const QString keyword = foldForSearch(fromUtf8(ctx.params.at(0)).trimmed());
    std::vector<BenefitRecord> found;
    if (!keyword.isEmpty()) {
        // A hit is the keyword in the title, either description, the discount or any location
        // address. Moving a record out is harmless because the list being looped over is a
        // temporary.
        for (auto &b : db_->benefits()) {
            bool hit =
                containsFolded(b.title, keyword) || containsFolded(b.descriptionShort, keyword) ||
                containsFolded(b.descriptionLong, keyword) || containsFolded(b.discount, keyword);
            for (const auto &l : b.locations) {
                hit = hit || containsFolded(l.address, keyword);
            }
            if (hit) {
                found.push_back(std::move(b));
            }
        }
    }
    sendBenefits(ctx, found);
}

void Server::rateBenefit(Context &ctx) {
    // Visitors cannot rate.
    if (ctx.principal->kind != Principal::Kind::User) {
        sendError(ctx.res, 403, "errForbidden");
        return;
    }
    const auto id = parseId(ctx.params.at(0));
    if (!id || !db_->benefit(*id)) {
        sendError(ctx.res, 404, "errBenefitNotFound");
        return;
    }
    const std::string &rating = ctx.params.at(1);
    // The rating must be exactly one digit from 1 to 5. "10" is refused by its length.
    if (rating.size() != 1 || rating[0] < '1' || rating[0] > '5') {
        sendError(ctx.res, 400, "errInvalidRating");
        return;
    }
    db_->rate(ctx.principal->id, *id, rating[0] - '0', nowMs());
    // Read again after rating, so the reply carries the benefit's rating as stored after this
    // vote. The member is left out when the benefit has no rating.
    const auto updated = db_->benefit(*id);
    QJsonObject reply;
    if (updated && updated->rating) {
        reply.insert(QStringLiteral("rating"), *updated->rating);
    }
    sendJson(ctx.res, 200, reply);
}

void Server::contactUs(Context &ctx) {
    const auto body = jsonObjectBody(ctx.req);
    const auto appVersion = body ? textMember(*body, "appVersion") : std::nullopt;
    const auto message = body ? textMember(*body, "message") : std::nullopt;
    if (!appVersion || !message) {
        sendError(ctx.res, 400, "errBadRequest");
        return;
    }
    // Stored with the caller's principal and the current time. Both fields must be text members of
    // a JSON object body.
    db_->addContactMessage(*ctx.principal, toUtf8(*appVersion), toUtf8(*message), nowMs());
    sendJson(ctx.res, 200, QJsonObject{});
}

void Server::suggestBenefit(Context &ctx) {
    const auto body = jsonObjectBody(ctx.req);
    const auto suggestion = body ? textMember(*body, "benefitSuggestion") : std::nullopt;
    if (!suggestion) {
        sendError(ctx.res, 400, "errBadRequest");
        return;
    }
    // Stored with the caller's principal and the current time. A body without the suggestion gives
    // 400.
    db_->addSuggestion(*ctx.principal, toUtf8(*suggestion), nowMs());
    sendJson(ctx.res, 200, QJsonObject{});
}

} // namespace devserver
