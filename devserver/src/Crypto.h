#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Random secrets, digests and password hashing for the development backend.
namespace devserver::crypto {

// Cryptographically random bytes; aborts when the system cannot supply them.
std::string randomBytes(std::size_t count);

// 32 random bytes as unpadded base64url: safe in paths, queries and file names.
std::string randomToken();

std::string base64Url(std::string_view bytes);
std::string hex(std::string_view bytes);

// Lower-case hex SHA-256, used to store bearer tokens and one-time keys so that a copy of
// the database does not hand out working credentials.
std::string sha256Hex(std::string_view data);

// Salted PBKDF2-HMAC-SHA-256 in the self-describing form "pbkdf2-sha256$ITER$SALT$HASH".
std::string hashPassword(std::string_view password, int iterations = 20000);
bool verifyPassword(std::string_view password, std::string_view stored);

// Comparison whose duration does not depend on where the inputs differ.
bool constantTimeEquals(std::string_view a, std::string_view b);

} // namespace devserver::crypto
