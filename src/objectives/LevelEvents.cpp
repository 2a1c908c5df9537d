/*
 * Completing a level event ends in LevelEventLog::Complete, whichever component calls it: one
 * reacts to its objective, another to a resource's death. It marks the record in the save, decides
 * from the earlier records whether to report now, send a backlog or hold the event back, and then
 * saves. The components keep just their number and wiring, so the save alone tells what is done or
 * sent. The rating trigger stands apart and shares only the save.
 */
#include "objectives/LevelEvents.h"

#include "app/App.h"
#include "app/SaveRecords.h"
#include "gameplay/PlayerBehaviour.h"
#include "gameplay/ResourceBehaviour.h"
#include "gameplay/WeaponSystem.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "publisher/Pallix.h"

#include <string>

namespace Framework {

// ---- the records ---------------------------------------------------------------------------
namespace LevelEventLog {
namespace {
// The pointer reaches into the save object, so it is fetched for each call and not kept. Null
// means no save is loaded, which every caller checks.
std::vector<LevelEvent>* Events() { return App::gameSaveData ? &App::gameSaveData->levelEvents : nullptr; }

// Sets the flag without saving; Complete, its caller, saves once after its loop.
void Send(LevelEvent& event, int number) {
    event.sent = true;
    PallixSpace::Pallix::LevelComplete(number, "");
    Engine::Log::Warning("Level Event Sent:" + std::to_string(number));
}
} // namespace

// Passing a zero-based index checks just the events before it: for event 3 the index is 2, so
// records 0 and 1 are read. Level 0 gives true, and without a save the answer is false.
bool AllPreviousLevelsEventsSent(int level) {
    std::vector<LevelEvent>* events = Events();
    if (!events) return false;
    for (int i = 0; i < level && i < static_cast<int>(events->size()); ++i)
        if (!(*events)[i].sent) return false;
    return true;
}

bool AllPreviousLevelEventsCompleted(int level) {
    std::vector<LevelEvent>* events = Events();
    if (!events) return false;
    for (int i = 0; i < level && i < static_cast<int>(events->size()); ++i)
        if (!(*events)[i].completed) return false;
    return true;
}

int GetNextNotCompletedLevelEvent() {
    std::vector<LevelEvent>* events = Events();
    if (!events) return -1;
    for (std::size_t i = 0; i < events->size(); ++i)
        if (!(*events)[i].completed) return static_cast<int>(i) + 1;
    return -1;
}

// False also covers an absent save and a number outside 1 to the record count.
bool Complete(int number) {
    std::vector<LevelEvent>* events = Events();
    int i = number - 1;
    if (!events || i < 0 || i >= static_cast<int>(events->size())) {
        Engine::Log::Error("Level event " + std::to_string(number) + " does not exist");
        return false;
    }
    LevelEvent& event = (*events)[i];
    if (event.completed) return false;
    // Must come before the search for the next open event, which would otherwise return this one.
    event.completed = true;
    if (AllPreviousLevelsEventsSent(i)) {
        event.sent = true;
        PallixSpace::Pallix::LevelComplete(number, "");
        int next = GetNextNotCompletedLevelEvent();
        PallixSpace::Pallix::LevelStart(next, "");
        Engine::Log::Warning("Level Event Completed:" + std::to_string(number));
        Engine::Log::Warning("Level Event Sent:" + std::to_string(number));
        Engine::Log::Warning("Level Event Started:" + std::to_string(next));
    } else if (AllPreviousLevelEventsCompleted(i)) {
        // Reached when all earlier events are completed but some are unsent. If 3 completes first,
        // then 2, then 4, the call for 4 finds 3 unsent and sends 3, then 4.
        for (int k = 0; k <= i; ++k)
            if (!(*events)[k].sent) Send((*events)[k], k + 1);
    }
    if (WeaponSystem* weapon = WeaponSystem::Instance()) weapon->SendWeaponMaxLvlEvent();
    // Saves even when the event was held back, so its completed flag survives a restart.
    App::SaveGame();
    return true;
}

} // namespace LevelEventLog

// ---- sources -------------------------------------------------------------------------------
void LevelEventBehaviour::Fields(Engine::FieldVisitor& f) {
    Component::Fields(f);
    f("completeLevelIndex", completeLevelIndex);
}

void LevelEventBehaviour::CompleteObjective() { LevelEventLog::Complete(completeLevelIndex); }

bool LevelEventBehaviour::IsCompleted() const {
    if (!App::gameSaveData) return false;
    const auto& events = App::gameSaveData->levelEvents;
    int i = completeLevelIndex - 1;
    return i >= 0 && i < static_cast<int>(events.size()) && events[i].completed;
}

void ObjectiveLevelEvents::Init(Objective* parent) {
    if (!parent) return;
    Engine::Ref<ObjectiveLevelEvents> self(this);
    parent->OnObjectiveCompleted.Add([self] {
        if (self) self->CompleteObjective();
    });
}

void DestroyObjectLevelEvent::Fields(Engine::FieldVisitor& f) {
    LevelEventBehaviour::Fields(f);
    f("resources", resources);
}

// Lets the component work without an objective on its object; this Init ignores its argument.
void DestroyObjectLevelEvent::Start() { Init(nullptr); }

void DestroyObjectLevelEvent::Init(Objective*) {
    // Both the parent objective and the object's own start call this; one subscription serves.
    if (subscribed) return;
    subscribed = true;
    Engine::Ref<DestroyObjectLevelEvent> self(this);
    // The first death completes the event; later ones end at the completed check in Complete.
    for (const auto& r : resources)
        if (r)
            r->OnDie.Add([self] {
                if (self) self->CompleteObjective();
            });
}

void RateUpTrigger::OnTriggerEnter(Engine::Collider* other) {
    if (!other || !other->gameObject()->GetComponentInParent<PlayerBehaviour>()) return;
    if (!App::gameSaveData || App::gameSaveData->rateUpPopupShowed) return;
    PallixSpace::Pallix::ShowRatePopup();
    App::gameSaveData->rateUpPopupShowed = true;
    App::SaveGame();
}

} // namespace Framework
