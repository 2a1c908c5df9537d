// The content loader: the input is one file of a small content folder, as a scene, a prefab and
// an asset in turn (the first byte chooses), checked the way --validate-content does, with the
// engine's types registered (game types in a file then read as unknown types, which the loader
// reports; the parsing, the references and the fields of engine types are what is fuzzed).
#include "platform/content/ContentValidator.h"
#include "platform/core/Log.h"
#include "program/EngineTypes.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {
const fs::path& Root() {
    static fs::path root = [] {
        char pattern[] = "/tmp/scrapwood-fuzz-content-XXXXXX";
        fs::path r = ::mkdtemp(pattern);
        fs::create_directories(r / "scenes");
        fs::create_directories(r / "Prefabs");
        std::ofstream(r / "build.json") << "{\"scenes\": [\"Fuzz\"]}";
        Engine::Log::SetConsoleEnabled(false);
        Program::RegisterEngineTypes();
        return r;
    }();
    return root;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& root = Root();
    if (size == 0) return 0;
    const char* places[] = {"scenes/Fuzz.scene.json", "Prefabs/Fuzz.prefab.json", "Fuzz.asset.json"};
    const char* place = places[data[0] % 3];
    for (const char* p : places)
        fs::remove(root / p);
    // A scene must exist for the build list; the others come and go.
    if (place != places[0]) std::ofstream(root / places[0]) << "{\"name\": \"Fuzz\", \"objects\": []}";
    std::ofstream(root / place, std::ios::binary).write(reinterpret_cast<const char*>(data + 1),
                                                        static_cast<std::streamsize>(size - 1));
    std::vector<std::string> errors;
    Engine::ValidateContent(root.string(), errors);
    return 0;
}
