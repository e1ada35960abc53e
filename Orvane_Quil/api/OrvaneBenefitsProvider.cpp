/*
 * Turns each request case into the parts a kit::net target needs: the path under the backend's
 * /mobile/v1, the HTTP method, the query or JSON body, and the headers. Each part is a std::visit
 * over value. pathSegments names every case, so a new case in Case will not compile until it is
 * added there. method and task fall back to GET and a plain request for any case they do not name.
 */
#include "OrvaneBenefitsProvider.h"

#include "ApiBase.h"

namespace {
// Merges the lambdas into one visitor, and the deduction guide lets it be built from a brace list
// of lambdas.
template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;
using Self = OrvaneBenefitsProvider;

// The version the contact-us message reports; fixed by the API, not the application's version.
const QString reportedAppVersion = QStringLiteral("1.0.0");
} // namespace

Self Self::getCategories() {
    return {GetCategories{}};
}
Self Self::getBenefits() {
    return {GetBenefits{}};
}
Self Self::getBenefitFor(qint64 categoryId) {
    return {GetBenefitFor{categoryId}};
}
Self Self::getBenefit(qint64 benefitId) {
    return {GetBenefit{benefitId}};
}
Self Self::search(const QString &keyword) {
    return {Search{keyword}};
}
Self Self::rateBenefit(qint64 benefitId, qint64 rating) {
    return {RateBenefit{benefitId, rating}};
}
Self Self::suggestBenefit(const QString &suggestion) {
    return {SuggestBenefit{suggestion}};
}
Self Self::contactUs(const QString &message) {
    return {ContactUs{message}};
}

QUrl Self::baseURL() const {
    return ApiBase::url(QStringLiteral("/mobile/v1"));
}

QStringList Self::pathSegments() const {
    return std::visit(Overloaded{
                          [](const GetCategories &) { return QStringList{u"categories"_qs}; },
                          [](const GetBenefits &) { return QStringList{u"benefits"_qs}; },
                          [](const GetBenefitFor &) { return QStringList{u"benefits"_qs}; },
                          [](const GetBenefit &c) {
                              return QStringList{u"benefits"_qs, QString::number(c.benefitId)};
                          },
                          [](const Search &c) {
                              // The keyword goes into the path as one segment, for example
                              // search/<keyword>, with GET and no body.
                              return QStringList{u"search"_qs, c.keyword};
                          },
                          [](const RateBenefit &c) {
                              // rateBenefit(7, 4) gives benefits/7/rating/4, sent as POST with no
                              // body; the rating travels only in the path.
                              return QStringList{u"benefits"_qs, QString::number(c.benefitId),
                                                 u"rating"_qs, QString::number(c.rating)};
                          },
                          [](const SuggestBenefit &) {
                              return QStringList{u"suggest"_qs, u"benefit"_qs};
                          },
                          [](const ContactUs &) { return QStringList{u"contact-us"_qs}; },
                      },
                      value);
}

// Only the three feedback cases post. The exact overloads are chosen over the generic lambda,
// which takes every other case.
QByteArray Self::method() const {
    return std::visit(Overloaded{
                          [](const RateBenefit &) { return QByteArrayLiteral("POST"); },
                          [](const SuggestBenefit &) { return QByteArrayLiteral("POST"); },
                          [](const ContactUs &) { return QByteArrayLiteral("POST"); },
                          [](const auto &) { return QByteArrayLiteral("GET"); },
                      },
                      value);
}

kit::net::Task Self::task() const {
    using kit::net::JsonBody;
    using kit::net::PlainRequest;
    using kit::net::UrlQuery;
    return std::visit(Overloaded{
                          [](const GetBenefitFor &c) -> kit::net::Task {
                              // getBenefitFor(12) shares the path "benefits" with getBenefits, so
                              // only this query, category=12, tells the two apart.
                              return UrlQuery{{{u"category"_qs, QString::number(c.categoryId)}}};
                          },
                          [](const SuggestBenefit &c) -> kit::net::Task {
                              return JsonBody{{{u"benefitSuggestion"_qs, c.suggestion}}};
                          },
                          [](const ContactUs &c) -> kit::net::Task {
                              // The message goes with the fixed reported version, never with the
                              // application's own.
                              return JsonBody{{{u"appVersion"_qs, reportedAppVersion},
                                               {u"message"_qs, c.message}}};
                          },
                          [](const auto &) -> kit::net::Task { return PlainRequest{}; },
                      },
                      value);
}

kit::net::Headers Self::headers() const {
    // The same two headers go with every case, including the GET requests that carry no body.
    return {{ApiBase::authorizationHeader, ApiBase::bearer()},
            {ApiBase::contentTypeHeader, ApiBase::jsonContentType}};
}
