// The command line of scrapwood-publisher-server.
#include "publisher_server/PublisherServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <pthread.h>
#include <string>

namespace PublisherServerTool {
namespace {
const char* USAGE =
    "usage: scrapwood-publisher-server --port N --config FILE --token T [--time TS] [--events-out FILE]\n"
    "  --port N           port on 127.0.0.1 (0: a free one, printed at start)\n"
    "  --config FILE      remote configuration served at /mobile/configs/<game id>/<version>\n"
    "  --token T          the app token every request must carry as \"Authorization: Bearer T\"\n"
    "  --time TS          answer /mobile/info with this Unix time instead of the clock\n"
    "  --events-out FILE  append the analytics uploads (JSON lines) to this file\n";

// Returns the exit status, so callers can report and leave in one statement. A server that can't
// start ends with 2 as well.
int Fail(const std::string& what) {
    std::fprintf(stderr, "scrapwood-publisher-server: %s\n%s", what.c_str(), USAGE);
    return 2;
}

// The whole text must be one number within lo..hi: "80x" stops at the x and is refused. `out` is
// written only on success.
bool ParseInteger(const std::string& text, long long lo, long long hi, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an older error would make a good
    // number look bad.
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}
} // namespace

int RunFromCommandLine(int argc, char** argv) {
    ServerOptions options;
    bool portSet = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        }
        // Help is handled above because it is the only option without a value. From here on
        // arguments come in pairs.
        if (i + 1 >= argc) return Fail(arg.rfind("--", 0) == 0 ? arg + " needs a value" : "unknown argument " + arg);
        std::string value = argv[++i];
        long long n = 0;
        if (arg == "--port") {
            if (!ParseInteger(value, 0, 65535, n)) return Fail("--port wants a number from 0 to 65535, not " + value);
            options.port = static_cast<int>(n);
            // Port 0 is a valid choice, so a flag rather than the value records that --port was
            // given.
            portSet = true;
        } else if (arg == "--config") {
            options.configPath = value;
        } else if (arg == "--token") {
            options.token = value;
        } else if (arg == "--time") {
            if (!ParseInteger(value, 0, 4'000'000'000LL, n)) return Fail("--time wants Unix seconds, not " + value);
            options.fixedTime = n;
        } else if (arg == "--events-out") {
            options.eventsOut = value;
        } else {
            return Fail("unknown option " + arg);
        }
    }
    if (!portSet) return Fail("--port is required");
    if (options.configPath.empty()) return Fail("--config is required");
    if (options.token.empty()) return Fail("--token is required");
    // Opened only to find a wrong path at start instead of at the first request; the server opens
    // the file again itself.
    if (!std::ifstream(options.configPath)) return Fail("can't read the configuration file " + options.configPath);

    // SIGINT and SIGTERM are taken by sigwait below, not by the server's threads.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Must come before Start: new threads inherit the mask. A server thread with these signals
    // unblocked could receive one, and its default action would end the process without Stop.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    PublisherServer server(options);
    std::string error;
    int port = server.Start(&error);
    if (port < 0) return Fail(error);
    std::printf("scrapwood-publisher-server: listening on http://127.0.0.1:%d\n", port);
    // Into a pipe, stdout is buffered in blocks. Without the flush, a parent waiting to learn the
    // port would see nothing while sigwait blocks.
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.Stop();
    return 0;
}

} // namespace PublisherServerTool
