#include "Database.h"

#include <sqlite3.h>

#include <map>
#include <stdexcept>

namespace devserver {

namespace {

// One prepared statement; binds by position starting at 1.
class Stmt {
public:
    // Preparation failure throws with the connection's error message, so a Stmt never exists
    // without a valid statement.
    Stmt(sqlite3 *db, const char *sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            throw std::runtime_error(std::string("sql prepare: ") + sqlite3_errmsg(db));
        }
    }
    // Copying is deleted because two copies would finalize the same statement handle.
    ~Stmt() { sqlite3_finalize(stmt_); }
    Stmt(const Stmt &) = delete;
    Stmt &operator=(const Stmt &) = delete;

    // Each bind overload takes the next placeholder, so calls must follow the order of the '?'
    // marks in the SQL; index_ starts at 0 and is pre-incremented to SQLite's 1-based positions.
    Stmt &bind(std::int64_t value) {
        sqlite3_bind_int64(stmt_, ++index_, value);
        return *this;
    }
    Stmt &bind(int value) { return bind(static_cast<std::int64_t>(value)); }
    // Booleans are stored as integers 0 and 1, matching columns such as users.active.
    Stmt &bind(bool value) { return bind(static_cast<std::int64_t>(value ? 1 : 0)); }
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the string may go out of scope before
    // step().
    Stmt &bind(const std::string &value) {
        sqlite3_bind_text(stmt_, ++index_, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }
    // An empty Text binds SQL NULL, so an unset optional field becomes NULL in the row instead of
    // an empty string.
    Stmt &bind(const Text &value) { return value ? bind(*value) : bindNull(); }
    Stmt &bind(std::optional<double> value) {
        if (!value) {
            return bindNull();
        }
        sqlite3_bind_double(stmt_, ++index_, *value);
        return *this;
    }
    Stmt &bindNull() {
        sqlite3_bind_null(stmt_, ++index_);
        return *this;
    }

    // True while a row is available.
    bool step() {
        // Any result other than a row or completion, including constraint violations, becomes an
        // exception.
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) {
            return true;
        }
        if (rc == SQLITE_DONE) {
            return false;
        }
        throw std::runtime_error(std::string("sql step: ") + sqlite3_errmsg(db_));
    }
    // For statements that may violate a constraint: false instead of an exception.
    bool stepAllowingConflict() {
        // Only SQLITE_CONSTRAINT is turned into false. A row or completion counts as success, and
        // every other code still throws.
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_CONSTRAINT) {
            return false;
        }
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
            throw std::runtime_error(std::string("sql step: ") + sqlite3_errmsg(db_));
        }
        return true;
    }

    // Column readers index from 0 and are only meaningful after step() has returned true.
    std::int64_t integer(int column) { return sqlite3_column_int64(stmt_, column); }
    double real(int column) { return sqlite3_column_double(stmt_, column); }
    bool isNull(int column) { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    // A NULL column has no text pointer and reads as an empty string; use optText to tell NULL
    // from empty. The byte count is used so embedded NULs survive.
    std::string text(int column) {
        const auto *data = sqlite3_column_text(stmt_, column);
        return data ? std::string(reinterpret_cast<const char *>(data),
                                  static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                    : std::string();
    }
    Text optText(int column) { return isNull(column) ? Text() : Text(text(column)); }
    std::optional<double> optReal(int column) {
        return isNull(column) ? std::optional<double>() : std::optional<double>(real(column));
    }

private:
    // Kept only to fetch error messages; the connection is owned by Database.
    sqlite3 *db_;
    sqlite3_stmt *stmt_ = nullptr;
    // Count of parameters bound so far, i.e. the position of the last bind.
    int index_ = 0;
};

// Executed once as a single script when the file is new; there is no migration step, so changing a
// table here does not alter an existing database file.
constexpr const char *schema = R"sql(
CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE categories (
  id INTEGER PRIMARY KEY, position INTEGER NOT NULL, name TEXT NOT NULL,
  thumbnail TEXT, header_image TEXT, header_text TEXT);
CREATE TABLE benefits (
  id INTEGER PRIMARY KEY, title TEXT NOT NULL, website TEXT, description_short TEXT,
  description_long TEXT, provider TEXT, discount TEXT, from_date TEXT, to_date TEXT,
  benefit_status TEXT, details TEXT, thumbnail TEXT, contact_name TEXT, contact_email TEXT,
  contact_phone TEXT, base_rating REAL, base_votes INTEGER NOT NULL DEFAULT 0);
CREATE TABLE benefit_categories (
  benefit_id INTEGER NOT NULL REFERENCES benefits(id),
  category_id INTEGER NOT NULL REFERENCES categories(id),
  PRIMARY KEY (benefit_id, category_id));
CREATE INDEX benefit_categories_by_category ON benefit_categories(category_id);
CREATE TABLE locations (
  id INTEGER PRIMARY KEY, benefit_id INTEGER NOT NULL REFERENCES benefits(id),
  position INTEGER NOT NULL, address TEXT, lat REAL, lng REAL, email TEXT, phone TEXT);
CREATE INDEX locations_by_benefit ON locations(benefit_id);
CREATE TABLE users (
  id INTEGER PRIMARY KEY, email TEXT NOT NULL UNIQUE, login TEXT NOT NULL,
  password_hash TEXT NOT NULL, active INTEGER NOT NULL DEFAULT 0);
CREATE TABLE one_time_keys (
  key_hash TEXT PRIMARY KEY, kind TEXT NOT NULL, user_id INTEGER NOT NULL REFERENCES users(id),
  expires_ms INTEGER NOT NULL, used INTEGER NOT NULL DEFAULT 0);
CREATE TABLE tokens (
  token_hash TEXT PRIMARY KEY, principal_kind TEXT NOT NULL, principal_id INTEGER NOT NULL,
  expires_ms INTEGER NOT NULL);
CREATE TABLE visitor_codes (id INTEGER PRIMARY KEY, code TEXT NOT NULL UNIQUE, label TEXT);
CREATE TABLE ratings (
  user_id INTEGER NOT NULL REFERENCES users(id), benefit_id INTEGER NOT NULL REFERENCES benefits(id),
  value INTEGER NOT NULL, time_ms INTEGER NOT NULL, PRIMARY KEY (user_id, benefit_id));
CREATE TABLE contact_messages (
  id INTEGER PRIMARY KEY, principal TEXT NOT NULL, app_version TEXT NOT NULL,
  message TEXT NOT NULL, time_ms INTEGER NOT NULL);
CREATE TABLE suggestions (
  id INTEGER PRIMARY KEY, principal TEXT NOT NULL, suggestion TEXT NOT NULL,
  time_ms INTEGER NOT NULL);
CREATE TABLE device_tokens (
  principal TEXT NOT NULL, token TEXT NOT NULL, PRIMARY KEY (principal, token));
CREATE TABLE push_registrations (token TEXT PRIMARY KEY, time_ms INTEGER NOT NULL);
CREATE TABLE outbox (
  id INTEGER PRIMARY KEY, recipient TEXT NOT NULL, subject TEXT NOT NULL, body TEXT NOT NULL,
  link TEXT NOT NULL, time_ms INTEGER NOT NULL);
CREATE TABLE analytics (
  id INTEGER PRIMARY KEY, name TEXT NOT NULL, time_json TEXT NOT NULL,
  received_ms INTEGER NOT NULL);
)sql";

} // namespace

