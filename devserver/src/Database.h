#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

// The backend's persistent state in one SQLite file, behind one lock.
namespace devserver {

using Text = std::optional<std::string>;

struct CategoryRecord {
    std::int64_t id = 0;
    std::string name;
    Text thumbnail; // relative to the server's base URL unless absolute
    Text headerImage;
    Text headerText;
    std::int64_t benefitCount = 0;
};

struct LocationRecord {
    std::int64_t id = 0;
    Text address;
    std::optional<double> lat;
    std::optional<double> lng;
    Text email;
    Text phone;
};

struct BenefitRecord {
    std::int64_t id = 0;
    std::string title;
    Text website, descriptionShort, descriptionLong, provider, discount, fromDate, toDate,
        benefitStatus, details, thumbnail, contactName, contactEmail, contactPhone;
    // Average of the seeded votes and the users' ratings; absent when nobody rated.
    std::optional<double> rating;
    // Seeded votes that the average starts from.
    std::optional<double> baseRating;
    std::int64_t baseVotes = 0;
    std::vector<std::int64_t> categoryIds;
    std::vector<LocationRecord> locations;
};

struct UserRecord {
    std::int64_t id = 0;
    std::string email;
    std::string passwordHash;
    bool active = false;
};

// Who a bearer token belongs to: an employee account or a visitor code.
struct Principal {
    enum class Kind { User, Visitor } kind = Kind::User;
    std::int64_t id = 0;
    [[nodiscard]] std::string key() const {
        return (kind == Kind::User ? "user:" : "visitor:") + std::to_string(id);
    }
};

struct MailRecord {
    std::string to, subject, body, link;
    std::int64_t timeMs = 0;
};

struct AnalyticsRecord {
    std::string name;
    std::string timeJson; // the "time" member as sent, re-encoded as JSON
    std::int64_t receivedMs = 0;
};

class Database {
public:
    // Opens (and creates when missing) the file; `created()` says whether it was new.
    explicit Database(const std::filesystem::path &file);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    [[nodiscard]] bool created() const { return created_; }

    // Runs fn inside one transaction; rolls back and rethrows on exception.
    template <typename Fn> void transaction(Fn &&fn) {
        std::lock_guard lock(mutex_);
        exec("BEGIN IMMEDIATE");
        try {
            fn();
            exec("COMMIT");
        } catch (...) {
            exec("ROLLBACK");
            throw;
        }
    }

    // Seeding (call inside transaction()).
    void setSetting(const std::string &key, const std::string &value);
    void insertCategory(const CategoryRecord &category, int position);
    void insertBenefit(const BenefitRecord &benefit);
    bool hasBenefit(std::int64_t id);
    void insertUser(const std::string &email, const std::string &login,
                    const std::string &passwordHash, bool active);
    void insertVisitorCode(const std::string &code, const std::string &label);

    std::optional<std::string> setting(const std::string &key);

    // Accounts. E-mail addresses are stored and looked up in their normalised form.
    std::optional<UserRecord> userByEmail(const std::string &normalisedEmail);
    // False when the address is taken.
    bool createUser(const std::string &normalisedEmail, const std::string &login,
                    const std::string &passwordHash);
    void setPassword(std::int64_t userId, const std::string &passwordHash);
    void activate(std::int64_t userId);

    // One-time keys ("activation", "reset"), stored as hashes.
    void addKey(const std::string &kind, const std::string &keyHash, std::int64_t userId,
                std::int64_t expiresMs);
    // Marks the key used and answers its user, when it exists, is unused and unexpired.
    std::optional<std::int64_t> consumeKey(const std::string &kind, const std::string &keyHash,
                                           std::int64_t nowMs);

    void addToken(const std::string &tokenHash, const Principal &principal, std::int64_t expiresMs);
    std::optional<Principal> principalForToken(const std::string &tokenHash, std::int64_t nowMs);
    void pruneExpiredTokens(std::int64_t nowMs);
    void revokeTokens(const Principal &principal);

    std::optional<std::int64_t> visitorCodeId(const std::string &code);
    std::vector<std::pair<std::int64_t, std::string>> visitorCodes();

    std::vector<CategoryRecord> categories();
    bool categoryExists(std::int64_t id);
    // All benefits, or those of one category, in id order, with categories and locations.
    std::vector<BenefitRecord> benefits(std::optional<std::int64_t> categoryId = std::nullopt);
    std::optional<BenefitRecord> benefit(std::int64_t id);

    // One rating per user and benefit; a new one replaces the old.
    void rate(std::int64_t userId, std::int64_t benefitId, int value, std::int64_t nowMs);
    void addContactMessage(const Principal &from, const std::string &appVersion,
                           const std::string &message, std::int64_t nowMs);
    void addSuggestion(const Principal &from, const std::string &text, std::int64_t nowMs);

    void addDeviceToken(const Principal &owner, const std::string &deviceToken);
    void removeDeviceTokens(const Principal &owner);
    void removeDeviceToken(const Principal &owner, const std::string &deviceToken);
    std::vector<std::string> deviceTokensOfUser(std::int64_t userId);
    std::vector<std::string> allDeviceTokens();

    void addPushRegistration(const std::string &registrationToken, std::int64_t nowMs);
    bool pushRegistrationExists(const std::string &registrationToken);

    void addMail(const MailRecord &mail);
    std::vector<MailRecord> mails();

    void addAnalytics(const std::vector<AnalyticsRecord> &events);
    std::vector<AnalyticsRecord> analytics();

private:
    void exec(const char *sql);
    void createSchema();
    std::vector<BenefitRecord> loadBenefits(const char *where, std::optional<std::int64_t> arg);

    sqlite3 *db_ = nullptr;
    bool created_ = false;
    std::recursive_mutex mutex_;
};

} // namespace devserver
