// Catalogue reply decoding on any bytes: never crashes, and a decoded list keeps within the
// record limit and only holds what it was given.
#include "RecordDecoding.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray body =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const auto benefits = decodeBenefitList(body);
    if (benefits.ok()) {
        qsizetype records = benefits->size();
        for (const Benefit &benefit : *benefits) {
            records += benefit.categories ? benefit.categories->size() : 0;
            records += benefit.locations ? benefit.locations->size() : 0;
            for (const Location &location : benefit.locations.value_or(QList<Location>{})) {
                if (location.distance) // the client's own field is never decoded
                    std::abort();
            }
        }
        if (records > maxRecordsPerReply)
            std::abort();
    } else if (benefits.error().isEmpty()) {
        std::abort(); // a failure always says why
    }
    const auto categories = decodeCategoryList(body);
    if (categories.ok() && categories->size() > maxRecordsPerReply)
        std::abort();
    if (!categories.ok() && categories.error().isEmpty())
        std::abort();
    const auto benefit = decodeBenefit(body);
    if (!benefit.ok() && benefit.error().isEmpty())
        std::abort();
    return 0;
}
