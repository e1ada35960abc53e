#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace devserver {

// Command-line settings of the server.
struct Options {
    std::string host = "127.0.0.1";
    int port = 8443;
    std::filesystem::path dataDir = ".devdata";
    std::filesystem::path seedFile;
    std::int64_t tokenTtlSeconds = 30LL * 24 * 3600;
    int seedScale = 0;
};

struct ParsedOptions {
    std::optional<Options> options; // absent: exit with `exitCode` after printing `message`
    int exitCode = 0;
    std::string message;
};

ParsedOptions parseOptions(int argc, char **argv, const std::filesystem::path &defaultSeed);

} // namespace devserver
