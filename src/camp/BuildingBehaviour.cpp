/*
 * Turns a record's stored start time and a duration into progress, seconds left and a completion
 * step for the timed buildings. A derived Process hands its record to ProcessActionProgression,
 * which reads the clock through Now, passes the remainder to SetSecondsLeft and calls the virtual
 * CompleteProgress while the record is not marked completed. The derived step does that marking
 * through MarkCompleted, and the claim later removes the waypoint that SetSecondsLeft asked for.
 * The duration is taken from actionDuration on the building, not from the record, so it must be
 * set before the first progression.
 */
#include "camp/BuildingBehaviour.h"

#include "app/SaveRecords.h"
#include "camp/ActionProgressFloatingInfo.h"
#include "camp/ActionTime.h"
#include "camp/WaypointRequests.h"
#include "gameplay/MaterialController.h"
#include "gameplay/PlayerBehaviour.h"
#include "gameplay/WeaponSystem.h"
#include "hud/ActionCompletedNotificationDialog.h"
#include "platform/content/Guid.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Sprite.h"
#include "ui/FloatingDialog.h"
#include "ui/UIManager.h"
#include "ui/WorldSpaceDialog.h"

#include <cmath>
#include <limits>

namespace Framework {

// ---- fields and properties -----------------------------------------------------------------
void BuildingBehaviour::Fields(Engine::FieldVisitor& f) {
    Component::Fields(f);
    f("interactDistance", interactDistance);
    f.Guid("Id", Id);
    f("actionDuration", actionDuration);
    f("materialController", materialController);
}

MaterialController* BuildingBehaviour::GetMaterialController() const { return materialController.Get(); }
FloatingDialog* BuildingBehaviour::BuildingActionDialog() const { return buildingActionDialog.Get(); }

void BuildingBehaviour::SetSecondsLeft(int value) {
    // The raw value is compared but the clamped one is stored: with 0 stored, a call with 0
    // returns here, while -3 asks for the waypoint again and leaves 0.
    if (value == secondsLeft) return;
    if (value <= 0) WaypointRequests::Current().AddWaypoint(Id, transform(), WaypointType::Simple);
    secondsLeft = value < 0 ? 0 : value;
}

// ---- steps ---------------------------------------------------------------------------------
void BuildingBehaviour::Init() {
    buildingActionDialog = nullptr;
    std::string_view dialogType = ActionDialog();
    if (dialogType.empty()) return;
    UIManager* ui = UIManager::Instance();
    if (!ui) {
        Engine::Log::Error("Building " + Id + ": no dialog manager for its " + std::string(dialogType), this);
        return;
    }
    // The cast gives null when the dialog found under that name is not a FloatingDialog, so code
    // that uses the pointer tests it first.
    buildingActionDialog = dynamic_cast<FloatingDialog*>(ui->GetDialog(dialogType));
}

void BuildingBehaviour::ProcessActionProgression(ActionData& actionData) {
    std::optional<Engine::DateTime> start = ActionTime::Parse(actionData.startTime);
    if (!start) {
        // No rule reads this text; the action is kept and offered as done so it is never lost.
        if (unreadableStartTime != actionData.startTime) {
            unreadableStartTime = actionData.startTime;
            Engine::Log::Error("Building " + Id + ": unreadable action start time \"" + actionData.startTime +
                                   "\"; the action is shown as done",
                               this);
        }
        actionProgress = 1.0f;
        SetSecondsLeft(0);
        // An override that calls MarkCompleted replaces the unreadable text with a readable one,
        // so the next frame takes the normal path below.
        if (!actionData.isCompleted) CompleteProgress();
        return;
    }
    actionProgress = GetUpgradeProgressNormalized(*start, static_cast<float>(actionDuration));
    double elapsed = Now().SecondsSince(*start);
    double clamped = std::trunc(elapsed);
    // The limits are applied while the value is still a double, because converting one that is out
    // of range to an integer is undefined. The subtraction then runs in long long, where the
    // difference of two ints cannot overflow.
    if (clamped > std::numeric_limits<int>::max()) clamped = std::numeric_limits<int>::max();
    if (clamped < std::numeric_limits<int>::min()) clamped = std::numeric_limits<int>::min();
    // With a duration of 60 and 12.7 seconds elapsed, 12 is subtracted and 48 remain. If the clock
    // reads 5.5 seconds before the start, 65 remain and progress stays at 0.
    long long left = static_cast<long long>(actionDuration) - static_cast<long long>(clamped);
    if (left > std::numeric_limits<int>::max()) left = std::numeric_limits<int>::max();
    if (left < std::numeric_limits<int>::min()) left = std::numeric_limits<int>::min();
    SetSecondsLeft(static_cast<int>(left));
    // The isCompleted test makes completion a single event: once the override has marked the
    // record, later frames only refresh progress and seconds left.
    if (secondsLeft <= 0 && !actionData.isCompleted) CompleteProgress();
}

void BuildingBehaviour::FinishAction() { WaypointRequests::Current().RemoveWaypoint(Id); }

bool BuildingBehaviour::PlayerInRange(float range) const {
    PlayerBehaviour* player = PlayerBehaviour::Instance();
    // Without a player the answer is "not near", which also lets the buildings close a dialog that
    // is open.
    if (!player) return false;
    return Engine::VectorMath::Distance(transform()->position(), player->transform()->position()) < range;
}

float BuildingBehaviour::GetUpgradeProgressNormalized(const Engine::DateTime& start, float duration) const {
    // The duration is cut to whole seconds and both sides are in milliseconds: 60 gives a span of
    // 60000, and 15 seconds elapsed give 0.25. A duration of 0.9 becomes 0 and counts as done.
    auto span = static_cast<float>(std::trunc(static_cast<double>(duration)) * 1000.0);
    // A zero-length action is over as soon as it starts (0 / 0 would read as no progress).
    if (!(span > 0.0f)) return 1.0f;
    auto elapsed = static_cast<float>(Now().SecondsSince(start) * 1000.0);
    float p = elapsed / span;
    if (p < 0.0f) return 0.0f;
    if (p > 1.0f) return 1.0f;
    return p;
}

void BuildingBehaviour::SetGUID() {
    // An Id that is already set is kept, since saved records and the waypoint are found by it.
    if (world() || !Id.empty()) return;
    Id = Engine::NewGuid();
    Engine::Log::Error("New guid set for object", this);
}

// ---- timed-action helpers ------------------------------------------------------------------
Engine::DateTime BuildingBehaviour::Now() const {
    Engine::World* w = world();
    // Every read goes through the world's wall clock, so a shifted or fake clock applies.
    return w ? w->WallClock().Now() : Engine::DateTime{};
}

std::string BuildingBehaviour::NowText() const { return ActionTime::Format(Now()); }

void BuildingBehaviour::MarkCompleted(ActionData& actionData, int durationSeconds) const {
    // Format drops the fraction, which moves the start earlier and never later. At 12:00:30.6 with
    // 60 seconds the text says 11:59:30, so the next reading finds at least 60 seconds elapsed and
    // the action stays done.
    actionData.startTime = ActionTime::Format(Now().AddSeconds(-static_cast<double>(durationSeconds)));
    actionData.isCompleted = true;
}

void BuildingBehaviour::ShowProgressWidget() {
    UIManager* ui = UIManager::Instance();
    WorldSpaceDialog* dialog = ui ? ui->GetDialog<WorldSpaceDialog>() : nullptr;
    if (dialog) dialog->Show<ActionProgressFloatingInfo>(this);
}

void BuildingBehaviour::EnqueueCompletedNotification(Engine::Sprite* sprite, const std::string& title,
                                                     const std::string& body) {
    UIManager* ui = UIManager::Instance();
    auto* dialog = ui ? ui->GetDialog<ActionCompletedNotificationDialog>() : nullptr;
    if (dialog) dialog->EnqueueNotification(Notification{Engine::Ref<Engine::Sprite>(sprite), title, body});
}

bool BuildingBehaviour::UpgradeNotificationActive() {
    UIManager* ui = UIManager::Instance();
    Dialog* d = ui ? ui->FindDialog(WeaponSystem::UPGRADED_NOTIFICATION_DIALOG) : nullptr;
    return d && d->IsActive();
}

bool BuildingBehaviour::DialogsReady() const {
    UIManager* ui = UIManager::Instance();
    return ui && ui->IsInitialized();
}

} // namespace Framework
