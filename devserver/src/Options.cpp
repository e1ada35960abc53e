/*
 * Turns the command line into Options, starting from the defaults in Options plus the given seed
 * path. Options are accepted as "--name value" or "--name=value", and numeric ones are
 * range-checked through parseNumber. When an option repeats, the later value wins. The result
 * carries either the options, or no options plus an exit code and text to print: 0 with the usage
 * for --help or -h, and 2 with the problem followed by the usage for anything rejected.
 */
#include "Options.h"

#include <charconv>
#include <string_view>

namespace devserver {

namespace {

// Returned as the whole message for --help and appended after the problem on every failure, so it
// has to stay in step with the options parsed below.
constexpr const char *usage =
    "Usage: orvane-devserver [options]\n"
    "Development backend for the Orvane Quil client: the /mobile/v1/ API over TLS,\n"
    "persistent in SQLite, with seed data and development side channels.\n"
    "\n"
    "Options:\n"
    "  --host ADDRESS        address to listen on (default 127.0.0.1)\n"
    "  --port PORT           port to listen on, 0 picks a free one (default 8443)\n"
    "  --data-dir DIR        certificates, database, secrets and client config (default .devdata)\n"
    "  --seed FILE           seed data used when the database is created\n"
    "                        (default: the seed.json shipped with the sources)\n"
    "  --token-ttl SECONDS   lifetime of session tokens, 0 = expire at once (default 2592000)\n"
    "  --seed-scale N        add N generated benefits for load work (default 0)\n"
    "  --help                show this text\n";

// Accepts only if from_chars consumes the entire text and the value lies in [min, max]; "80x", "",
// "+80" and out-of-range values fail, and out is left untouched on failure.
template <typename T> bool parseNumber(std::string_view text, T &out, T min, T max) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < min || value > max) {
        return false;
    }
    out = value;
    return true;
}

} // namespace

ParsedOptions parseOptions(int argc, char **argv, const std::filesystem::path &defaultSeed) {
    Options options;
    options.seedFile = defaultSeed;
    auto failure = [](std::string message) {
        return ParsedOptions{std::nullopt, 2, std::move(message) + "\n\n" + usage};
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            return ParsedOptions{std::nullopt, 0, usage};
        }
        std::string_view name = arg;
        std::string_view value;
        bool hasValue = false;
        // Only a "--" argument is split, and only at its first '=': "--seed=a=b" yields the name
        // "--seed" and the value "a=b".
        if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            hasValue = true;
        }
        const bool known = name == "--host" || name == "--port" || name == "--data-dir" ||
                           name == "--seed" || name == "--token-ttl" || name == "--seed-scale";
        if (!known) {
            return failure("unknown option: " + std::string(arg));
        }
        // The space form takes the following argument verbatim, even one starting with "--", and
        // the loop skips over it.
        if (!hasValue) {
            if (i + 1 >= argc) {
                return failure("missing value for " + std::string(name));
            }
            value = argv[++i];
        }
        if (name == "--host") {
            if (value.empty()) {
                return failure("empty --host");
            }
            options.host = std::string(value);
        } else if (name == "--port") {
            if (!parseNumber(value, options.port, 0, 65535)) {
                return failure("invalid --port: " + std::string(value));
            }
        } else if (name == "--data-dir") {
            options.dataDir = std::string(value);
        } else if (name == "--seed") {
            options.seedFile = std::string(value);
        } else if (name == "--token-ttl") {
            // Capped at 100 years in seconds (3,153,600,000), so the millisecond expiry computed
            // from it stays far inside int64.
            if (!parseNumber<std::int64_t>(value, options.tokenTtlSeconds, 0,
                                           100LL * 365 * 24 * 3600)) {
                return failure("invalid --token-ttl: " + std::string(value));
            }
        } else if (name == "--seed-scale") {
            if (!parseNumber(value, options.seedScale, 0, 1000000)) {
                return failure("invalid --seed-scale: " + std::string(value));
            }
        }
    }
    return ParsedOptions{options, 0, {}};
}

} // namespace devserver
