#pragma once

#include <kit/core/net/Target.h>

#include <QString>

#include <variant>

// Every account request the client sends: sign-in, registration, password reset, visitor access
// and the push-token registration. A value of this type is one request, described as data.
struct OrvaneUserApiProvider {
    struct ResetPassword {
        QString userName;
    };
    struct Authenticate {
        QString userName;
        QString password;
    };
    struct RegisterAccount {
        QString userName;
        QString password;
    };
    struct ResetPasswordFinish {
        QString key;
        QString password;
    };
    struct SetPushNotificationsToken {
        QString token;
    };
    struct DeletePushNotificationsToken {
        QString token;
    };
    // This device's token leaves the signed-in account (logout); the account's other devices keep
    // theirs, unlike DeletePushNotificationsToken.
    struct UnregisterPushNotificationsToken {
        QString token;
    };
    struct LoginAsGuest {
        QString hashCode;
    };
    struct ChangePassword {}; // declared by the API, issued by no screen
    using Case = std::variant<ResetPassword, Authenticate, RegisterAccount, ResetPasswordFinish,
                              SetPushNotificationsToken, DeletePushNotificationsToken,
                              UnregisterPushNotificationsToken, LoginAsGuest, ChangePassword>;

    Case value;

    [[nodiscard]] static OrvaneUserApiProvider resetPassword(const QString &userName);
    [[nodiscard]] static OrvaneUserApiProvider authenticate(const QString &userName,
                                                            const QString &password);
    [[nodiscard]] static OrvaneUserApiProvider registerAccount(const QString &userName,
                                                               const QString &password);
    [[nodiscard]] static OrvaneUserApiProvider resetPasswordFinish(const QString &key,
                                                                   const QString &password);
    [[nodiscard]] static OrvaneUserApiProvider setPushNotificationsToken(const QString &token);
    [[nodiscard]] static OrvaneUserApiProvider deletePushNotificationsToken(const QString &token);
    [[nodiscard]] static OrvaneUserApiProvider
    unregisterPushNotificationsToken(const QString &token);
    [[nodiscard]] static OrvaneUserApiProvider loginAsGuest(const QString &hashCode);
    [[nodiscard]] static OrvaneUserApiProvider changePassword();

    // The configured backend's "/mobile/v1/".
    [[nodiscard]] QUrl baseURL() const;
    [[nodiscard]] QStringList pathSegments() const;
    [[nodiscard]] QByteArray method() const;
    [[nodiscard]] kit::net::Task task() const;
    // The push-token cases carry only "Authorization" (token read now); the others only
    // "Content-Type".
    [[nodiscard]] kit::net::Headers headers() const;
};