Database::Database(const std::filesystem::path &file) {
    // Checked before opening because sqlite3_open_v2 with SQLITE_OPEN_CREATE creates the file,
    // after which the test could no longer tell a new database.
    created_ = !std::filesystem::exists(file);
    if (sqlite3_open_v2(file.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 can fail with db_ still null only when it cannot allocate the handle;
        // otherwise the handle carries the message and must still be closed.
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw std::runtime_error("cannot open database " + file.string() + ": " + message);
    }
    // Waits up to 5000 ms on a locked database before a statement fails with a busy error.
    sqlite3_busy_timeout(db_, 5000);
    // Foreign-key enforcement is a per-connection setting in SQLite, so it is enabled on every
    // open, not stored in the schema.
    exec("PRAGMA foreign_keys = ON");
    exec("PRAGMA journal_mode = WAL");
    if (created_) {
        createSchema();
    }
}

Database::~Database() {
    sqlite3_close(db_);
}

// Runs one or more semicolon-separated statements without taking mutex_; callers that need the
// lock hold it themselves.
void Database::exec(const char *sql) {
    char *error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("sql: " + message);
    }
}

// Runs the schema in one transaction under mutex_.
void Database::createSchema() {
    std::lock_guard lock(mutex_);
    exec("BEGIN");
    exec(schema);
    exec("COMMIT");
}

