/*
 * Checks a web address and passes it to an override or to xdg-open in a child process. The check
 * comes first on both routes, so an override receives accepted addresses only. A true result means
 * the opener was started, not that a page appeared.
 */
#include "platform/sdk/UrlOpener.h"

#include "platform/core/Log.h"
#include "platform/core/TextCompare.h"

#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace Engine {
namespace {
std::function<void(const std::string&)>& Override() {
    static std::function<void(const std::string&)> opener;
    return opener;
}
} // namespace

bool IsOpenableUrl(const std::string& url) {
    std::size_t schemeEnd = 0;
    if (StartsWithIgnoreCase(url, "https://"))
        schemeEnd = 8;
    else if (StartsWithIgnoreCase(url, "http://"))
        schemeEnd = 7;
    else
        return false;
    // The unsigned cast matters where char is signed: UTF-8 bytes would be negative there and be
    // refused as control characters.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) return false;
    std::size_t hostEnd = url.find_first_of("/?#", schemeEnd);
    return (hostEnd == std::string::npos ? url.size() : hostEnd) > schemeEnd;
}

bool OpenUrl(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        Log::Warning("Not opening \"" + url + "\": only http and https addresses are opened");
        return false;
    }
    if (Override()) {
        Override()(url);
        return true;
    }
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, so errno is not consulted.
    int error = ::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (error != 0) {
        Log::Error("Can't open " + url + ": xdg-open: " + std::strerror(error));
        return false;
    }
    // Reap the opener when it exits, without holding up the frame.
    std::thread([pid] {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }).detach();
    return true;
}

void SetUrlOpenerOverride(std::function<void(const std::string&)> opener) { Override() = std::move(opener); }

} // namespace Engine
