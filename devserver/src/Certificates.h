#pragma once

#include <filesystem>
#include <string>

// The development certificate authority and the server certificate it signs.
namespace devserver {

struct TlsFiles {
    std::filesystem::path caCertificate;
    std::filesystem::path serverCertificate;
    std::filesystem::path serverKey;
};

// Creates what is missing in dataDir: ca.pem with its key (owner-only) and a server
// certificate for localhost / 127.0.0.1 / ::1. A server certificate that no longer verifies
// against the CA, or that is close to expiry, is replaced; the CA itself is kept so clients
// that already trust it keep working. Throws std::runtime_error on failure.
TlsFiles ensureCertificates(const std::filesystem::path &dataDir);

} // namespace devserver
