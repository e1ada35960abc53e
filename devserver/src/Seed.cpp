/*
 * Loads the seed JSON into a fresh database and adds deterministic generated benefits for load
 * work. The small readers each validate one value and throw a runtime_error naming its path, such
 * as benefits[3].locations[0].id, on the first bad value. seedDatabase hashes account passwords
 * first, then writes the company domain, categories, benefits, accounts and visitor codes inside
 * one db.transaction call. Categories are read before benefits because a benefit may only name
 * category ids already seen. ensureGeneratedBenefits can run on every start and only inserts ids
 * that are missing.
 */
#include "Seed.h"

#include "Crypto.h"
#include "HttpUtil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>

namespace devserver {

namespace {

[[noreturn]] void invalid(const QString &where, const char *what) {
    throw std::runtime_error("seed: " + toUtf8(where) + ": " + what);
}

// Absent and null both mean no value; any other non-text type stops the seed.
Text optionalText(const QJsonObject &o, const char *name, const QString &where) {
    const QJsonValue v = o.value(QLatin1String(name));
    if (v.isUndefined() || v.isNull()) {
        return std::nullopt;
    }
    if (!v.isString()) {
        invalid(where + QLatin1Char('.') + QLatin1String(name), "must be text");
    }
    return toUtf8(v.toString());
}

std::string requiredText(const QJsonObject &o, const char *name, const QString &where) {
    auto text = optionalText(o, name, where);
    // An empty string counts as missing, so required fields are never stored empty.
    if (!text || text->empty()) {
        invalid(where + QLatin1Char('.') + QLatin1String(name), "missing");
    }
    return *text;
}

// Non-numbers read as -1 and fail the lower bound; 2.5 fails the whole-number test and 100001
// fails the upper bound, which keeps seed ids below the generated range.
std::int64_t requiredId(const QJsonObject &o, const QString &where) {
    const QJsonValue v = o.value(QLatin1String("id"));
    const double d = v.toDouble(-1);
    if (!v.isDouble() || d < 1 || d != std::floor(d) ||
        d >= static_cast<double>(firstGeneratedBenefitId)) {
        invalid(where + QStringLiteral(".id"), "must be a whole number from 1 to 100000");
    }
    return static_cast<std::int64_t>(d);
}

std::optional<double> optionalNumber(const QJsonObject &o, const char *name, const QString &where) {
    const QJsonValue v = o.value(QLatin1String(name));
    if (v.isUndefined() || v.isNull()) {
        return std::nullopt;
    }
    if (!v.isDouble()) {
        invalid(where + QLatin1Char('.') + QLatin1String(name), "must be a number");
    }
    return v.toDouble();
}

LocationRecord readLocation(const QJsonObject &o, const QString &where) {
    LocationRecord l;
    l.id = requiredId(o, where);
    l.address = optionalText(o, "address", where);
    l.email = optionalText(o, "email", where);
    l.phone = optionalText(o, "phone", where);
    if (o.contains(QStringLiteral("coordinates"))) {
        const QJsonObject c = o.value(QStringLiteral("coordinates")).toObject();
        l.lat = optionalNumber(c, "lat", where + QStringLiteral(".coordinates"));
        l.lng = optionalNumber(c, "lng", where + QStringLiteral(".coordinates"));
    }
    return l;
}

BenefitRecord readBenefit(const QJsonObject &o, const QString &where,
                          const std::set<std::int64_t> &categoryIds) {
    BenefitRecord b;
    b.id = requiredId(o, where);
    b.title = requiredText(o, "title", where);
    b.website = optionalText(o, "website", where);
    b.descriptionShort = optionalText(o, "descriptionShort", where);
    b.descriptionLong = optionalText(o, "descriptionLong", where);
    b.provider = optionalText(o, "provider", where);
    b.discount = optionalText(o, "discount", where);
    b.fromDate = optionalText(o, "fromDate", where);
    b.toDate = optionalText(o, "toDate", where);
    b.benefitStatus = optionalText(o, "benefitStatus", where);
    b.details = optionalText(o, "details", where);
    b.thumbnail = optionalText(o, "thumbnail", where);
    b.contactName = optionalText(o, "contactName", where);
    b.contactEmail = optionalText(o, "contactEmail", where);
    b.contactPhone = optionalText(o, "contactPhone", where);
    b.baseRating = optionalNumber(o, "rating", where);
    if (b.baseRating && (*b.baseRating < 1 || *b.baseRating > 5)) {
        invalid(where + QStringLiteral(".rating"), "must lie between 1 and 5");
    }
    // Without ratingVotes, a base rating counts as one vote.
    b.baseVotes = static_cast<std::int64_t>(optionalNumber(o, "ratingVotes", where).value_or(1));
    // A non-number entry becomes -1, which requiredId never lets into categoryIds, so it is
    // refused like an unknown id.
    for (const auto &c : o.value(QStringLiteral("categories")).toArray()) {
        const auto id = static_cast<std::int64_t>(c.toDouble(-1));
        if (!categoryIds.contains(id)) {
            invalid(where + QStringLiteral(".categories"), "names an unknown category");
        }
        b.categoryIds.push_back(id);
    }
    const QJsonArray locations = o.value(QStringLiteral("locations")).toArray();
    // An entry that is not an object reads as an empty object and fails on its missing id.
    for (qsizetype i = 0; i < locations.size(); ++i) {
        b.locations.push_back(readLocation(locations.at(i).toObject(),
                                           where + QStringLiteral(".locations[%1]").arg(i)));
    }
    return b;
}

} // namespace

void seedDatabase(Database &db, const std::filesystem::path &seedFile) {
    const auto content = readFile(seedFile);
    if (!content) {
        throw std::runtime_error("seed: cannot read " + seedFile.string());
    }
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(*content), &error);
    if (!document.isObject()) {
        throw std::runtime_error("seed: " + seedFile.string() +
                                 " is not a JSON object: " + toUtf8(error.errorString()));
    }
    const QJsonObject root = document.object();
    // Falls back to the default domain when companyDomain is missing or not text; the domain is
    // lower-cased when stored.
    const QString domain =
        root.value(QStringLiteral("companyDomain")).toString(QStringLiteral("orvane.example"));

