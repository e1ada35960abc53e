#include "HttpUtil.h"
#include "Options.h"
#include "Server.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>

#ifndef ORVANE_DEVSERVER_DEFAULT_SEED
#define ORVANE_DEVSERVER_DEFAULT_SEED "seed/seed.json"
#endif

namespace {

void printLine(const std::string &line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout); // whoever waits for these lines reads them through a pipe
}

} // namespace

int main(int argc, char **argv) {
    using namespace devserver;

    // The database holds password hashes and session data: nothing here is for other users.
    ::umask(077);
    std::signal(SIGPIPE, SIG_IGN);
    // Every thread inherits this mask, so SIGINT/SIGTERM reach only the sigwait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    const ParsedOptions parsed = parseOptions(argc, argv, ORVANE_DEVSERVER_DEFAULT_SEED);
    if (!parsed.options) {
        std::fputs(parsed.message.c_str(), parsed.exitCode == 0 ? stdout : stderr);
        return parsed.exitCode;
    }
    const Options &options = *parsed.options;
    const auto dataDir = std::filesystem::absolute(options.dataDir).lexically_normal();
    const auto staticDir =
        std::filesystem::absolute(options.seedFile).lexically_normal().parent_path() / "static";

    Server server(options, dataDir, staticDir);
    int port = 0;
    try {
        port = server.start();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "orvane-devserver: %s\n", e.what());
        return 1;
    }
    (void)port;
    printLine("listening on " + server.baseUrl());
    printLine("ca certificate: " + server.caCertificatePath().string());
    printLine("client config: " + server.clientConfigPath().string());

    std::atomic<bool> finished = false;
    std::atomic<bool> stopRequested = false;
    std::thread signalWatcher([&] {
        const timespec tick{0, 200L * 1000 * 1000};
        while (!finished) {
            if (sigtimedwait(&stopSignals, nullptr, &tick) <= 0) {
                continue;
            }
            stopRequested = true;
            std::fputs("stopping\n", stderr);
            // stop() has no effect until the listener runs; repeat until serve() returns.
            while (!finished) {
                server.stop();
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
    });
    const bool served = server.serve();
    finished = true;
    signalWatcher.join();
    return served || stopRequested ? 0 : 1;
}
