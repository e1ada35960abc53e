// Account targets: registration, sign-in, password reset, visitor access, push tokens.
#include "Crypto.h"
#include "HttpUtil.h"
#include "Server.h"

#include <QRegularExpression>

namespace devserver {

namespace {

// 7 × 24 × 3600 × 1000 = 604,800,000 ms. It is added to nowMs() to give the key's expiry.
constexpr std::int64_t activationKeyLifetimeMs = 7LL * 24 * 3600 * 1000;
// 24 × 3600 × 1000 = 86,400,000 ms.
constexpr std::int64_t resetKeyLifetimeMs = 24LL * 3600 * 1000;

// Length in Unicode characters (code points), so "ččččč" is five characters, not ten bytes.
bool passwordLengthAcceptable(const QString &password) {
    // toUcs4 counts code points, so a character stored as a UTF-16 surrogate pair counts once.
    // Lengths 5 through 50 are accepted, both inclusive.
    const auto length = password.toUcs4().size();
    return length >= 5 && length <= 50;
}

bool isCompanyAddress(const std::string &normalisedEmail, const std::string &domain) {
    static const QRegularExpression shape(
        QRegularExpression::anchoredPattern(QStringLiteral("[^@\\s]+@([^@\\s]+)")));
    const auto match = shape.match(fromUtf8(normalisedEmail));
    return match.hasMatch() && toUtf8(match.captured(1)) == domain;
}

} // namespace

// Checks run in order: missing fields (400), foreign domain, password length. A false return from
// createUser is answered as a duplicate address (409). Without a login the address as typed is
// used, not the normalised one. Only the key's SHA-256 hash is stored, and the plain key travels
// only in the mailed link.
void Server::registerAccount(Context &ctx) {
    const auto body = jsonObjectBody(ctx.req);
    const auto email = body ? textMember(*body, "email") : std::nullopt;
    const auto password = body ? textMember(*body, "password") : std::nullopt;
    if (!email || !password) {
        sendError(ctx.res, 400, "errBadRequest");
        return;
    }
    const std::string normalised = normaliseEmail(*email);
    if (!isCompanyAddress(normalised, companyDomain_)) {
        sendError(ctx.res, 400, "errInvalidEmail");
        return;
    }
    if (!passwordLengthAcceptable(*password)) {
        sendError(ctx.res, 400, "errInvalidPassword");
        return;
    }
    const std::string login = toUtf8(textMember(*body, "login").value_or(*email));
    if (!db_->createUser(normalised, login, crypto::hashPassword(toUtf8(*password)))) {
        sendError(ctx.res, 409, "errEmailAlreadyExists");
        return;
    }
    // Looked up again after creation to get the new account's id for the activation key.
    const auto user = db_->userByEmail(normalised);
    const std::string key = crypto::randomToken();
    db_->addKey("activation", crypto::sha256Hex(key), user->id, nowMs() + activationKeyLifetimeMs);
    const std::string link = baseUrl_ + "/dev/activate?key=" + key;
    sendMail(normalised, "Activate your Orvane Quil account",
             "Hello,\n\nplease confirm your e-mail address by opening this link:\n" + link +
                 "\n\nThe link is valid for seven days.\n",
             link);
    sendJson(ctx.res, 200, QJsonObject{});
}

// Password length is checked before any lookup. An unknown address gives 404 and a wrong password
// 401. Activation is checked last, so a 403 is given only with the right password.
void Server::authenticate(Context &ctx) {
    const auto body = jsonObjectBody(ctx.req);
    const auto username = body ? textMember(*body, "username") : std::nullopt;
    const auto password = body ? textMember(*body, "password") : std::nullopt;
    if (!username || !password) {
        sendError(ctx.res, 400, "errBadRequest");
        return;
    }
    if (!passwordLengthAcceptable(*password)) {
        sendError(ctx.res, 400, "errInvalidPassword");
        return;
    }
    const auto user = db_->userByEmail(normaliseEmail(*username));
    if (!user) {
        sendError(ctx.res, 404, "errEmailNotFound");
        return;
    }
    if (!crypto::verifyPassword(toUtf8(*password), user->passwordHash)) {
        sendError(ctx.res, 401, "errIncorrectPassword");
        return;
    }
    if (!user->active) {
        sendError(ctx.res, 403, "errUserNotActivated");
        return;
    }
    const std::string token = issueToken(Principal{Principal::Kind::User, user->id});
    sendJson(ctx.res, 200, QJsonObject{{QStringLiteral("id_token"), fromUtf8(token)}});
}

// Works like activation: a random key goes into the mail, and only its hash is kept with a 24-hour
// expiry. The mail goes to the stored address, not the text the caller typed.
void Server::resetPasswordInit(Context &ctx) {
    const auto body = jsonObjectBody(ctx.req);
    const auto email = body ? textMember(*body, "email") : std::nullopt;
    if (!email) {
        sendError(ctx.res, 400, "errBadRequest");
        return;
    }
    const auto user = db_->userByEmail(normaliseEmail(*email));
    if (!user) {
        sendError(ctx.res, 404, "errEmailNotFound");
        return;
    }
    const std::string key = crypto::randomToken();
    db_->addKey("reset", crypto::sha256Hex(key), user->id, nowMs() + resetKeyLifetimeMs);
    // The link host is the app's associated domain; in development that is this server.
    const std::string link = "https://" + linkHost_ + "/reset?key=" + key;
    sendMail(user->email, "Reset your Orvane Quil password",
             "Hello,\n\nopen this link on your phone to choose a new password:\n" + link +
                 "\n\nThe link is valid for 24 hours and can be used once. If you did not ask "
                 "for a new password, ignore this message.\n",
             link);
    sendJson(ctx.res, 200, QJsonObject{});
}

void Server::resetPasswordFinish(Context &ctx) {
    const auto body = jsonObjectBody(ctx.req);
    const auto key = body ? textMember(*body, "key") : std::nullopt;
    const auto password = body ? textMember(*body, "newPassword") : std::nullopt;
    if (!key || !password) {
        sendError(ctx.res, 400, "errBadRequest");
        return;
    }
    // Checked before the key is spent, so a rejected password does not cost the user the link.
    if (!passwordLengthAcceptable(*password)) {
        sendError(ctx.res, 400, "errInvalidPassword");
        return;
    }
    // An empty key is refused without a database call. Otherwise the hash of the key as given is
    // looked up with the current time.
    const auto userId = key->isEmpty()
                            ? std::nullopt
                            : db_->consumeKey("reset", crypto::sha256Hex(toUtf8(*key)), nowMs());
    if (!userId) {
        sendError(ctx.res, 400, "errInvalidKey");
        return;
    }
    db_->setPassword(*userId, crypto::hashPassword(toUtf8(*password)));
    // Opening the mailed link proves the address, and old sessions should not outlive the
    // password they were opened with.
    db_->activate(*userId);
    // Runs after the new password is stored, so the account's old tokens end and only a sign-in
    // with the new password issues one.
    db_->revokeTokens(Principal{Principal::Kind::User, *userId});
    sendJson(ctx.res, 200, QJsonObject{});
}

void Server::loginAsGuest(Context &ctx) {
    // The code from the path; the token is issued for the visitor, not for a user.
    const auto visitor = db_->visitorCodeId(ctx.params.at(0));
    if (!visitor) {
        sendError(ctx.res, 404, "errInvalidCode");
        return;
    }
    const std::string token = issueToken(Principal{Principal::Kind::Visitor, *visitor});
    sendJson(ctx.res, 200, QJsonObject{{QStringLiteral("id_token"), fromUtf8(token)}});
}

void Server::setPushToken(Context &ctx) {
    const std::string &deviceToken = ctx.params.at(0);
    // A token of 1 to 4096 bytes is accepted. It is stored under the caller's principal.
    if (deviceToken.empty() || deviceToken.size() > 4096) {
        sendError(ctx.res, 400, "errBadRequest");
        return;
    }
    db_->addDeviceToken(*ctx.principal, deviceToken);
    sendJson(ctx.res, 200, QJsonObject{});
}

void Server::deletePushToken(Context &ctx) {
    // Removes every token of the caller, unlike unregisterPushToken, which removes a single one.
    db_->removeDeviceTokens(*ctx.principal);
    sendJson(ctx.res, 200, QJsonObject{});
}

// One device signs out: only its token goes, and only from the account that signs out, so the
// account's other devices keep their notifications. A token the account never had is fine.
void Server::unregisterPushToken(Context &ctx) {
    const std::string &deviceToken = ctx.params.at(0);
    if (deviceToken.empty() || deviceToken.size() > 4096) {
        sendError(ctx.res, 400, "errBadRequest");
        return;
    }
    db_->removeDeviceToken(*ctx.principal, deviceToken);
    sendJson(ctx.res, 200, QJsonObject{});
}

} // namespace devserver