    // Hash outside the transaction: it is the slow part.
    struct Account {
        std::string email, login, hash;
        bool active;
    };
    std::vector<Account> accounts;
    const QJsonArray accountArray = root.value(QStringLiteral("accounts")).toArray();
    for (qsizetype i = 0; i < accountArray.size(); ++i) {
        const QJsonObject a = accountArray.at(i).toObject();
        const QString where = QStringLiteral("accounts[%1]").arg(i);
        const std::string email = requiredText(a, "email", where);
        const std::string password = requiredText(a, "password", where);
        // The stored address is normalised, but the default login keeps the email as written;
        // active defaults to true.
        accounts.push_back(
            {normaliseEmail(fromUtf8(email)), optionalText(a, "login", where).value_or(email),
             crypto::hashPassword(password), a.value(QStringLiteral("active")).toBool(true)});
    }

    // Any throw from the readers inside this lambda leaves the transaction call; Server::start
    // then deletes the database files so that the next start seeds again.
    db.transaction([&] {
        db.setSetting("companyDomain", toUtf8(domain.toLower()));
        std::set<std::int64_t> categoryIds;
        const QJsonArray categories = root.value(QStringLiteral("categories")).toArray();
        for (qsizetype i = 0; i < categories.size(); ++i) {
            const QJsonObject c = categories.at(i).toObject();
            const QString where = QStringLiteral("categories[%1]").arg(i);
            CategoryRecord record{requiredId(c, where),
                                  requiredText(c, "name", where),
                                  optionalText(c, "thumbnail", where),
                                  optionalText(c, "headerImage", where),
                                  optionalText(c, "headerText", where),
                                  0};
            // The category's position in the file goes along with it; the generated category
            // passes INT_MAX there so that it follows every seeded one.
            db.insertCategory(record, static_cast<int>(i));
            categoryIds.insert(record.id);
        }
        const QJsonArray benefits = root.value(QStringLiteral("benefits")).toArray();
        for (qsizetype i = 0; i < benefits.size(); ++i) {
            db.insertBenefit(readBenefit(benefits.at(i).toObject(),
                                         QStringLiteral("benefits[%1]").arg(i), categoryIds));
        }
        for (const auto &a : accounts) {
            db.insertUser(a.email, a.login, a.hash, a.active);
        }
        const QJsonArray codes = root.value(QStringLiteral("visitorCodes")).toArray();
        for (qsizetype i = 0; i < codes.size(); ++i) {
            const QJsonObject c = codes.at(i).toObject();
            const QString where = QStringLiteral("visitorCodes[%1]").arg(i);
            db.insertVisitorCode(requiredText(c, "code", where),
                                 optionalText(c, "label", where).value_or(""));
        }
    });
}

