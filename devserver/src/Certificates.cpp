/*
 * Keeps a local certificate authority and a localhost server certificate signed by it as PEM files
 * in a data directory, reusing the files on disk while they still check out. ensureCertificates
 * first loads the CA certificate and key. If either is missing or they do not match, it generates
 * a new P-256 key and a self-signed CA, writes both, and deletes the server certificate. It then
 * loads the server pair and regenerates it whenever serverCertificateUsable rejects it, signing
 * with the CA key from the first step. The helpers own OpenSSL objects through unique_ptr deleters
 * and turn OpenSSL failures into std::runtime_error via fail.
 */
#include "Certificates.h"

#include "Crypto.h"
#include "HttpUtil.h"

#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <ctime>
#include <memory>
#include <stdexcept>

namespace devserver {

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Cert = std::unique_ptr<X509, decltype(&X509_free)>;
using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;

// Appends the oldest queued OpenSSL error to the message. If the queue is empty, the reason text
// comes from error code 0.
[[noreturn]] void fail(const std::string &what) {
    char reason[256] = "";
    ERR_error_string_n(ERR_get_error(), reason, sizeof reason);
    throw std::runtime_error(what + ": " + reason);
}

// Copies the whole contents of a memory BIO; length is the byte count BIO_get_mem_data reports, so
// the result needs no terminating NUL.
std::string bioText(BIO *bio) {
    char *data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<std::size_t>(length));
}

std::string pem(X509 *cert) {
    Bio bio(BIO_new(BIO_s_mem()), BIO_free);
    if (!PEM_write_bio_X509(bio.get(), cert)) {
        fail("cannot encode certificate");
    }
    return bioText(bio.get());
}

std::string pem(EVP_PKEY *key) {
    Bio bio(BIO_new(BIO_s_mem()), BIO_free);
    if (!PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr)) {
        fail("cannot encode key");
    }
    return bioText(bio.get());
}

// Yields an empty Cert both when the file cannot be opened and when it holds no parsable PEM
// certificate, so callers treat "absent" and "corrupt" alike.
Cert readCert(const std::filesystem::path &path) {
    Bio bio(BIO_new_file(path.c_str(), "r"), BIO_free);
    return Cert(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr, X509_free);
}

// Same contract as readCert: an unreadable file or undecodable key gives an empty Key rather than
// an exception.
Key readKey(const std::filesystem::path &path) {
    Bio bio(BIO_new_file(path.c_str(), "r"), BIO_free);
    return Key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr,
               EVP_PKEY_free);
}

Key newKey() {
    Key key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    if (!key) {
        fail("cannot generate key");
    }
    return key;
}

// The context names both issuer and subject, so value strings such as "hash" and "keyid:always"
// are computed from them. For a self-signed CA both arguments are the same certificate.
void addExtension(X509 *cert, X509 *issuer, int nid, const char *value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext || !X509_add_ext(cert, ext, -1)) {
        fail(std::string("cannot add extension ") + OBJ_nid2sn(nid));
    }
    X509_EXTENSION_free(ext);
}

// Builds an unsigned certificate with subject O and CN, the given public key and a validity
// window. Issuer name, extensions and signature are left to the caller.
Cert newCertificate(EVP_PKEY *key, const char *commonName, long validDays) {
    Cert cert(X509_new(), X509_free);
    // Version field 2 is the zero-based encoding of X.509 v3, which the extensions added later
    // require.
    X509_set_version(cert.get(), 2);
    // Random serials: a regenerated certificate must never repeat an earlier serial.
    const std::string serial = crypto::randomBytes(16);
    std::unique_ptr<BIGNUM, decltype(&BN_free)> bn(
        BN_bin2bn(reinterpret_cast<const unsigned char *>(serial.data()),
                  static_cast<int>(serial.size()), nullptr),
        BN_free);
    // BN_bin2bn reads big-endian, so bit 127 is the top bit of the first byte; clearing it, e.g.
    // 0xFF... to 0x7F..., keeps the 128-bit serial non-negative when encoded as an ASN.1 INTEGER.
    BN_clear_bit(bn.get(), 127); // keep it positive
    BN_to_ASN1_INTEGER(bn.get(), X509_get_serialNumber(cert.get()));
    // Starts validity one hour in the past so a client whose clock runs slightly behind still
    // accepts a freshly made certificate.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), validDays * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME *name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char *>("Orvane Quil development"),
                               -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char *>(commonName), -1, -1, 0);
    return cert;
}

