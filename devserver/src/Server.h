#pragma once

#include "Database.h"
#include "Options.h"
#include "PushHub.h"
#include "RawTarget.h"

#include <httplib.h>

#include <QJsonObject>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace devserver {

// The HTTPS server: routing on raw request targets, access checks, and the handlers of the
// mobile API (AccountRoutes.cpp, CatalogueRoutes.cpp) and of the development side channels
// (DevRoutes.cpp).
class Server {
public:
    Server(Options options, std::filesystem::path dataDir, std::filesystem::path staticDir);
    ~Server();
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;

    // Prepares certificates, database and secrets, binds, writes the client configuration.
    // Returns the bound port. Throws std::runtime_error on failure.
    int start();
    // Serves until stop() is called; returns false if serving failed.
    bool serve();
    // Safe from any thread; also releases open event streams.
    void stop();

    [[nodiscard]] std::string baseUrl() const { return baseUrl_; }
    [[nodiscard]] std::filesystem::path caCertificatePath() const { return dataDir_ / "ca.pem"; }
    [[nodiscard]] std::filesystem::path clientConfigPath() const {
        return dataDir_ / "client-config.json";
    }

    // Route pattern for log lines: secrets in path parameters and queries never appear. A static
    // file is shown by its path as sent (still percent-encoded), with unprintable bytes escaped.
    [[nodiscard]] std::string logLabel(const std::string &target) const;

private:
    enum class Access {
        Public,    // anyone
        Bearer,    // a valid session token
        Loopback,  // only from this machine
        DevSecret, // only from this machine, with the X-Dev-Secret header
    };

    struct Context {
        const httplib::Request &req;
        httplib::Response &res;
        std::vector<std::string> params; // decoded path parameters in pattern order
        std::optional<Principal> principal;
    };

    struct Route {
        std::string method;
        std::vector<std::string> pattern; // literal, "{name}", or a final "{*}" for the rest
        Access access;
        std::function<void(Server &, Context &)> handler;
        std::string label;
        std::size_t bodyLimit;
    };

    void addRoute(const std::string &method, const std::string &path, Access access,
                  void (Server::*handler)(Context &));
    void addRoutes();
    void dispatch(const httplib::Request &req, httplib::Response &res);
    [[nodiscard]] bool matches(const Route &route, const std::vector<std::string> &segments,
                               std::vector<std::string> *params) const;
    void writeClientConfig();
    void writeVisitorCodePictures();
    [[nodiscard]] std::string absoluteUrl(const std::optional<std::string> &stored) const;
    [[nodiscard]] QJsonObject categoryJson(const CategoryRecord &category) const;
    [[nodiscard]] QJsonObject benefitJson(const BenefitRecord &benefit,
                                          const std::vector<CategoryRecord> &categories) const;
    void sendBenefits(Context &ctx, const std::vector<BenefitRecord> &benefits);
    std::string issueToken(const Principal &principal);
    void sendMail(const std::string &to, const std::string &subject, const std::string &text,
                  const std::string &link);

    // Account targets.
    void registerAccount(Context &ctx);
    void authenticate(Context &ctx);
    void resetPasswordInit(Context &ctx);
    void resetPasswordFinish(Context &ctx);
    void loginAsGuest(Context &ctx);
    void setPushToken(Context &ctx);
    void deletePushToken(Context &ctx);
    void unregisterPushToken(Context &ctx);

    // Catalogue and feedback targets.
    void getCategories(Context &ctx);
    void getBenefits(Context &ctx);
    void getBenefit(Context &ctx);
    void search(Context &ctx);
    void rateBenefit(Context &ctx);
    void contactUs(Context &ctx);
    void suggestBenefit(Context &ctx);

    // Development side channels and pages.
    void pushRegister(Context &ctx);
    void pushEvents(Context &ctx);
    void pushSend(Context &ctx);
    void postAnalytics(Context &ctx);
    void getAnalytics(Context &ctx);
    void getOutbox(Context &ctx);
    void activateAccount(Context &ctx);
    void resetPage(Context &ctx);
    void privacyPage(Context &ctx);
    void staticFile(Context &ctx);

    Options options_;
    std::filesystem::path dataDir_;
    std::filesystem::path staticDir_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<httplib::SSLServer> http_;
    PushHub hub_;
    std::vector<Route> routes_;
    std::string baseUrl_;  // https://host:port
    std::string linkHost_; // host:port
    std::string devSecret_;
    std::string companyDomain_;
};

} // namespace devserver
