// The repository's audio content for the tests and the render tool: type registration and the
// names of a bundle's sub-assets.
#pragma once

#include "audio/AudioTypes.h"
#include "platform/audio/Audio.h"
#include "platform/haptics/Haptics.h"
#include "platform/tween/TweenManager.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace GameAudioTest {

inline void RegisterTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    Engine::RegisterAudioTypes();
    Engine::RegisterHapticsTypes();
    Engine::RegisterTweenTypes();
    Framework::RegisterAudioTypes();
}

inline nlohmann::ordered_json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::ordered_json::parse(in, nullptr, false);
}

// Sub-asset names of "<contentRoot>/<bundle>.asset.json", in file order.
inline std::vector<std::string> BundleNames(const std::string& contentRoot, const std::string& bundle) {
    std::vector<std::string> names;
    auto j = ReadJson(contentRoot + "/" + bundle + ".asset.json");
    if (j.is_object() && j.contains("assets"))
        for (auto it = j["assets"].begin(); it != j["assets"].end(); ++it)
            names.push_back(it.key());
    return names;
}

} // namespace GameAudioTest
