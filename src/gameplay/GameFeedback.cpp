/*
 * Turns gameplay events into calls on the UI, audio, haptics, camera and save data, and keeps no
 * state of its own. The managers are looked up anew at each call, so a caller may come before they
 * exist or after they are gone. Collecting a unit takes two calls: FlyToHud runs a callback on
 * arrival, and that callback is where callers put CreditCollectedUnit. The amount therefore
 * changes at the end of the flight, not at the pick-up.
 */
#include "gameplay/GameFeedback.h"

#include "app/App.h"
#include "app/DatabaseConfig.h"
#include "app/HapticsDb.h"
#include "app/ResourceConfig.h"
#include "audio/AudioManager.h"
#include "audio/SoundEffect.h"
#include "audio/Sounds.h"
#include "cameras/CameraBehaviour.h"
#include "gameplay/FloatingDamageInfo.h"
#include "gameplay/FloatingHealthbar.h"
#include "gameplay/ICurrencyFlights.h"
#include "gameplay/TooLowLevelFloatingInfo.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/haptics/Haptics.h"
#include "platform/render/Camera.h"
#include "ui/UIManager.h"
#include "ui/WorldDialog.h"

namespace Framework::GameFeedback {
namespace {

WorldDialog* FindWorldDialog() {
    UIManager* ui = UIManager::Instance();
    return ui ? ui->GetDialog<WorldDialog>() : nullptr;
}

} // namespace

// The returned indicator belongs to the world dialog's Show call. Callers must accept null, which
// also comes back when there is no UIManager.
FloatingHealthbar* ShowHealthbar(Destructable* destructable, bool followTarget) {
    WorldDialog* dialog = FindWorldDialog();
    return dialog ? dialog->Show<FloatingHealthbar>(destructable, followTarget) : nullptr;
}

TooLowLevelFloatingInfo* ShowTooLowLevelInfo(int requiredLevel, Destructable* destructable) {
    WorldDialog* dialog = FindWorldDialog();
    return dialog ? dialog->Show<TooLowLevelFloatingInfo>(requiredLevel, destructable) : nullptr;
}

void ShowDamageText(int amount, Destructable* hitObject) {
    if (WorldDialog* dialog = FindWorldDialog()) dialog->Show<FloatingDamageInfo>(amount, hitObject);
}

void FlyToHud(const Engine::Vector3& worldPosition, const std::string& key, float duration, Engine::Action onArrived) {
    UIManager* ui = UIManager::Instance();
    ICurrencyFlights* hud = ui ? ui->FindDialogAs<ICurrencyFlights>() : nullptr;
    // In this branch the callback runs before FlyToHud returns, so callers must have their own
    // state ready for it when they call.
    if (!hud) {
        // Nothing to fly to: the unit still counts.
        if (onArrived) onArrived();
        return;
    }
    hud->MoveCurrencyWorldToUIPos(worldPosition, key, std::move(onArrived), duration);
}

// Both records are looked up before either is changed, so a key missing from one of them leaves
// the other untouched and the two can't drift apart here.
bool CreditCollectedUnit(const std::string& key) {
    Resource* live = App::GetResource(key);
    ResourceInfo* saved = nullptr;
    if (App::gameSaveData)
        for (ResourceInfo& info : App::gameSaveData->resources)
            if (info.Key == key) {
                // Points into the save's own list, so the amount below is changed in place. With
                // duplicate keys the first entry wins.
                saved = &info;
                break;
            }
    if (!live || !saved) {
        Engine::Log::Error("A collected unit of " + key + " can't be credited: the resource has no saved amount");
        return false;
    }
    live->Add(1);
    saved->Amount = AddAmount(saved->Amount, 1);
    // Saving comes after both additions, so the stored record already holds this unit.
    App::SaveGame();
    return true;
}

void Play3D(OrrinAudio::SoundEffect* effect, const Engine::Vector3& position) {
    if (effect) effect->Play3D(position, 1.0f);
}

namespace {
OrrinAudio::Sounds* SoundSet() {
    OrrinAudio::AudioManager* audio = OrrinAudio::AudioManager::Instance();
    return audio ? audio->Sfx() : nullptr;
}
} // namespace

OrrinAudio::SoundEffect* LootTouchSound() {
    OrrinAudio::Sounds* sounds = SoundSet();
    return sounds ? sounds->lootTouch.Get() : nullptr;
}

OrrinAudio::SoundEffect* LootDropSpawnSound() {
    OrrinAudio::Sounds* sounds = SoundSet();
    return sounds ? sounds->lootDropSpawn.Get() : nullptr;
}

void PlayHeavyImpact(Engine::World* world) {
    DatabaseConfig* db = AppBase::Database();
    HapticsDb* haptics = db ? db->hapticsDb.Get() : nullptr;
    // A null world is accepted and simply plays nothing.
    Engine::Haptics* module = world ? world->GetModule<Engine::Haptics>() : nullptr;
    if (haptics && module) module->PlayPreset(haptics->heavyImpact);
}

// Falls back in steps: the rig's camera, then the rig's own transform, then the fixed forward
// vector.
Engine::Vector3 CameraForward() {
    CameraBehaviour* rig = CameraBehaviour::Instance();
    if (!rig) return Engine::Vec3::Forward;
    Engine::Camera* camera = rig->Camera();
    return camera ? camera->transform()->forward() : rig->transform()->forward();
}

float CameraPitch() {
    CameraBehaviour* rig = CameraBehaviour::Instance();
    // Without a rig the pitch is 0, which leaves sprites upright.
    return rig ? rig->transform()->eulerAngles().x : 0.0f;
}

} // namespace Framework::GameFeedback
