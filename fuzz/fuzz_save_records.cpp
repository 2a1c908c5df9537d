// The save records as the store reads them: the game record and the settings record, through
// DataManager (kept-aside copies, wrong members, unreadable text) on a store in a temporary folder.
#include "app/DataManager.h"
#include "app/SaveRecords.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {
Engine::PlayerPrefs& Store() {
    static std::string folder = [] {
        char pattern[] = "/tmp/scrapwood-fuzz-saves-XXXXXX";
        return std::string(::mkdtemp(pattern));
    }();
    static Engine::PlayerPrefs prefs(folder);
    return prefs;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Engine::Log::SetConsoleEnabled(false);
    Engine::PlayerPrefs& prefs = Store();
    Framework::DataManager::UseStore(&prefs);
    std::string text(reinterpret_cast<const char*>(data), size);
    prefs.DeleteAll();
    prefs.SetString("GameSaveData", text);
    prefs.SetString("SettingsSaveData", text);
    auto game = Framework::DataManager::LoadRawData<Framework::GameSaveData>();
    auto settings = Framework::DataManager::LoadRawData<Framework::SettingsSaveData>();
    Framework::DataManager::SaveData(*game); // what was read can be written back
    Framework::DataManager::SaveData(*settings);
    prefs.Save();
    return 0;
}
