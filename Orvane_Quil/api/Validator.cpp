#include "Validator.h"

#include "kit/core/Environment.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

bool Validator::isEmailValid(const QString &email) const {
    return isEmailValid(email, kit::env().config->companyDomain);
}

bool Validator::isEmailValid(const QString &email, const QString &companyDomain) {
    // "Word character" in the Unicode sense: letters, combining marks, decimal digits and
    // connector punctuation. Spelled out because PCRE's \w leaves out marks and takes in every
    // kind of number. The domain is matched literally. Anchored at the true end of the text: "$"
    // also matches before a final line break, which pasted text often keeps.
    const QRegularExpression rule(
        QRegularExpression::anchoredPattern(u"[\\p{L}\\p{M}\\p{Nd}\\p{Pc}.\\-]+@" +
                                            QRegularExpression::escape(companyDomain)),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    if (!rule.isValid())
        return false;
    return rule.match(email).hasMatch();
}

namespace CredentialRules {

namespace {
bool isTrimmable(QChar c) {
    return c == u'\t' || c.category() == QChar::Separator_Space;
}
} // namespace

QString trimmedSpaces(const QString &text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isTrimmable(text.at(start)))
        ++start;
    while (end > start && isTrimmable(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

qsizetype perceivedLength(const QString &text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

bool isPasswordLengthValid(const QString &password) {
    const qsizetype length = perceivedLength(password);
    return length >= 5 && length <= 50;
}

bool canonicallyEqual(const QString &a, const QString &b) {
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

} // namespace CredentialRules
