/*
 * Turns two configurable keys into actions. Awake resolves the key names to codes once, and Update
 * polls those codes each frame, toggling the frame counter dialog or granting resources. Changing
 * a key name after Awake therefore has no effect.
 */
#include "hud/UiDebugKeys.h"

#include "app/App.h"
#include "app/ResourceLedger.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/KeyNames.h"
#include "ui/FpsDialog.h"
#include "ui/UIManager.h"

#include <set>

namespace Framework {

void UiDebugKeys::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("fpsKey", fpsKey);
    f("grantResourcesKey", grantResourcesKey);
    f("grantAmount", grantAmount);
}

void UiDebugKeys::Awake() {
    auto parse = [this](const std::string& name) {
        Engine::KeyCode key = Engine::KeyCodeFromName(name);
        // An empty name is accepted silently, while a name that resolves to no key is logged as an
        // error.
        if (key == Engine::KeyCode::None && !name.empty())
            Engine::Log::Error("UiDebugKeys on " + GetName() + ": unknown key \"" + name + "\"", this);
        return static_cast<int>(key);
    };
    fpsKeyCode = parse(fpsKey);
    grantKeyCode = parse(grantResourcesKey);
}

void UiDebugKeys::Update() {
    Engine::World* w = world();
    if (!w) return;
    const Engine::Input& input = Engine::Input::Of(*w);
    // A code of 0 means no key is assigned and switches the shortcut off.
    if (fpsKeyCode && input.GetKeyDown(static_cast<Engine::KeyCode>(fpsKeyCode)))
        if (UIManager* ui = UIManager::Instance())
            if (FpsDialog* fps = ui->GetDialog<FpsDialog>()) {
                if (fps->gameObject()->activeSelf())
                    fps->Close();
                else
                    fps->Open();
            }
    if (grantKeyCode && input.GetKeyDown(static_cast<Engine::KeyCode>(grantKeyCode))) GrantEveryResource(grantAmount);
}

void UiDebugKeys::GrantEveryResource(int amount) {
    if (!App::gameSaveData) return;
    std::set<std::string> done;
    for (ResourceInfo& info : App::gameSaveData->resources) {
        // A key listed twice in the save is granted once: with an amount of 10 and two entries of
        // the same key, one gain of 10 is made, not two.
        if (!done.insert(info.Key).second) continue;
        // Only kinds with a live counter: the ledger would credit a saved entry alone.
        if (!App::GetResource(info.Key)) continue;
        ResourceLedger::Gain(info.Key, amount);
    }
    // Saved once after the loop rather than per resource.
    App::SaveGame();
}

} // namespace Framework
