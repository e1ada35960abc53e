#pragma once

#include <QString>

// Checks a company e-mail address: one or more word characters, hyphens or dots, one "@", then
// exactly the company e-mail domain from the configuration (any letter case), nothing else.
class Validator final {
public:
    [[nodiscard]] bool isEmailValid(const QString &email) const;
    // The same rule for an explicit domain.
    [[nodiscard]] static bool isEmailValid(const QString &email, const QString &companyDomain);
};

// The text rules the sign-in fields share.
namespace CredentialRules {

// Strips leading and trailing Unicode space separators and tabs; line breaks stay.
[[nodiscard]] QString trimmedSpaces(const QString &text);
// Length in user-perceived characters (one emoji or one accented letter counts 1).
[[nodiscard]] qsizetype perceivedLength(const QString &text);
// A password is 5 to 50 user-perceived characters long.
[[nodiscard]] bool isPasswordLengthValid(const QString &password);
// Equality under canonical equivalence ("é" precomposed equals "e" + combining acute).
[[nodiscard]] bool canonicallyEqual(const QString &a, const QString &b);

} // namespace CredentialRules
