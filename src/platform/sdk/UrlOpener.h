// Opens a web address in the desktop's browser. The address often comes from outside the
// program (the remote configuration), so only plain http and https addresses are opened, and
// through `xdg-open` started directly (posix_spawnp, the address as its own argument): no shell
// ever reads it.
#pragma once

#include <functional>
#include <string>

namespace Engine {

// True when `url` is an http(s) address with a host and no spaces or control characters.
bool IsOpenableUrl(const std::string& url);

// Opens it; false (logged) when it is refused or the opener can't be started.
bool OpenUrl(const std::string& url);

// Tests and headless tools: receives the checked address instead of the desktop opener.
void SetUrlOpenerOverride(std::function<void(const std::string&)> opener);

} // namespace Engine
