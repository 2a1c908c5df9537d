// App: the game's application object. Its start-up (Init) checks the hardware, loads the two
// save records (resetting progress while the tutorial is unfinished), completes the progress
// record and builds the live resource counters. Its statics are the process's game state:
// the records, the counters and the pause state.
#pragma once

#include "app/AppBase.h"
#include "app/Resource.h"
#include "app/SaveRecords.h"
#include "platform/core/Event.h"

#include <array>
#include <memory>
#include <string_view>
#include <vector>

namespace Framework {

class App : public AppBase {
public:
    static constexpr int TARGET_FRAME_RATE = 60;
    static constexpr int POOR_HARDWARE_MEMORY_SIZE = 2048;         // MB, at or below: weak
    static constexpr int POOR_HARDWARE_GRAPHICS_MEMORY_SIZE = 768; // MB, at or below: weak
    static constexpr int INTRO_SCENE = 0;
    static constexpr int CAR_SCENE = 1;
    static constexpr int GAME_SCENE = 2;
    // Graphics device names (exact, case-sensitive) that count as weak hardware.
    static constexpr std::array<std::string_view, 1> POOR_HARDWARE_CPU{"Adreno (TM) 308"};
    // The quality level weak devices get.
    static constexpr int POOR_HARDWARE_QUALITY_LEVEL = 1;
    // Preferences kept beside the progress record that belong to it: a progress reset clears them.
    static constexpr std::array<std::string_view, 1> PROGRESS_PREFERENCE_PREFIXES{"ResourceCinematicPlayed."};

    static inline std::shared_ptr<SettingsSaveData> settingsSaveData;
    static inline std::shared_ptr<GameSaveData> gameSaveData;
    // The live counters, one per entry of gameSaveData->resources, in the same order.
    static inline std::vector<std::unique_ptr<Resource>> resources;

    static inline Engine::Event<> OnAnyResourceChanged;
    static inline Engine::Event<bool> OnGamePausedChanged; // the new paused state

    // The first counter with the key (exact); null and an error line when there is none.
    static Resource* GetResource(std::string_view key);
    static void SaveGame();

    // Tweens the global time scale to 0 / 1 over tweenDuration seconds of real time; when done,
    // sets the paused state, runs onCompleted and raises OnGamePausedChanged.
    static void PauseGame(float tweenDuration, Engine::Action onCompleted = nullptr);
    static void ResumeGame(float tweenDuration, Engine::Action onCompleted = nullptr);
    static void TogglePause();

    void Init() override;
    void HardwareCheck();
    // True exactly on the iPhone player.
    bool GetDefaultHapticSetting() const;

    // AppBase::ResetStatics plus the records, counters, events and the save registry.
    static void ResetStatics();

private:
    static void TweenTimeScale(float target, float duration, Engine::Action onCompleted);
    void CompleteProgressRecord();
    void CreateResourceCounters();
};

} // namespace Framework
