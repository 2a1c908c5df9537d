// The remote configuration document, as the server's answer and as the saved copy.
#include "platform/core/Log.h"
#include "publisher/PallixRemoteConfig.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Engine::Log::SetConsoleEnabled(false);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    PallixSpace::PallixRemoteConfig::ApplyConfig(text, true, &error);
    PallixSpace::PallixRemoteConfig::ApplyConfig(text, false, &error);
    return 0;
}
