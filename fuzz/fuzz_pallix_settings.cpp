// PallixSettings.json (the publisher layer's saved record) and the publisher build settings file.
#include "platform/content/Json.h"
#include "platform/core/Log.h"
#include "publisher/PallixSavedSettings.h"
#include "publisher/PallixSettings.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Engine::Log::SetConsoleEnabled(false);
    // The view borrows the fuzzer's buffer and has no terminating zero; both readers must keep to
    // its length.
    std::string_view text(reinterpret_cast<const char*>(data), size);
    PallixSpace::PallixSavedSettings saved;
    std::string error;
    // The result is not checked, so the record is also written back as text after a failed read,
    // in whatever state the read left it.
    Engine::Json::FromText(text, saved, &error);
    std::string back = Engine::Json::ToText(saved, 2);
    PallixSpace::PallixBuildSettings build;
    PallixSpace::PallixSettings::Parse(text, "fuzz", build, &error);
    return back.empty() ? 1 : 0;
}