void ensureGeneratedBenefits(Database &db, int count) {
    // Zero or a negative count adds nothing and does not create the generated category.
    if (count <= 0) {
        return;
    }
    // A fixed linear congruential sequence: the same count always yields the same data.
    std::uint64_t state = 0x2545F4914F6CDD1DULL;
    auto next = [&] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // Keeps the top 53 bits of the state, the precision of a double, giving a value in [0, 1).
        return static_cast<double>(state >> 11) / static_cast<double>(1ULL << 53);
    };
    static const char *const streets[] = {"Slovenska cesta", "Trubarjeva cesta", "Celovška cesta",
                                          "Dunajska cesta",  "Zaloška cesta",    "Tržaška cesta"};
    static const char *const kinds[] = {"Bistro", "Studio", "Trgovina",
                                        "Servis", "Atelje", "Kavarna"};
    db.transaction([&] {
        // The category is created only once, inside the same transaction as the benefits that need
        // it.
        if (!db.categoryExists(generatedCategoryId)) {
            db.insertCategory(CategoryRecord{generatedCategoryId, "Generated offers",
                                             "static/categories/generated.svg",
                                             "static/headers/generated.svg",
                                             "Generated partners for load measurements.", 0},
                              std::numeric_limits<int>::max());
        }
        for (int k = 1; k <= count; ++k) {
            const std::int64_t id = firstGeneratedBenefitId + k - 1;
            // Points scatter within ±0.06 of latitude and ±0.09 of longitude around a fixed
            // centre.
            const double lat = 46.0569 + (next() - 0.5) * 0.12;
            const double lng = 14.5058 + (next() - 0.5) * 0.18;
            // Ratings run from 1.0 to 5.0 in steps of 0.1; for example, a draw of 0.5 gives
            // round(20)/10 = 2.0, so the rating is 3.0.
            const double rating = 1.0 + std::round(next() * 40.0) / 10.0;
            // next() stays below 1, so the street and kind indexes stay in 0..5 and the house
            // number stays in 1..120.
            const int street = static_cast<int>(next() * 6);
            const int kind = static_cast<int>(next() * 6);
            const int number = 1 + static_cast<int>(next() * 120);
            // All six draws happen before this check, so benefit k gets the same values whether or
            // not earlier ids already existed.
            if (db.hasBenefit(id)) {
                continue;
            }
            BenefitRecord b;
            b.id = id;
            b.title = std::string(kinds[kind]) + " " + std::to_string(k);
            b.descriptionShort = "Generated offer number " + std::to_string(k) + ".";
            // Cycles through 5% to 40%: k = 1 gives 10% off, k = 7 gives 40% off, and k = 8 gives
            // 5% off.
            b.discount = std::to_string(5 + (k % 8) * 5) + "% off";
            b.toDate = "2026-12-31";
            b.thumbnail = "static/logos/generated.svg";
            b.baseRating = rating;
            b.baseVotes = 3;
            b.categoryIds.push_back(generatedCategoryId);
            LocationRecord l;
            l.address =
                std::string(streets[street]) + " " + std::to_string(number) + ", 1000 Ljubljana";
            l.lat = lat;
            l.lng = lng;
            b.locations.push_back(l);
            db.insertBenefit(b);
        }
    });
}

} // namespace devserver