// INSERT OR REPLACE on the primary key overwrites any earlier value for the same key.
void Database::setSetting(const std::string &key, const std::string &value) {
    std::lock_guard lock(mutex_);
    Stmt(db_, "INSERT OR REPLACE INTO settings(key, value) VALUES (?, ?)")
        .bind(key)
        .bind(value)
        .step();
}

// An absent key returns nullopt; a stored empty value returns an empty string.
std::optional<std::string> Database::setting(const std::string &key) {
    std::lock_guard lock(mutex_);
    Stmt s(db_, "SELECT value FROM settings WHERE key = ?");
    s.bind(key);
    return s.step() ? std::optional<std::string>(s.text(0)) : std::nullopt;
}

// position is stored separately from the record and decides the order in categories(), with id
// breaking ties.
void Database::insertCategory(const CategoryRecord &c, int position) {
    std::lock_guard lock(mutex_);
    Stmt(db_, "INSERT INTO categories(id, position, name, thumbnail, header_image, header_text) "
              "VALUES (?, ?, ?, ?, ?, ?)")
        .bind(c.id)
        .bind(position)
        .bind(c.name)
        .bind(c.thumbnail)
        .bind(c.headerImage)
        .bind(c.headerText)
        .step();
}

// Writes the benefit row, then its category links, then its locations, all under one lock hold.
// Category ids must exist because foreign keys are enforced.
void Database::insertBenefit(const BenefitRecord &b) {
    std::lock_guard lock(mutex_);
    Stmt(db_, "INSERT INTO benefits(id, title, website, description_short, description_long, "
              "provider, discount, from_date, to_date, benefit_status, details, thumbnail, "
              "contact_name, contact_email, contact_phone, base_rating, base_votes) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .bind(b.id)
        .bind(b.title)
        .bind(b.website)
        .bind(b.descriptionShort)
        .bind(b.descriptionLong)
        .bind(b.provider)
        .bind(b.discount)
        .bind(b.fromDate)
        .bind(b.toDate)
        .bind(b.benefitStatus)
        .bind(b.details)
        .bind(b.thumbnail)
        .bind(b.contactName)
        .bind(b.contactEmail)
        .bind(b.contactPhone)
        .bind(b.baseRating)
        .bind(b.baseVotes)
        .step();
    for (const auto categoryId : b.categoryIds) {
        Stmt(db_, "INSERT INTO benefit_categories(benefit_id, category_id) VALUES (?, ?)")
            .bind(b.id)
            .bind(categoryId)
            .step();
    }
    int position = 0;
    for (const auto &l : b.locations) {
        Stmt s(db_, "INSERT INTO locations(id, benefit_id, position, address, lat, lng, email, "
                    "phone) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        // A non-positive location id binds NULL, so SQLite assigns a new rowid for that INTEGER
        // PRIMARY KEY.
        if (l.id > 0) {
            s.bind(l.id);
        } else {
            s.bindNull();
        }
        // position counts 0, 1, 2... in vector order; loadBenefits sorts by it to give back the
        // same order.
        s.bind(b.id)
            .bind(position++)
            .bind(l.address)
            .bind(l.lat)
            .bind(l.lng)
            .bind(l.email)
            .bind(l.phone);
        s.step();
    }
}

bool Database::hasBenefit(std::int64_t id) {
    std::lock_guard lock(mutex_);
    Stmt s(db_, "SELECT 1 FROM benefits WHERE id = ?");
    s.bind(id);
    return s.step();
}

// Plain INSERT: a duplicate email violates UNIQUE and step() throws; createUser is the variant
// that reports the conflict as false.
void Database::insertUser(const std::string &email, const std::string &login,
                          const std::string &passwordHash, bool active) {
    std::lock_guard lock(mutex_);
    Stmt(db_, "INSERT INTO users(email, login, password_hash, active) VALUES (?, ?, ?, ?)")
        .bind(email)
        .bind(login)
        .bind(passwordHash)
        .bind(active)
        .step();
}

void Database::insertVisitorCode(const std::string &code, const std::string &label) {
    std::lock_guard lock(mutex_);
    Stmt(db_, "INSERT INTO visitor_codes(code, label) VALUES (?, ?)").bind(code).bind(label).step();
}

// Matches the email exactly, so the caller must pass it in the same normalised form it was stored
// in.
std::optional<UserRecord> Database::userByEmail(const std::string &normalisedEmail) {
    std::lock_guard lock(mutex_);
    Stmt s(db_, "SELECT id, email, password_hash, active FROM users WHERE email = ?");
    s.bind(normalisedEmail);
    if (!s.step()) {
        return std::nullopt;
    }
    return UserRecord{s.integer(0), s.text(1), s.text(2), s.integer(3) != 0};
}

// New accounts start inactive (active = 0). It returns false on any constraint violation, such as
// an email that is already registered.
bool Database::createUser(const std::string &normalisedEmail, const std::string &login,
                          const std::string &passwordHash) {
    std::lock_guard lock(mutex_);
    Stmt s(db_, "INSERT INTO users(email, login, password_hash, active) VALUES (?, ?, ?, 0)");
    s.bind(normalisedEmail).bind(login).bind(passwordHash);
    return s.stepAllowingConflict();
}

void Database::setPassword(std::int64_t userId, const std::string &passwordHash) {
    std::lock_guard lock(mutex_);
    Stmt(db_, "UPDATE users SET password_hash = ? WHERE id = ?")
        .bind(passwordHash)
        .bind(userId)
        .step();
}

// Setting active to 1 is idempotent, and an unknown id changes no row without error.
void Database::activate(std::int64_t userId) {
    std::lock_guard lock(mutex_);
    Stmt(db_, "UPDATE users SET active = 1 WHERE id = ?").bind(userId).step();
}

void Database::addKey(const std::string &kind, const std::string &keyHash, std::int64_t userId,
                      std::int64_t expiresMs) {
    std::lock_guard lock(mutex_);
    Stmt(db_, "INSERT INTO one_time_keys(key_hash, kind, user_id, expires_ms) VALUES (?, ?, ?, ?)")
        .bind(keyHash)
        .bind(kind)
        .bind(userId)
        .bind(expiresMs)
        .step();
}

// One UPDATE both checks and marks the key, so a key is handed out at most once. It must match
// kind, be unused and have expires_ms strictly later than nowMs; otherwise nothing changes and
// nullopt is returned.
std::optional<std::int64_t> Database::consumeKey(const std::string &kind,
                                                 const std::string &keyHash, std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    Stmt s(db_, "UPDATE one_time_keys SET used = 1 WHERE key_hash = ? AND kind = ? AND used = 0 "
                "AND expires_ms > ? RETURNING user_id");
    s.bind(keyHash).bind(kind).bind(nowMs);
    if (!s.step()) {
        return std::nullopt;
    }
    const auto userId = s.integer(0);
    // key_hash is the primary key, so at most one row comes back. The loop steps the statement to
    // completion before the Stmt is finalised.
    while (s.step()) {
    }
    return userId;
}

// Kind is stored as the text "user" or "visitor"; principalForToken and revokeTokens rely on these
// exact spellings.
void Database::addToken(const std::string &tokenHash, const Principal &principal,
                        std::int64_t expiresMs) {
    std::lock_guard lock(mutex_);
    Stmt(db_, "INSERT INTO tokens(token_hash, principal_kind, principal_id, expires_ms) "
              "VALUES (?, ?, ?, ?)")
        .bind(tokenHash)
        .bind(std::string(principal.kind == Principal::Kind::User ? "user" : "visitor"))
        .bind(principal.id)
        .bind(expiresMs)
        .step();
}

// A token whose expiry equals nowMs is already rejected, matching pruneExpiredTokens, which
// deletes rows with expires_ms <= nowMs.
std::optional<Principal> Database::principalForToken(const std::string &tokenHash,
                                                     std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    Stmt s(db_, "SELECT principal_kind, principal_id FROM tokens WHERE token_hash = ? AND "
                "expires_ms > ?");
    s.bind(tokenHash).bind(nowMs);
    if (!s.step()) {
        return std::nullopt;
    }
    // Any stored kind other than "user" reads back as a visitor.
    return Principal{s.text(0) == "user" ? Principal::Kind::User : Principal::Kind::Visitor,
                     s.integer(1)};
}

void Database::pruneExpiredTokens(std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    Stmt(db_, "DELETE FROM tokens WHERE expires_ms <= ?").bind(nowMs).step();
}

// Deletes every token of this principal, whatever its expiry.
void Database::revokeTokens(const Principal &principal) {
    std::lock_guard lock(mutex_);
    Stmt(db_, "DELETE FROM tokens WHERE principal_kind = ? AND principal_id = ?")
        .bind(std::string(principal.kind == Principal::Kind::User ? "user" : "visitor"))
        .bind(principal.id)
        .step();
}

std::optional<std::int64_t> Database::visitorCodeId(const std::string &code) {
    std::lock_guard lock(mutex_);
    Stmt s(db_, "SELECT id FROM visitor_codes WHERE code = ?");
    s.bind(code);
    return s.step() ? std::optional<std::int64_t>(s.integer(0)) : std::nullopt;
}

// Ordered by id, which for INTEGER PRIMARY KEY rows follows insertion order unless ids were given
// explicitly.
std::vector<std::pair<std::int64_t, std::string>> Database::visitorCodes() {
    std::lock_guard lock(mutex_);
    Stmt s(db_, "SELECT id, code FROM visitor_codes ORDER BY id");
    std::vector<std::pair<std::int64_t, std::string>> codes;
    while (s.step()) {
        codes.emplace_back(s.integer(0), s.text(1));
    }
    return codes;
}

namespace {
// Ends in a space so callers can append ORDER BY or WHERE text directly. The last column counts
// the benefits linked to each category.
constexpr const char *categoryColumns =
    "SELECT c.id, c.name, c.thumbnail, c.header_image, c.header_text, "
    "(SELECT COUNT(*) FROM benefit_categories bc WHERE bc.category_id = c.id) FROM categories c ";

// Field order follows the column list in categoryColumns, so the two must change together.
CategoryRecord readCategory(Stmt &s) {
    return CategoryRecord{s.integer(0), s.text(1),    s.optText(2),
                          s.optText(3), s.optText(4), s.integer(5)};
}
} // namespace

std::vector<CategoryRecord> Database::categories() {
    std::lock_guard lock(mutex_);
    Stmt s(db_, (std::string(categoryColumns) + "ORDER BY c.position, c.id").c_str());
    std::vector<CategoryRecord> result;
    while (s.step()) {
        result.push_back(readCategory(s));
    }
    return result;
}

// True when at least one row is produced; only existence is read.
bool Database::categoryExists(std::int64_t id) {
    std::lock_guard lock(mutex_);
    Stmt s(db_, "SELECT 1 FROM categories WHERE id = ?");
    s.bind(id);
    return s.step();
}

// where is pasted into the SQL text and may contain at most one '?', bound from arg. Only fixed
// fragments from benefits() and benefit() are passed to it.
std::vector<BenefitRecord> Database::loadBenefits(const char *where,
                                                  std::optional<std::int64_t> arg) {
    std::lock_guard lock(mutex_);
    const std::string sql =
        std::string("SELECT b.id, b.title, b.website, b.description_short, b.description_long, "
                    "b.provider, b.discount, b.from_date, b.to_date, b.benefit_status, "
                    "b.details, b.thumbnail, b.contact_name, b.contact_email, b.contact_phone, "
                    "b.base_rating, b.base_votes, r.total, r.votes FROM benefits b "
                    "LEFT JOIN (SELECT benefit_id, SUM(value) AS total, COUNT(*) AS votes "
                    "FROM ratings GROUP BY benefit_id) r ON r.benefit_id = b.id ") +
        where + " ORDER BY b.id";
    Stmt s(db_, sql.c_str());
    if (arg) {
        s.bind(*arg);
    }
    std::vector<BenefitRecord> result;
    // Maps benefit id to its index in result, so the link and location passes below can attach
    // rows to the right record.
    std::map<std::int64_t, std::size_t> indexById;
    while (s.step()) {
        BenefitRecord b;
        b.id = s.integer(0);
        b.title = s.text(1);
        b.website = s.optText(2);
        b.descriptionShort = s.optText(3);
        b.descriptionLong = s.optText(4);
        b.provider = s.optText(5);
        b.discount = s.optText(6);
        b.fromDate = s.optText(7);
        b.toDate = s.optText(8);
        b.benefitStatus = s.optText(9);
        b.details = s.optText(10);
        b.thumbnail = s.optText(11);
        b.contactName = s.optText(12);
        b.contactEmail = s.optText(13);
        b.contactPhone = s.optText(14);
        b.baseRating = s.optReal(15);
        b.baseVotes = s.integer(16);
        // Without user ratings the LEFT JOIN yields NULL total and votes, read here as 0.
        const double userTotal = s.isNull(17) ? 0.0 : s.real(17);
        const std::int64_t userVotes = s.isNull(18) ? 0 : s.integer(18);
        // Seed votes count only when a base rating exists. Example: base 4.0 with 10 votes plus
        // user ratings summing 15 over 3 votes gives (40 + 15) / 13 ≈ 4.23. With no seed and no
        // user votes, rating is left untouched.
        const std::int64_t seedVotes = b.baseRating ? b.baseVotes : 0;
        if (seedVotes + userVotes > 0) {
            b.rating = (b.baseRating.value_or(0.0) * static_cast<double>(seedVotes) + userTotal) /
                       static_cast<double>(seedVotes + userVotes);
        }
        indexById[b.id] = result.size();
        result.push_back(std::move(b));
    }
    // Returning here skips both table scans below when no benefit matched.
    if (result.empty()) {
        return result;
    }
    // Reads every link in the table and keeps those whose benefit is in indexById; for a single
    // benefit this still scans all links. Sorting keeps each benefit's category ids ascending.
    Stmt links(db_, "SELECT benefit_id, category_id FROM benefit_categories ORDER BY benefit_id, "
                    "category_id");
    while (links.step()) {
        if (auto it = indexById.find(links.integer(0)); it != indexById.end()) {
            result[it->second].categoryIds.push_back(links.integer(1));
        }
    }
    // Sorting by position, then id, rebuilds each benefit's locations in the order insertBenefit
    // stored them.
    Stmt locations(db_, "SELECT benefit_id, id, address, lat, lng, email, phone FROM locations "
                        "ORDER BY benefit_id, position, id");
    while (locations.step()) {
        if (auto it = indexById.find(locations.integer(0)); it != indexById.end()) {
            result[it->second].locations.push_back(
                LocationRecord{locations.integer(1), locations.optText(2), locations.optReal(3),
                               locations.optReal(4), locations.optText(5), locations.optText(6)});
        }
    }
    return result;
}

// With a category id, only benefits linked to that category are returned; without one, all
// benefits are, ordered by id.
std::vector<BenefitRecord> Database::benefits(std::optional<std::int64_t> categoryId) {
    if (categoryId) {
        return loadBenefits("WHERE b.id IN (SELECT benefit_id FROM benefit_categories WHERE "
                            "category_id = ?)",
                            categoryId);
    }
    return loadBenefits("", std::nullopt);
}

// id is the primary key, so at most one record is found.
std::optional<BenefitRecord> Database::benefit(std::int64_t id) {
    auto found = loadBenefits("WHERE b.id = ?", id);
    if (found.empty()) {
        return std::nullopt;
    }
    return std::move(found.front());
}

// Upsert: a user has at most one rating per benefit, and rating again replaces the value and time.
// No range check on value happens here, and both ids must exist because of the foreign keys.
void Database::rate(std::int64_t userId, std::int64_t benefitId, int value, std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    Stmt(db_, "INSERT INTO ratings(user_id, benefit_id, value, time_ms) VALUES (?, ?, ?, ?) "
              "ON CONFLICT(user_id, benefit_id) DO UPDATE SET value = excluded.value, "
              "time_ms = excluded.time_ms")
        .bind(userId)
        .bind(benefitId)
        .bind(value)
        .bind(nowMs)
        .step();
}

// The sender is stored as the principal's key() string, not as a foreign key, so messages from
// visitors and users share one column.
void Database::addContactMessage(const Principal &from, const std::string &appVersion,
                                 const std::string &message, std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    Stmt(db_, "INSERT INTO contact_messages(principal, app_version, message, time_ms) "
              "VALUES (?, ?, ?, ?)")
        .bind(from.key())
        .bind(appVersion)
        .bind(message)
        .bind(nowMs)
        .step();
}

void Database::addSuggestion(const Principal &from, const std::string &text, std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    Stmt(db_, "INSERT INTO suggestions(principal, suggestion, time_ms) VALUES (?, ?, ?)")
        .bind(from.key())
        .bind(text)
        .bind(nowMs)
        .step();
}

// Registering the same token twice for one owner is silently ignored through the (principal,
// token) primary key.
void Database::addDeviceToken(const Principal &owner, const std::string &deviceToken) {
    std::lock_guard lock(mutex_);
    Stmt(db_, "INSERT OR IGNORE INTO device_tokens(principal, token) VALUES (?, ?)")
        .bind(owner.key())
        .bind(deviceToken)
        .step();
}

// Removes all of the owner's device tokens; an owner with none is a no-op.
void Database::removeDeviceTokens(const Principal &owner) {
    std::lock_guard lock(mutex_);
    Stmt(db_, "DELETE FROM device_tokens WHERE principal = ?").bind(owner.key()).step();
}

void Database::removeDeviceToken(const Principal &owner, const std::string &deviceToken) {
    std::lock_guard lock(mutex_);
    Stmt(db_, "DELETE FROM device_tokens WHERE principal = ? AND token = ?")
        .bind(owner.key())
        .bind(deviceToken)
        .step();
}

// Looks tokens up by the key() a User principal with this id would have, so only tokens stored
// under that exact key are found.
std::vector<std::string> Database::deviceTokensOfUser(std::int64_t userId) {
    std::lock_guard lock(mutex_);
    Stmt s(db_, "SELECT DISTINCT token FROM device_tokens WHERE principal = ? ORDER BY token");
    s.bind(Principal{Principal::Kind::User, userId}.key());
    std::vector<std::string> tokens;
    while (s.step()) {
        tokens.push_back(s.text(0));
    }
    return tokens;
}

// DISTINCT collapses a token registered under several principals into one entry.
std::vector<std::string> Database::allDeviceTokens() {
    std::lock_guard lock(mutex_);
    Stmt s(db_, "SELECT DISTINCT token FROM device_tokens ORDER BY token");
    std::vector<std::string> tokens;
    while (s.step()) {
        tokens.push_back(s.text(0));
    }
    return tokens;
}

// Plain INSERT on the token primary key: a repeated token makes step() throw;
// pushRegistrationExists can be checked first.
void Database::addPushRegistration(const std::string &registrationToken, std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    Stmt(db_, "INSERT INTO push_registrations(token, time_ms) VALUES (?, ?)")
        .bind(registrationToken)
        .bind(nowMs)
        .step();
}

bool Database::pushRegistrationExists(const std::string &registrationToken) {
    std::lock_guard lock(mutex_);
    Stmt s(db_, "SELECT 1 FROM push_registrations WHERE token = ?");
    s.bind(registrationToken);
    return s.step();
}

void Database::addMail(const MailRecord &mail) {
    std::lock_guard lock(mutex_);
    Stmt(db_, "INSERT INTO outbox(recipient, subject, body, link, time_ms) VALUES (?, ?, ?, ?, ?)")
        .bind(mail.to)
        .bind(mail.subject)
        .bind(mail.body)
        .bind(mail.link)
        .bind(mail.timeMs)
        .step();
}

// Returns the whole outbox ordered by id; nothing is removed.
std::vector<MailRecord> Database::mails() {
    std::lock_guard lock(mutex_);
    Stmt s(db_, "SELECT recipient, subject, body, link, time_ms FROM outbox ORDER BY id");
    std::vector<MailRecord> result;
    while (s.step()) {
        result.push_back(MailRecord{s.text(0), s.text(1), s.text(2), s.text(3), s.integer(4)});
    }
    return result;
}

// This method takes no lock_guard of its own; all inserts run inside the callable given to
// transaction(), one prepared statement per event.
void Database::addAnalytics(const std::vector<AnalyticsRecord> &events) {
    transaction([&] {
        for (const auto &e : events) {
            Stmt(db_, "INSERT INTO analytics(name, time_json, received_ms) VALUES (?, ?, ?)")
                .bind(e.name)
                .bind(e.timeJson)
                .bind(e.receivedMs)
                .step();
        }
    });
}

// Returns every stored event ordered by id, with time_json exactly as it was stored.
std::vector<AnalyticsRecord> Database::analytics() {
    std::lock_guard lock(mutex_);
    Stmt s(db_, "SELECT name, time_json, received_ms FROM analytics ORDER BY id");
    std::vector<AnalyticsRecord> result;
    while (s.step()) {
        result.push_back(AnalyticsRecord{s.text(0), s.text(1), s.integer(2)});
    }
    return result;
}

} // namespace devserver
