/*
 * Sends one built request through the environment's transport, logging it when asked, and passes
 * the result to the completion unless the provider was destroyed first. A build failure is posted
 * to the application object as a queued call, so it too arrives after send returns.
 */
#include "Provider.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace kit::net {

ProviderCore::ProviderCore(bool logging) : logging(logging) {}

ProviderCore::~ProviderCore() = default;

void ProviderCore::send(std::variant<Request, TransportFailure> built,
                        std::function<void(const Result &)> completion) {
    // This is a weak handle to the provider's token. It expires when the provider is destroyed,
    // and then both paths drop the completion.
    std::weak_ptr<int> watch = alive;
    if (auto *failure = std::get_if<TransportFailure>(&built)) {
        // Nothing is sent; the failure still arrives later, like any other result.
        if (logging)
            qCInfo(lcNetwork).noquote() << u"Request refused: " + failure->description;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [watch, failure = *failure, completion = std::move(completion)] {
                if (!watch.expired())
                    completion(failure);
            },
            Qt::QueuedConnection);
        return;
    }
    auto request = std::get<Request>(std::move(built));
    if (logging)
        logRequest(request);
    const bool log = logging;
    auto transport = env().transport;
    transport->send(
        request, [watch, log, request, completion = std::move(completion)](const Result &result) {
            if (watch.expired())
                return;
            if (log)
                logResult(request, result);
            completion(result);
        });
}

} // namespace kit::net
