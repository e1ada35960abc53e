#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <string>

namespace httplib {
class SSLClient;
}

// One orvane-devserver child process on a free loopback port, and requests to it over TLS
// that trust nothing but the server's own development CA.
class ServerProcess {
public:
    struct Reply {
        int status = 0; // 0: no HTTP reply at all
        std::string body;
        std::string contentType;
        std::multimap<std::string, std::string> headers;
    };

    ServerProcess(QString dataDir, QString logFile, QStringList extraArgs = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess &) = delete;
    ServerProcess &operator=(const ServerProcess &) = delete;

    // Starts the binary and reads stdout until its three announcement lines arrived.
    bool start(QString *error);
    // SIGTERM, then waits for the exit; false when it did not exit cleanly with status 0.
    bool stop(QString *error);

    [[nodiscard]] QStringList announcement() const { return lines_; }
    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] QString baseUrl() const { return baseUrl_; }
    [[nodiscard]] QString caPath() const { return caPath_; }
    [[nodiscard]] QString configPath() const { return configPath_; }
    [[nodiscard]] QString dataDir() const { return dataDir_; }
    [[nodiscard]] std::string devSecret() const;

    // A client that sends targets exactly as given (no re-encoding) and verifies the server.
    [[nodiscard]] std::unique_ptr<httplib::SSLClient> client() const;

    Reply request(const std::string &method, const std::string &target,
                  const std::string &body = {},
                  const std::multimap<std::string, std::string> &headers = {}) const;

private:
    QString dataDir_;
    QString logFile_;
    QStringList extraArgs_;
    QProcess process_;
    QStringList lines_;
    int port_ = 0;
    QString baseUrl_, caPath_, configPath_;
};
