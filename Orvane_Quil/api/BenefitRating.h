#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Posted on the environment's notification centre once the backend has accepted a rating, so that
// every screen showing the benefit's stars can show the new value. User info: "benefitId" (an
// integer) and "rating" (a double: the benefit's new average, or the rating given when the reply
// did not carry the average).
inline const QString benefitRatedNotification = QStringLiteral("OrvaneBenefitRated");
inline const QString benefitRatedIdKey = QStringLiteral("benefitId");
inline const QString benefitRatedRatingKey = QStringLiteral("rating");

// The benefit's new average from an accepted rating's reply ({"rating": 4.3}); none when the body
// is not such an object or the value is not a rating from 0 to 5.
[[nodiscard]] std::optional<double> decodeRatingReply(const QByteArray &body);