// Accepts a server pair only if both parse, the certificate's signature verifies with the current
// CA key, the private key matches the certificate, and expiry is more than 14 days away. After a
// CA rotation the verify step fails, so the server certificate is regenerated.
bool serverCertificateUsable(X509 *cert, EVP_PKEY *key, EVP_PKEY *caKey) {
    if (!cert || !key || X509_verify(cert, caKey) != 1 || X509_check_private_key(cert, key) != 1) {
        return false;
    }
    std::time_t soon = std::time(nullptr) + std::time_t{14} * 24 * 3600;
    return X509_cmp_time(X509_get0_notAfter(cert), &soon) > 0;
}

} // namespace

TlsFiles ensureCertificates(const std::filesystem::path &dataDir) {
    TlsFiles files{dataDir / "ca.pem", dataDir / "server.pem", dataDir / "server-key.pem"};
    const auto caKeyPath = dataDir / "ca-key.pem";

    Cert ca = readCert(files.caCertificate);
    Key caKey = readKey(caKeyPath);
    // The CA is reused whenever it and its key load and match, regardless of its own expiry date.
    if (!ca || !caKey || X509_check_private_key(ca.get(), caKey.get()) != 1) {
        caKey = newKey();
        ca = newCertificate(caKey.get(), "Orvane Quil development CA", 3650);
        X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get()));
        addExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
        addExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
        addExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
        if (!X509_sign(ca.get(), caKey.get(), EVP_sha256())) {
            fail("cannot sign CA certificate");
        }
        // Key files get owner-only mode 0600 and certificates 0644. The key is written before the
        // certificate that depends on it.
        writeFileAtomically(caKeyPath, pem(caKey.get()), 0600);
        writeFileAtomically(files.caCertificate, pem(ca.get()), 0644);
        // Deleting the old server certificate forces the second stage to issue a new one under the
        // new CA.
        std::filesystem::remove(files.serverCertificate);
    }

    Cert server = readCert(files.serverCertificate);
    Key serverKey = readKey(files.serverKey);
    if (!serverCertificateUsable(server.get(), serverKey.get(), caKey.get())) {
        serverKey = newKey();
        server = newCertificate(serverKey.get(), "localhost", 825);
        // The issuer name is copied from the CA subject so chain building links the server
        // certificate to the CA.
        X509_set_issuer_name(server.get(), X509_get_subject_name(ca.get()));
        addExtension(server.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE");
        addExtension(server.get(), ca.get(), NID_key_usage, "critical,digitalSignature");
        addExtension(server.get(), ca.get(), NID_ext_key_usage, "serverAuth");
        addExtension(server.get(), ca.get(), NID_subject_alt_name,
                     "DNS:localhost,IP:127.0.0.1,IP:::1");
        addExtension(server.get(), ca.get(), NID_subject_key_identifier, "hash");
        // Taking the key identifier from the CA (the issuer in the context) relies on the CA
        // having been given a subject key identifier.
        addExtension(server.get(), ca.get(), NID_authority_key_identifier, "keyid:always");
        if (!X509_sign(server.get(), caKey.get(), EVP_sha256())) {
            fail("cannot sign server certificate");
        }
        writeFileAtomically(files.serverKey, pem(serverKey.get()), 0600);
        writeFileAtomically(files.serverCertificate, pem(server.get()), 0644);
    }
    return files;
}

} // namespace devserver
