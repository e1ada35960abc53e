/*
 * Maps each account request case to its path under the backend's /mobile/v1/, its HTTP method, its
 * JSON body and its headers, each by a std::visit over value. Most cases post JSON with only
 * Content-Type. The three push-token cases instead send Authorization and carry no body, and the
 * guest login is a plain GET.
 */
#include "OrvaneUserApiProvider.h"

#include "ApiBase.h"

namespace {
template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;
using Self = OrvaneUserApiProvider;
} // namespace

Self Self::resetPassword(const QString &userName) {
    return {ResetPassword{userName}};
}
Self Self::authenticate(const QString &userName, const QString &password) {
    return {Authenticate{userName, password}};
}
Self Self::registerAccount(const QString &userName, const QString &password) {
    return {RegisterAccount{userName, password}};
}
Self Self::resetPasswordFinish(const QString &key, const QString &password) {
    return {ResetPasswordFinish{key, password}};
}
Self Self::setPushNotificationsToken(const QString &token) {
    return {SetPushNotificationsToken{token}};
}
Self Self::deletePushNotificationsToken(const QString &token) {
    return {DeletePushNotificationsToken{token}};
}
Self Self::unregisterPushNotificationsToken(const QString &token) {
    return {UnregisterPushNotificationsToken{token}};
}
Self Self::loginAsGuest(const QString &hashCode) {
    return {LoginAsGuest{hashCode}};
}
Self Self::changePassword() {
    return {ChangePassword{}};
}

QUrl Self::baseURL() const {
    return ApiBase::url(QStringLiteral("/mobile/v1/"));
}

QStringList Self::pathSegments() const {
    return std::visit(Overloaded{
                          [](const ResetPassword &) {
                              // Starts a reset: POST with the user name sent as "email".
                              // resetPasswordFinish ends it with the key it produces.
                              return QStringList{u"account"_qs, u"reset-password"_qs, u"init"_qs};
                          },
                          [](const Authenticate &) { return QStringList{u"authenticate"_qs}; },
                          [](const RegisterAccount &) { return QStringList{u"register"_qs}; },
                          [](const ResetPasswordFinish &) {
                              return QStringList{u"account"_qs, u"reset-password"_qs, u"finish"_qs};
                          },
                          [](const SetPushNotificationsToken &c) {
                              // The token is a path segment, user/<token>, sent with PUT.
                              return QStringList{u"user"_qs, c.token};
                          },
                          // The fixed text "token": the token value itself is not sent.
                          [](const DeletePushNotificationsToken &) {
                              return QStringList{u"user"_qs, u"token"_qs};
                          },
                          [](const UnregisterPushNotificationsToken &c) {
                              // Same path as the set case, user/<token). Only the DELETE method
                              // tells the two apart.
                              return QStringList{u"user"_qs, c.token};
                          },
                          [](const LoginAsGuest &c) {
                              // The hash code is the last path segment, users/guest/<hashCode>,
                              // fetched with GET and no body.
                              return QStringList{u"users"_qs, u"guest"_qs, c.hashCode};
                          },
                          [](const ChangePassword &) { return QStringList{}; },
                      },
                      value);
}

// The generic lambda gives POST to ResetPassword, Authenticate, RegisterAccount,
// ResetPasswordFinish and ChangePassword.
QByteArray Self::method() const {
    return std::visit(
        Overloaded{
            [](const SetPushNotificationsToken &) { return QByteArrayLiteral("PUT"); },
            [](const DeletePushNotificationsToken &) { return QByteArrayLiteral("DELETE"); },
            [](const UnregisterPushNotificationsToken &) { return QByteArrayLiteral("DELETE"); },
            [](const LoginAsGuest &) { return QByteArrayLiteral("GET"); },
            [](const auto &) { return QByteArrayLiteral("POST"); },
        },
        value);
}

kit::net::Task Self::task() const {
    using kit::net::JsonBody;
    using kit::net::PlainRequest;
    return std::visit(
        Overloaded{
            [](const ResetPassword &c) -> kit::net::Task {
                return JsonBody{{{u"email"_qs, c.userName}}};
            },
            [](const Authenticate &c) -> kit::net::Task {
                return JsonBody{{{u"username"_qs, c.userName}, {u"password"_qs, c.password}}};
            },
            [](const RegisterAccount &c) -> kit::net::Task {
                // One user name fills both "login" and "email".
                return JsonBody{{{u"login"_qs, c.userName},
                                 {u"email"_qs, c.userName},
                                 {u"password"_qs, c.password}}};
            },
            [](const ResetPasswordFinish &c) -> kit::net::Task {
                // The key and the new password go as "key" and "newPassword".
                return JsonBody{{{u"key"_qs, c.key}, {u"newPassword"_qs, c.password}}};
            },
            [](const auto &) -> kit::net::Task { return PlainRequest{}; },
        },
        value);
}

kit::net::Headers Self::headers() const {
    // The push-token cases send the bearer token and no Content-Type, since they have no body.
    // Every other case sends only Content-Type, so sign-in, registration and reset go without
    // Authorization.
    const bool pushToken = std::holds_alternative<SetPushNotificationsToken>(value) ||
                           std::holds_alternative<DeletePushNotificationsToken>(value) ||
                           std::holds_alternative<UnregisterPushNotificationsToken>(value);
    if (pushToken)
        return {{ApiBase::authorizationHeader, ApiBase::bearer()}};
    return {{ApiBase::contentTypeHeader, ApiBase::jsonContentType}};
}
