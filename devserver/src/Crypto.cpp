/*
 * Provides random bytes, base64url and hex encodings, SHA-256 digests and salted PBKDF2 password
 * hashes, all on OpenSSL. randomToken and hashPassword draw from randomBytes. verifyPassword
 * parses the "pbkdf2-sha256$ITER$SALT$HASH" string written by hashPassword, recomputes the hash
 * with the stored salt and iteration count, and compares the hex digests with constantTimeEquals.
 */
#include "Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace devserver::crypto {

// RAND_bytes takes an int length, so count is narrowed to int before the call.
std::string randomBytes(std::size_t count) {
    std::string out(count, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(out.data()), static_cast<int>(count)) != 1) {
        std::fputs("fatal: no random bytes available\n", stderr);
        std::abort();
    }
    return out;
}

// Encodes three bytes into four characters and leaves the trailing '=' padding out. For example,
// "ab" (0x61 0x62) gives v = 0x616200, which yields 'Y','W','I'; one trailing byte yields two
// characters.
std::string base64Url(std::string_view bytes) {
    static constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    // (4n+2)/3 is ceil(4n/3), the exact unpadded length: 32 bytes give 43 characters.
    out.reserve((bytes.size() * 4 + 2) / 3);
    std::size_t i = 0;
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += alphabet[v & 63];
    }
    if (const std::size_t rest = bytes.size() - i; rest == 1) {
        const unsigned v = byte(i) << 16;
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
    } else if (rest == 2) {
        const unsigned v = (byte(i) << 16) | (byte(i + 1) << 8);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
    }
    return out;
}

std::string randomToken() {
    return base64Url(randomBytes(32));
}

// Two lower-case digits per byte, high nibble first; the empty input gives the empty string.
std::string hex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string sha256Hex(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr);
    return hex(std::string_view(reinterpret_cast<const char *>(digest), length));
}

namespace {

// Always derives 32 bytes, the SHA-256 output size. The return value of PKCS5_PBKDF2_HMAC is not
// checked here.
std::string pbkdf2(std::string_view password, std::string_view salt, int iterations) {
    std::string out(32, '\0');
    PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                      reinterpret_cast<const unsigned char *>(salt.data()),
                      static_cast<int>(salt.size()), iterations, EVP_sha256(),
                      static_cast<int>(out.size()), reinterpret_cast<unsigned char *>(out.data()));
    return out;
}

// Keeps empty fields. "a$$b" splits into "a", "" and "b"; text without a separator, including the
// empty string, yields one part.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t pos; (pos = text.find(separator, start)) != std::string_view::npos;
         start = pos + 1) {
        parts.push_back(text.substr(start, pos - start));
    }
    parts.push_back(text.substr(start));
    return parts;
}

} // namespace

// A fresh 16-byte salt per call means equal passwords give different strings. The stored salt is
// 32 hex characters and the hash 64.
std::string hashPassword(std::string_view password, int iterations) {
    const std::string salt = randomBytes(16);
    return "pbkdf2-sha256$" + std::to_string(iterations) + "$" + hex(salt) + "$" +
           hex(pbkdf2(password, salt, iterations));
}

bool verifyPassword(std::string_view password, std::string_view stored) {
    const auto parts = split(stored, '$');
    // An odd salt length could not be decoded two hex digits at a time, so it is rejected before
    // decoding.
    if (parts.size() != 4 || parts[0] != "pbkdf2-sha256" || parts[2].size() % 2 != 0) {
        return false;
    }
    // atoi returns 0 for non-numeric text, which the 1000 minimum then rejects along with low
    // counts.
    const int iterations = std::atoi(std::string(parts[1]).c_str());
    if (iterations < 1000) {
        return false;
    }
    std::string salt;
    for (std::size_t i = 0; i < parts[2].size(); i += 2) {
        salt += static_cast<char>(std::stoi(std::string(parts[2].substr(i, 2)), nullptr, 16));
    }
    // Compares lower-case hex text, so a stored hash in upper-case hex never matches.
    return constantTimeEquals(hex(pbkdf2(password, salt, iterations)), parts[3]);
}

// Unequal lengths return false at once; only equal-length inputs go through CRYPTO_memcmp.
bool constantTimeEquals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace devserver::crypto
