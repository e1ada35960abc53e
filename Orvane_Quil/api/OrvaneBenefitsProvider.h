#pragma once

#include <kit/core/net/Target.h>

#include <QString>
#include <QtGlobal>

#include <variant>

// Every catalogue and feedback request: categories, benefit lists, one benefit, search, rating,
// the contact-us message and the benefit suggestion. A value of this type is one request.
struct OrvaneBenefitsProvider {
    struct GetBenefitFor {
        qint64 categoryId;
    };
    struct RateBenefit {
        qint64 benefitId;
        qint64 rating;
    };
    struct GetBenefit {
        qint64 benefitId;
    };
    struct SuggestBenefit {
        QString suggestion;
    };
    struct ContactUs {
        QString message;
    };
    struct Search {
        QString keyword;
    };
    struct GetBenefits {};
    struct GetCategories {};
    using Case = std::variant<GetBenefitFor, RateBenefit, GetBenefit, SuggestBenefit, ContactUs,
                              Search, GetBenefits, GetCategories>;

    Case value;

    [[nodiscard]] static OrvaneBenefitsProvider getCategories();
    [[nodiscard]] static OrvaneBenefitsProvider getBenefits();
    [[nodiscard]] static OrvaneBenefitsProvider getBenefitFor(qint64 categoryId);
    [[nodiscard]] static OrvaneBenefitsProvider getBenefit(qint64 benefitId);
    [[nodiscard]] static OrvaneBenefitsProvider search(const QString &keyword);
    [[nodiscard]] static OrvaneBenefitsProvider rateBenefit(qint64 benefitId, qint64 rating);
    [[nodiscard]] static OrvaneBenefitsProvider suggestBenefit(const QString &suggestion);
    [[nodiscard]] static OrvaneBenefitsProvider contactUs(const QString &message);

    // The configured backend's "/mobile/v1" (no trailing slash; same resource tree as the
    // account family).
    [[nodiscard]] QUrl baseURL() const;
    [[nodiscard]] QStringList pathSegments() const;
    [[nodiscard]] QByteArray method() const;
    [[nodiscard]] kit::net::Task task() const;
    // Always both "Authorization" (token read now) and "Content-Type".
    [[nodiscard]] kit::net::Headers headers() const;
};
