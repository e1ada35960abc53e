/*
 * Case-insensitive header lookups over the request's ordered list. header returns the first match
 * or an empty array, so hasHeader is what tells absence from an empty value.
 */
#include "Transport.h"

namespace kit::net {

QByteArray Request::header(const QByteArray &name) const {
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool Request::hasHeader(const QByteArray &name) const {
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace kit::net
