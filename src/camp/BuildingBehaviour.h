// Base of every building: the player's proximity, the timed action attached to the building
// (progress and seconds left from the wall clock and the stored start time), the waypoint of a
// finished action and the steps the timed buildings fill in. The scene controller calls Init on
// each building once its world is ready; Process runs every frame.
//
// A timed action is Idle (nothing attached) → Running → Ready (isCompleted, progress 1) →
// claimed (FinishAction) → Idle. Its record lives in a save list of GameSaveData; the building
// finds it there by buildingId == Id, so the list is the only copy of the record.
//
// Sections: fields and properties · steps · timed-action helpers
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Time.h"

#include <string>
#include <string_view>

namespace Engine {
class Sprite;
}

namespace Framework {

class Dialog;
class FloatingDialog;
class MaterialController;
struct ActionData;

class BuildingBehaviour : public Engine::Component {
public:
    static constexpr const char* DEFAULT_SKIP_TAG = "AD_REWARDED_GENERIC_SKIP";

    // ---- fields and properties
    float interactDistance = 1.5f; // world units
    std::string Id;                // persistent GUID text: key of the records, tag of the waypoint
    int actionDuration = 0;        // seconds of the attached action

    float InteractDistance() const { return interactDistance; }
    const std::string& ID() const { return Id; }
    MaterialController* GetMaterialController() const;
    float ActionProgress() const { return actionProgress; }
    int SecondsLeft() const { return secondsLeft; }
    // A change to 0 or below asks for the building's waypoint; stores max(value, 0).
    void SetSecondsLeft(int value);
    FloatingDialog* BuildingActionDialog() const;

    // Placement of the rewarded ad that skips the running action.
    virtual std::string SkipRewardedAdTag() const { return DEFAULT_SKIP_TAG; }
    // Registered type name of the building's floating dialog ("Framework.VehicleDialog"), or
    // empty for none.
    virtual std::string_view ActionDialog() const { return {}; }

    // ---- steps
    // Fetches the action dialog; timed buildings then reattach their saved record.
    virtual void Init();
    virtual void Process() {}
    // Progress, seconds left and completion of the record, from its start time and the clock.
    virtual void ProcessActionProgression(ActionData& actionData);
    virtual void CompleteProgress() {}
    // The claim. Base: removes the building's waypoint.
    virtual void FinishAction();
    virtual void StartAction() {}
    virtual bool CanPerformAction() { return false; }

    // The player's object (null before the player exists): building panels stay clear of it.
    static Engine::GameObject* PlayerObject();
    // Makes `dialog` follow this building, clear of the building and the player.
    void AimDialog(FloatingDialog& dialog);
    // True when the player stands strictly closer than `range` (3-D distance).
    bool PlayerInRange(float range) const;
    // (now - start) / duration clamped to 0..1; a duration of 0 or less reads as done.
    float GetUpgradeProgressNormalized(const Engine::DateTime& start, float duration) const;
    // Authoring (objects not in a running scene): gives an empty Id a new GUID, logged as
    // "New guid set for object". Does nothing in a scene.
    void SetGUID();

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Update() override { Process(); }

    // ---- timed-action helpers
    Engine::DateTime Now() const;
    std::string NowText() const;
    // Writes now - durationSeconds into the record as completed (the caller saves).
    void MarkCompleted(ActionData& actionData, int durationSeconds) const;
    void ShowProgressWidget();
    void EnqueueCompletedNotification(Engine::Sprite* sprite, const std::string& title, const std::string& body);
    bool DialogsReady() const;
    // The weapon-upgraded notification is showing (building dialogs wait for it).
    static bool UpgradeNotificationActive();

    Engine::Ref<MaterialController> materialController;
    Engine::Ref<FloatingDialog> buildingActionDialog;
    float actionProgress = 0.0f;
    int secondsLeft = 0;

private:
    std::string unreadableStartTime; // the text last reported as unreadable (reported once)
};

} // namespace Framework
