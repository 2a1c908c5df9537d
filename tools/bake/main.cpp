// scrapwood-bake: bakes a content prefab's crowd animation into textures the game loads.
//   scrapwood-bake --content DIR --prefab Prefabs/Characters/ZombieModel --out Baked/ZombieCrowd
#include "bake/CrowdBake.h"

#include "platform/core/Log.h"
#include "program/EngineTypes.h"
#include "scenes/GameTypes.h"

#include <cstdio>
#include <string>

// Exit status 0 means baked, 1 that the bake failed, and 2 that the command line was wrong.
int main(int argc, char** argv) {
    BakeTool::BakeRequest request;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The option picks the field its value goes into. An unknown option and a last option
        // without a value both end up in the usage message; when an option is repeated, the later
        // value wins.
        std::string* target = arg == "--content" ? &request.contentDir
                              : arg == "--prefab" ? &request.prefab
                              : arg == "--out"    ? &request.out
                                                  : nullptr;
        if (!target || i + 1 >= argc) {
            std::fprintf(stderr, "scrapwood-bake: %s: expected --content DIR --prefab NAME --out NAME\n", arg.c_str());
            return 2;
        }
        *target = argv[++i];
    }
    // An empty value, as in --out "", counts as missing.
    if (request.contentDir.empty() || request.prefab.empty() || request.out.empty()) {
        std::fprintf(stderr, "scrapwood-bake: expected --content DIR --prefab NAME --out NAME\n");
        return 2;
    }
    // With the log silent, the one line printed below is the tool's whole report of a failure.
    Engine::Log::SetConsoleEnabled(false);
    Program::RegisterEngineTypes();
    Framework::RegisterGameTypes();
    std::string error;
    if (!BakeTool::BakePrefab(request, error)) {
        std::fprintf(stderr, "scrapwood-bake: %s\n", error.c_str());
        return 1;
    }
    std::printf("scrapwood-bake: %s -> %s\n", request.prefab.c_str(), request.out.c_str());
    return 0;
}
