// The input-script reader (--input-script).
#include "platform/core/Log.h"
#include "platform/input/InputScript.h"

#include <cstdint>
#include <string>

// The text is built from pointer and length, so zero bytes inside the input reach the parser as
// well.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Engine::Log::SetConsoleEnabled(false);
    Engine::InputScript::Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
    return 0;
}
