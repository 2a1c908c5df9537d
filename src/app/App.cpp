// Sections: state · start-up · pause · resources
#include "app/App.h"

#include "app/Constants.h"
#include "app/DataManager.h"
#include "app/DatabaseConfig.h"
#include "app/ResourceConfig.h"
#include "app/Scene.h"
#include "app/WeaponConfig.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/QualitySettings.h"
#include "platform/tween/Tween.h"

#include <algorithm>

namespace Framework {

// ---- state ---------------------------------------------------------------------------------
void App::ResetStatics() {
    AppBase::ResetStatics();
    Scene::ResetStatics();
    settingsSaveData.reset();
    gameSaveData.reset();
    resources.clear();
    OnAnyResourceChanged.Clear();
    OnGamePausedChanged.Clear();
    DataManager::ClearRegistry();
}

// ---- start-up ------------------------------------------------------------------------------
void App::Init() {
    HardwareCheck();
    DataManager::Init();

    bool settingsExisted = DataManager::SaveExist<SettingsSaveData>();
    settingsSaveData = DataManager::RetrieveOrCreateData<SettingsSaveData>();
    if (!settingsExisted) {
        settingsSaveData->hapticsEnabled = GetDefaultHapticSetting();
        DataManager::SaveData(*settingsSaveData);
    }

    gameSaveData = DataManager::RetrieveOrCreateData<GameSaveData>();
    // Until the tutorial is finished every launch starts from a fresh record; only a finished
    // driving level survives.
    if (!gameSaveData->tutorialCompleted) {
        int level = gameSaveData->completedLevel;
        gameSaveData = DataManager::CreateData<GameSaveData>();
        if (auto* prefs = world()->GetModule<Engine::PlayerPrefs>())
            for (std::string_view prefix : PROGRESS_PREFERENCE_PREFIXES)
                prefs->DeleteKeysWithPrefix(prefix);
        if (level == 1) {
            gameSaveData->completedLevel = 1;
            SaveGame();
        }
    }

    CompleteProgressRecord();
    CreateResourceCounters();
    initialized = true;
}

void App::HardwareCheck() {
    Engine::World& w = *world();
    w.targetFrameRate = TARGET_FRAME_RATE;
    // A level the player chose wins over the device's default.
    if (auto* prefs = w.GetModule<Engine::PlayerPrefs>(); prefs && prefs->HasKey(Engine::QUALITY_CHOICE_KEY)) {
        w.qualityLevel = std::max(0, prefs->GetInt(Engine::QUALITY_CHOICE_KEY, 0));
        w.qualityLevelChanged.Raise(w.qualityLevel);
        return;
    }
    const Engine::DeviceInfo& device = w.device;
    // A rasteriser on the CPU cannot afford MSAA or the full particle load at 60 fps.
    bool weakDevice = device.softwareRenderer;
    weakDevice = weakDevice || std::find(POOR_HARDWARE_CPU.begin(), POOR_HARDWARE_CPU.end(), device.graphicsDeviceName) !=
                      POOR_HARDWARE_CPU.end();
    weakDevice = weakDevice || device.systemMemorySize <= POOR_HARDWARE_MEMORY_SIZE;
    // 0 means the driver did not say; an unknown size is not taken as a small one.
    weakDevice = weakDevice ||
                 (device.graphicsMemorySize > 0 && device.graphicsMemorySize <= POOR_HARDWARE_GRAPHICS_MEMORY_SIZE);
    if (!weakDevice) return;
    w.qualityLevel = POOR_HARDWARE_QUALITY_LEVEL;
    w.qualityLevelChanged.Raise(w.qualityLevel); // the expensive changes apply at once
}

bool App::GetDefaultHapticSetting() const { return world()->device.platform == "IPhonePlayer"; }

// Level-event slots, the starting weapon and one entry per database resource; in memory only,
// they reach storage with the next store of the record.
void App::CompleteProgressRecord() {
    GameSaveData& save = *gameSaveData;
    if (save.levelEvents.empty()) save.levelEvents.resize(Constants::LEVEL_EVENTS_AMOUNT);

    DatabaseConfig* db = Database();
    if (save.weapons.empty()) {
        WeaponConfig* first = db && !db->weapons.empty() ? db->weapons.front().Get() : nullptr;
        if (first) {
            save.weapons.push_back(WeaponSaveData{first->Id, 1});
            save.currentWeaponId = first->Id;
        } else {
            Engine::Log::Error("App: the game database lists no weapon; the player starts without one");
        }
    }
    if (!db) return;
    for (const Engine::Ref<ResourceConfig>& ref : db->resourcesConfigs) {
        ResourceConfig* config = ref.Get();
        if (!config) continue;
        bool present = std::any_of(save.resources.begin(), save.resources.end(),
                                   [&](const ResourceInfo& r) { return r.Key == config->key; });
        if (!present) save.resources.push_back(ResourceInfo{config->key, 0});
    }
}

// Counters are filled before anyone listens, so only the "Gained" lines appear; the
// application's handler is then the first subscriber of every counter.
void App::CreateResourceCounters() {
    for (const ResourceInfo& info : gameSaveData->resources) {
        auto counter = std::make_unique<Resource>(info.Key);
        counter->Add(info.Amount);
        counter->OnAmountChanged.Add([](int, int) { OnAnyResourceChanged.Raise(); });
        resources.push_back(std::move(counter));
    }
}

void App::SaveGame() {
    if (gameSaveData) DataManager::SaveData(*gameSaveData);
}

// ---- pause ---------------------------------------------------------------------------------
void App::TweenTimeScale(float target, float duration, Engine::Action onCompleted) {
    AppBase* app = Application();
    if (!app || !app->world()) {
        Engine::Log::Error("App: there is no application object to pause or resume");
        return;
    }
    Engine::Ref<AppBase> owner(app);
    float start = app->world()->time.timeScale;
    Engine::Tween::To([start] { return start; },
                      [owner](float value) {
                          if (owner) owner->world()->time.timeScale = value;
                      },
                      target, duration)
        .SetUpdate(true)
        .OnComplete([target, onCompleted] {
            paused = target == 0.0f;
            if (onCompleted) onCompleted();
            OnGamePausedChanged.Raise(paused);
        });
}

void App::PauseGame(float tweenDuration, Engine::Action onCompleted) {
    TweenTimeScale(0.0f, tweenDuration, std::move(onCompleted));
}

void App::ResumeGame(float tweenDuration, Engine::Action onCompleted) {
    TweenTimeScale(1.0f, tweenDuration, std::move(onCompleted));
}

void App::TogglePause() {
    if (paused)
        ResumeGame(0.0f, nullptr);
    else
        PauseGame(0.0f, nullptr);
}

// ---- resources -----------------------------------------------------------------------------
Resource* App::GetResource(std::string_view key) {
    for (auto& r : resources)
        if (r->Key() == key) return r.get();
    Engine::Log::Error("No resource with key " + std::string(key));
    return nullptr;
}

} // namespace Framework
