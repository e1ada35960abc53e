// Memory under an endless stream of reply headers: the transport on the real clock against a
// loopback server that never ends its header block. Reports the time until the transport gave
// up and the process' peak resident size, before and after.
#include "kit/core/Environment.h"
#include "kit/core/net/QnamTransport.h"
#include "support/FaultServer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// Peak resident set size of this process so far, in MiB.
double peakResidentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

void headerFlood(benchmark::State &state) {
    TestCertificates certificates;
    if (!certificates.isValid()) {
        state.SkipWithError("no certificates (openssl missing?)");
        return;
    }
    const auto issued = certificates.issue(QStringLiteral("/CN=flood"),
                                           QStringLiteral("DNS:localhost,IP:127.0.0.1"));
    FaultServer server(issued.certificate, issued.key);
    if (!server.start()) {
        state.SkipWithError("no port");
        return;
    }
    server.on("/flood", [](FaultServer::Exchange &e, const FaultServer::Received &) {
        e.write("HTTP/1.1 200 OK\r\n");
        e.stream([] { return QByteArray("X-Filler: " + QByteArray(1000, 'h') + "\r\n"); });
    });
    kit::net::QnamTransport::Options options;
    options.caCertificate = certificates.caFile();
    options.headersDeadline = std::chrono::milliseconds(state.range(0));
    kit::net::QnamTransport transport(options);
    const double before = peakResidentMiB();
    for (auto _ : state) {
        QEventLoop loop;
        kit::net::Request request;
        request.method = "GET";
        request.url = QUrl::fromEncoded(server.origin() + "/flood");
        transport.send(request, [&](const kit::net::Result &) { loop.quit(); });
        loop.exec();
    }
    state.counters["peak_rss_before_MiB"] = before;
    state.counters["peak_rss_after_MiB"] = peakResidentMiB();
}

} // namespace

BENCHMARK(headerFlood)
    ->Arg(10'000) // the product's headers deadline
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    kit::env().clock = std::make_shared<kit::SystemClock>();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
