// Sections: the scene · screens and claims · objectives · resources · buildings · walking
#include "scenes/autoplay/OnFootStrategy.h"

#include "app/App.h"
#include "app/ResourceConfig.h"
#include "app/ResourceLedger.h"
#include "app/SaveRecords.h"
#include "app/WeaponConfig.h"
#include "camp/ActionProgressFloatingInfo.h"
#include "camp/BikePartConfig.h"
#include "camp/CampBehaviour.h"
#include "camp/ConversionRatio.h"
#include "camp/ResourceConverterBehaviour.h"
#include "camp/ResourceConverterWidget.h"
#include "camp/VehicleBehaviour.h"
#include "camp/VehicleDialog.h"
#include "camp/VehicleItem.h"
#include "camp/WeaponUpgradeDialog.h"
#include "gameplay/PlayerBehaviour.h"
#include "gameplay/ResourceBehaviour.h"
#include "gameplay/WeaponSystem.h"
#include "objectives/LevelEvents.h"
#include "objectives/ObjectiveKinds.h"
#include "objectives/ObjectiveSystem.h"
#include "objectives/TutorialDialog.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/InputScript.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "scenes/SceneKinds.h"
#include "ui/Button.h"
#include "ui/CommingSoonDialog.h"
#include "ui/UIManager.h"
#include "ui/WorldSpaceDialog.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Framework::Autoplay {
namespace {

// Has to stay above the 0.5 units of movement that WalkTo takes for a stall only in spirit, not in
// value: this one is compared with the flat distance to the target, heights ignored.
constexpr float REACH = 2.2f;            // stands this close to what it breaks
constexpr float RAISED_REACH = 2.7f;
constexpr float FACING_TOLERANCE = 20.0f; // degrees off the target that still hits it
constexpr float STALL_CHECK = 1.0f;      // seconds between two progress checks of a walk
constexpr float SIDESTEP_TIME = 0.8f;    // seconds of walking around an obstacle
constexpr float FINGER_TAP_DELAY = 0.6f; // a person looks at the finger before tapping
constexpr const char* AD_CLOSE = "[AdSdk]/Fullscreen/Close";
constexpr const char* RATE_LATER = "[RatePrompt]/Card/Later";

PlayerBehaviour* Player() { return PlayerBehaviour::Instance(); }
// Falls back to the origin without a player, so distances can still be computed.
Engine::Vector3 PlayerPosition() { return Player() ? Player()->transform()->position() : Engine::Vector3(0); }

float FlatDistance(const Engine::Vector3& a, const Engine::Vector3& b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

int WeaponLevel() {
    WeaponSystem* weapon = WeaponSystem::Instance();
    return weapon ? weapon->CurrentWeaponLevel() : 1;
}

// False without a save as well, so callers that need the save must check for it themselves.
bool Tutorial() { return App::gameSaveData && !App::gameSaveData->tutorialCompleted; }

TutorialDialog* TutorialShowing() {
    UIManager* ui = UIManager::Instance();
    TutorialDialog* t = ui ? ui->GetDialog<TutorialDialog>() : nullptr;
    return t && t->gameObject()->activeInHierarchy() ? t : nullptr;
}

bool Breakable(ResourceBehaviour* r) {
    // The level test keeps the player from hacking at something its weapon cannot break yet; an
    // object whose stacked resource is active is left out as well.
    return r && r->gameObject()->activeInHierarchy() && r->CanBeDamaged() && r->Level() <= WeaponLevel() &&
           !r->HasActiveStackedResource() && r->CurrentHealth() > 0;
}

template <class T> std::vector<T*> InScene(Engine::World& world) { return world.FindObjectsOfType<T>(false); }

// The progress widget serving `building`, when one is shown.
ActionProgressFloatingInfo* ProgressWidget(BuildingBehaviour* building) {
    UIManager* ui = UIManager::Instance();
    WorldSpaceDialog* dialog = ui ? ui->GetDialog<WorldSpaceDialog>() : nullptr;
    if (!dialog) return nullptr;
    for (auto* info : dialog->GetComponentsInChildren<ActionProgressFloatingInfo>(false))
        if (info->AttachedToBuilding() == building) return info;
    return nullptr;
}

// Ready to claim: the building's timed action ran out.
bool ActionReady(BuildingBehaviour* b) {
    // The action must exist as well as have no time left. An idle building is therefore neither
    // ready here nor running in ActionRunning.
    if (auto* camp = dynamic_cast<CampBehaviour*>(b)) return camp->Upgrade() && camp->SecondsLeft() == 0;
    if (auto* c = dynamic_cast<ResourceConverterBehaviour*>(b)) return c->ConvertionData() && c->SecondsLeft() == 0;
    if (auto* v = dynamic_cast<VehicleBehaviour*>(b)) return v->BikeConstructAction() && v->SecondsLeft() == 0;
    return false;
}

bool ActionRunning(BuildingBehaviour* b) {
    if (auto* camp = dynamic_cast<CampBehaviour*>(b)) return camp->Upgrade() && camp->SecondsLeft() > 0;
    if (auto* c = dynamic_cast<ResourceConverterBehaviour*>(b)) return c->ConvertionData() && c->SecondsLeft() > 0;
    if (auto* v = dynamic_cast<VehicleBehaviour*>(b)) return v->BikeConstructAction() && v->SecondsLeft() > 0;
    return false;
}

ResourceConverterBehaviour* ConverterFor(Engine::World& world, const std::string& outputKey) {
    for (auto* c : InScene<ResourceConverterBehaviour>(world))
        if (c->ConvertTo() && c->ConvertTo()->key == outputKey) return c;
    return nullptr;
}

// Strictly inside the building's range, with a margin for the last step.
float InRange(const BuildingBehaviour* b) { return std::max(0.5f, b->InteractDistance() - 0.3f); }

bool Shown(Button* button) { return button && button->gameObject()->activeInHierarchy(); }

} // namespace

// ---- the scene -----------------------------------------------------------------------------
bool OnFootStrategy::Applies(Engine::World&) const {
    // The methods below use Player() without a check because the driver calls Step right after
    // this has held.
    return Game::Current() && Player() && ObjectiveSystem::Instance() && Scene::GameReady();
}

bool OnFootStrategy::Finished(Engine::World&) const {
    ObjectiveSystem* system = ObjectiveSystem::Instance();
    // Having no current objective is not enough: the tutorial must be over and each level event
    // both completed and sent.
    if (!system || system->GetCurrentObjective() || Tutorial()) return false;
    if (!App::gameSaveData) return false;
    for (const LevelEvent& e : App::gameSaveData->levelEvents)
        if (!e.completed || !e.sent) return false;
    return true;
}

// Weighted sum of the saved progress. Two completed objectives, a finished tutorial and weapon
// level 3 give 2,000,000 + 500,000 + 300,000, plus the smaller parts. Spending resources lowers
// it, which the driver still takes as a change, so the weights need not keep it growing.
long OnFootStrategy::ProgressMark(Engine::World&) const {
    long mark = 0;
    if (GameSaveData* save = App::gameSaveData.get()) {
        mark += static_cast<long>(save->completedObjectives.size()) * 1000000L;
        for (const LevelEvent& e : save->levelEvents)
            mark += (e.completed ? 10000L : 0) + (e.sent ? 10000L : 0);
        for (const auto& r : save->resources)
            mark += r.Amount;
        mark += save->tutorialCompleted ? 500000L : 0;
        mark += static_cast<long>(save->objectiveResources.size()) * 100L;
    }
    if (TutorialDialog* t = TutorialShowing()) mark += static_cast<long>(t->CurrentStage()) * 50000L;
    mark += WeaponLevel() * 100000L;
    return mark;
}

std::vector<std::string> OnFootStrategy::Report(Engine::World& world) const {
    // A negative startTime means Step has not run yet, and the total is then reported as 0.
    float total = startTime < 0 ? 0.0f : world.time.unscaledTime - startTime;
    return {"total game time " + std::to_string(static_cast<int>(total)) + " s, longest wait " +
            std::to_string(static_cast<int>(longestWait)) + " s" +
            (longestWaitFor.empty() ? std::string() : " (" + longestWaitFor + ")")};
}

// The order is a priority: screens come first, then finished actions, then the objective, then
// level events. A helper that returns true has used up the frame. Nothing is planned ahead; the
// next step is worked out afresh from the game's state each frame.
void OnFootStrategy::Step(AutoplayDriver& d, Engine::World& world) {
    if (startTime < 0) startTime = d.GameTime();
    if (HandleScreens(d, world)) return;
    if (ClaimReady(d)) return;
    ObjectiveSystem* system = ObjectiveSystem::Instance();
    if (Objective* current = system ? system->GetCurrentObjective() : nullptr) {
        Pursue(d, current);
        return;
    }
    if (PursueLevelEvents(d)) return;
    // The driver keeps holding the last stick position, so it must be released when there is
    // nothing to do.
    d.StopWalking();
}

// ---- screens and claims --------------------------------------------------------------------
bool OnFootStrategy::HandleScreens(AutoplayDriver& d, Engine::World& world) {
    if (Engine::GameObject* close = Engine::FindByPath(world, AD_CLOSE); close && close->activeInHierarchy()) {
        d.StopWalking();
        // The result of the tap is ignored. While the button stays on screen this branch is taken
        // again, so a tap refused by the interval is repeated on a later frame.
        d.Tap(close, "the ad's close button");
        return true;
    }
    if (Engine::GameObject* later = Engine::FindByPath(world, RATE_LATER); later && later->activeInHierarchy()) {
        d.StopWalking();
        d.Tap(later, "LATER on the rating prompt");
        return true;
    }
    if (UIManager* ui = UIManager::Instance())
        if (auto* soon = ui->GetDialog<CommingSoonDialog>(); soon && soon->gameObject()->activeInHierarchy()) {
            for (Button* b : soon->GetComponentsInChildren<Button>(false)) {
                d.Tap(b->gameObject(), "the coming-soon dialog's button");
                // One button is enough; the loop serves just to pick the first active one.
                break;
            }
            return true;
        }
    TutorialDialog* tutorial = TutorialShowing();
    if (!tutorial) return false;
    if (tutorial->CurrentStage() == TutorialDialog::Stage::MovementHint) {
        d.Decide("moving the stick, as the movement hint asks");
        // This is the stick pushed fully up, with no destination; it is held for as long as the
        // hint's stage lasts.
        d.Walk(Engine::Vector3(0, 0, 1));
        return true;
    }
    if (tutorial->FingerShown() && tutorial->FingerTarget()) {
        d.StopWalking();
        // The clock starts when the finger is first seen and is cleared after a tap that was
        // really sent. A finger seen at 10.0 s is tapped from 10.6 s on, and a refused tap is
        // retried without a new delay.
        if (fingerSeenAt < 0) fingerSeenAt = d.GameTime();
        if (d.GameTime() - fingerSeenAt < FINGER_TAP_DELAY) return true;
        Engine::Transform* target = tutorial->FingerTarget();
        if (d.Tap(target->gameObject(), "where the tutorial's finger points (" + target->gameObject()->GetName() + ")"))
            fingerSeenAt = -1.0f;
        return true;
    }
    // Without a finger the delay is forgotten, so the next one gets its full time.
    fingerSeenAt = -1.0f;
    // The darkened screen without a finger yet: the next hint is on its way.
    TutorialDialog::Stage s = tutorial->CurrentStage();
    // Only these two stages hold the player still. In the others the method returns false and Step
    // goes on with the objective while the tutorial is showing.
    if (s == TutorialDialog::Stage::WeaponButtonHint || s == TutorialDialog::Stage::WeaponInfoHint) {
        d.StopWalking();
        d.Decide("waiting for the tutorial's next hint");
        return true;
    }
    return false;
}

// Collects finished work before anything else is pursued. The first ready building found takes the
// frame until it has been claimed, so a player chopping far away turns back for it.
bool OnFootStrategy::ClaimReady(AutoplayDriver& d) {
    Engine::World* w = Player() ? Player()->world() : nullptr;
    if (!w) return false;
    for (BuildingBehaviour* b : w->FindObjectsOfType<BuildingBehaviour>(false)) {
        if (!ActionReady(b)) continue;
        // The action has run out, so the wait for it is over even though the walk to the building
        // may still take a while.
        EndWait();
        if (!WalkTo(d, b->transform()->position(), InRange(b), "claim at " + b->gameObject()->GetName()))
            return true;
        ActionProgressFloatingInfo* info = ProgressWidget(b);
        // In range but with no widget yet, the player stands here and looks again next frame.
        if (!info) return true;
        // The finished truck is claimed with its own button (escape in the truck).
        Button* claim = Shown(info->ClaimEscapeVehicle()) ? info->ClaimEscapeVehicle() : info->ClaimButton();
        if (Shown(claim)) d.Tap(claim->gameObject(), "claim at " + b->gameObject()->GetName());
        return true;
    }
    return false;
}

// ---- objectives ----------------------------------------------------------------------------
void OnFootStrategy::Pursue(AutoplayDriver& d, Objective* objective) {
    // Picks the nearest object that is still active. Its level is not filtered here, so one too
    // strong for the weapon leads to an upgrade first instead of being passed over.
    if (auto* destroy = dynamic_cast<DestroySpecificObjectObjective*>(objective)) {
        ResourceBehaviour* best = nullptr;
        float bestDistance = std::numeric_limits<float>::max();
        for (const auto& r : destroy->Resources()) {
            if (!r || !r->gameObject()->activeInHierarchy()) continue;
            float dist = FlatDistance(r->transform()->position(), PlayerPosition());
            if (dist < bestDistance) best = r.Get(), bestDistance = dist;
        }
        if (!best) {
            d.StopWalking();
            return;
        }
        if (best->Level() > WeaponLevel()) {
            Upgrade(d, best->Level());
            return;
        }
        Break(d, best);
    } else if (auto* upgrade = dynamic_cast<WeaponUpgradeObjective*>(objective)) {
        Upgrade(d, upgrade->TargetLevel());
    } else if (auto* gather = dynamic_cast<GatherResourcesObjective*>(objective)) {
        // Obtain is satisfied once the stock reaches the amount it is given, so with a target of
        // 10 gathering goes on until 11 are held.
        if (gather->GetResourceConfig()) Obtain(d, gather->GetResourceConfig()->key, gather->TargetAmount() + 1);
    } else if (auto* convert = dynamic_cast<ConvertResourcesObjective*>(objective)) {
        ResourceConverterBehaviour* c = convert->Converter();
        // What is already held is taken off the target: 5 wanted and 3 held asks for 2. The lower
        // bound of 1 keeps converting when the stock covers the target but the objective is still
        // the current one.
        int held = c && c->ConvertTo() ? ResourceLedger::Amount(c->ConvertTo()->key) : 0;
        Convert(d, c, std::max(1, convert->TargetAmount() - held));
    } else if (auto* go = dynamic_cast<GoToAreaObjective*>(objective)) {
        WalkTo(d, go->transform()->position(), 0.5f, "to " + go->Name());
    } else if (auto* deliver = dynamic_cast<DeliverResourceObjective*>(objective)) {
        if (deliver->GetResourceConfig()) Deliver(d, deliver->Vehicle(), deliver->GetResourceConfig()->key);
    } else if (auto* assemble = dynamic_cast<AssembleObjective*>(objective)) {
        Assemble(d, assemble->Vehicle());
    } else {
        // The player stands still for an unknown kind; if nothing else changes the mark, the
        // driver ends the run as stuck.
        d.Decide("no way to play objective " + objective->Name());
        d.StopWalking();
    }
}

// Used once no objective is left. It takes the first object it finds that the weapon can break,
// not the nearest, and returns false when there is none, which makes Step stand still.
bool OnFootStrategy::PursueLevelEvents(AutoplayDriver& d) {
    Engine::World* w = Player()->world();
    for (DestroyObjectLevelEvent* e : w->FindObjectsOfType<DestroyObjectLevelEvent>(false)) {
        if (e->IsCompleted()) continue;
        for (const auto& r : e->Resources()) {
            if (!r || !r->gameObject()->activeInHierarchy()) continue;
            if (r->Level() > WeaponLevel()) continue;
            Break(d, r.Get());
            return true;
        }
    }
    return false;
}

// ---- resources -----------------------------------------------------------------------------
bool OnFootStrategy::Obtain(AutoplayDriver& d, const std::string& key, int amount) {
    // Returns true when the stock is already there; false means that this frame went into getting
    // it and the caller should stop. A key made by a converter goes through Convert, which calls
    // back here for the input, until a key without a converter is chopped. This relies on the
    // converters not feeding each other in a circle.
    int held = ResourceLedger::Amount(key);
    if (held >= amount) return true;
    Engine::World* w = Player()->world();
    if (ResourceConverterBehaviour* c = ConverterFor(*w, key)) {
        // Only the shortfall is converted: with 5 wanted and 2 held, 3 are asked for.
        Convert(d, c, amount - held);
        return false;
    }
    Chop(d, key);
    return false;
}

void OnFootStrategy::Chop(AutoplayDriver& d, const std::string& key) {
    Engine::World* w = Player()->world();
    ResourceBehaviour* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (ResourceBehaviour* r : w->FindObjectsOfType<ResourceBehaviour>(false)) {
        if (!Breakable(r) || !r->GetResourceConfig() || r->GetResourceConfig()->key != key) continue;
        float dist = FlatDistance(r->transform()->position(), PlayerPosition());
        if (dist < bestDistance) best = r, bestDistance = dist;
    }
    if (!best) {
        // Logged without WaitFor, so this time does not enter the longest wait of the report.
        d.Decide("waiting for something that gives " + key + " to grow back");
        d.StopWalking();
        return;
    }
    Break(d, best);
}

// Sends no attack input: getting within reach and facing the target is all that is done here, and
// the player's own behaviour does the swinging.
void OnFootStrategy::Break(AutoplayDriver& d, ResourceBehaviour* target) {
    std::string what = target->gameObject()->GetName();
    // The swing's cone is measured in 3-D: a raised object (a log on a stack) is hit from further off.
    float reach = target->transform()->position().y > 0.5f ? RAISED_REACH : REACH;
    // The last argument lets a blocked walk close to the target count as arrival.
    if (!WalkTo(d, target->transform()->position(), reach, "to " + what, true)) return;
    d.Decide("breaking " + what);
    // The player swings only at what is in front of it: a nudge of the stick turns it round.
    Engine::Vector3 forward = Player()->transform()->forward();
    // The height is dropped from both vectors so that the angle is purely a turn on the ground; a
    // log high on a stack would otherwise distort it.
    Engine::Vector3 to = target->transform()->position() - PlayerPosition();
    float angle = std::fabs(PlayerBehaviour::SignedAngleTo(Engine::Vector3(forward.x, 0, forward.z), Engine::Vector3(to.x, 0, to.z)));
    // WalkTo has just released the stick. It is pushed again only when the target is more than 20
    // degrees off and nothing else is in range, so a player already able to hit something is not
    // moved.
    if (angle > FACING_TOLERANCE && Player()->TargetsInRange().empty()) d.Walk(to);
}

// ---- buildings -----------------------------------------------------------------------------
void OnFootStrategy::Upgrade(AutoplayDriver& d, int targetLevel) {
    Engine::World* w = Player()->world();
    CampBehaviour* camp = w->FindObjectOfType<CampBehaviour>();
    if (!camp || WeaponLevel() >= targetLevel) {
        d.StopWalking();
        return;
    }
    if (ActionRunning(camp)) {
        // Waiting is counted from the arrival, not during the walk.
        if (WalkTo(d, camp->transform()->position(), InRange(camp), "to the camp"))
            WaitFor(d, "the axe upgrade");
        return;
    }
    WeaponUpgradeConfig* next = camp->GetWeaponNextLevelConfig();
    if (next)
        for (const UpgradeResources& cost : next->upgradeResources)
            if (cost.resource && !Obtain(d, cost.resource->key, cost.amount)) return;
    if (!WalkTo(d, camp->transform()->position(), InRange(camp), "to the camp")) return;
    UIManager* ui = UIManager::Instance();
    auto* dialog = ui ? ui->GetDialog<WeaponUpgradeDialog>() : nullptr;
    if (dialog && dialog->gameObject()->activeInHierarchy() && Shown(dialog->UpgradeButton()))
        d.Tap(dialog->UpgradeButton()->gameObject(), "the camp's upgrade button");
}

// Makes outputWanted units at the converter, one step per frame: wait for a running conversion,
// obtain the input, walk there, set the slider, press the button.
void OnFootStrategy::Convert(AutoplayDriver& d, ResourceConverterBehaviour* converter, int outputWanted) {
    if (!converter || !converter->ConvertFrom()) return;
    std::string name = converter->gameObject()->GetName();
    if (ActionRunning(converter)) {
        if (WalkTo(d, converter->transform()->position(), InRange(converter), "to " + name))
            WaitFor(d, name);
        return;
    }
    int ratio = GetResourceConversionRatio(converter->ConvertFrom());
    const std::string& from = converter->ConvertFrom()->key;
    // Also protects the division by the ratio further down.
    if (ratio <= 0) return;
    // The ratio is input per unit of output, so 3 wanted at a ratio of 4 needs 12 of the input.
    if (!Obtain(d, from, outputWanted * ratio)) return;
    if (!WalkTo(d, converter->transform()->position(), InRange(converter), "to " + name)) return;
    ResourceConverterWidget* widget = converter->Widget();
    if (!widget || !widget->gameObject()->activeInHierarchy()) return;
    // While the widget shows too little, the slider is tapped and the frame ends. The button is
    // reached on a later frame, once the widget reads at least the wanted amount.
    if (widget->ConvertedAmount() < outputWanted && widget->ConvertSlider()) {
        // A tap on the slider's track at the share of the stock that gives what is wanted.
        Engine::Slider* slider = widget->ConvertSlider();
        auto* rect = dynamic_cast<Engine::RectTransform*>(slider->transform());
        Engine::Canvas* canvas = slider->gameObject()->GetComponentInParent<Engine::Canvas>();
        // Whole units the stock can give, rounded down: 43 at a ratio of 4 gives 10.
        int units = ResourceLedger::Amount(from) / ratio;
        if (!rect || !canvas || units <= 0) return;
        // The half unit aims between two steps instead of at the edge of one. For 3 of 10 units
        // the share is 0.35, which is 70 pixels along a track 200 wide; for 10 of 10 it would be
        // 1.05 and is held at 1.
        float f = std::clamp((static_cast<float>(outputWanted) + 0.5f) / static_cast<float>(units), 0.0f, 1.0f);
        Engine::Vector3 corners[4];
        rect->GetWorldCorners(corners);
        Engine::Vector2 left = Engine::RectTransformUtility::WorldToScreenPoint(canvas->eventCamera(), corners[0]);
        Engine::Vector2 right = Engine::RectTransformUtility::WorldToScreenPoint(canvas->eventCamera(), corners[2]);
        // The two corners lie opposite each other, so the mean of their heights is the middle of
        // the track.
        Engine::Vector2 point(left.x + (right.x - left.x) * f, (left.y + right.y) * 0.5f);
        d.TapAt(point, "the slider of " + name + " for " + std::to_string(outputWanted));
        return;
    }
    if (Shown(widget->ConvertButton())) d.Tap(widget->ConvertButton()->gameObject(), "convert at " + name);
}

void OnFootStrategy::Deliver(AutoplayDriver& d, VehicleBehaviour* vehicle, const std::string& key) {
    if (!vehicle) return;
    int required = 0;
    for (const auto& part : vehicle->RequiredItems())
        if (part && part->resource && part->resource->key == key) required = part->requiredAmount;
    // Parts already on the truck count: with 10 required and 4 placed, 6 are obtained. A key the
    // truck does not need leaves required at 0 and nothing is gathered.
    int missing = required - vehicle->Placed(key);
    if (missing > 0 && !Obtain(d, key, missing)) return;
    if (!WalkTo(d, vehicle->transform()->position(), InRange(vehicle), "to the truck")) return;
    UIManager* ui = UIManager::Instance();
    auto* dialog = ui ? ui->GetDialog<VehicleDialog>() : nullptr;
    if (!dialog || !dialog->gameObject()->activeInHierarchy()) return;
    // The loop need not stop at the first match, since after a tap has been sent the driver
    // refuses another within TAP_INTERVAL.
    for (const auto& item : dialog->Items())
        if (item && item->Key() == key && Shown(item->FixButton()))
            d.Tap(item->FixButton()->gameObject(), "placing " + key + " on the truck");
}

void OnFootStrategy::Assemble(AutoplayDriver& d, VehicleBehaviour* vehicle) {
    if (!vehicle) return;
    if (ActionRunning(vehicle)) {
        if (WalkTo(d, vehicle->transform()->position(), InRange(vehicle), "to the truck"))
            WaitFor(d, "the truck's assembly");
        return;
    }
    // Delivers whatever is still lacking before assembling, the first incomplete part first. The
    // dialog's button is approached once all the parts are placed.
    for (const auto& part : vehicle->RequiredItems())
        if (part && part->resource && vehicle->Placed(part->resource->key) < part->requiredAmount) {
            Deliver(d, vehicle, part->resource->key);
            return;
        }
    if (!WalkTo(d, vehicle->transform()->position(), InRange(vehicle), "to the truck")) return;
    UIManager* ui = UIManager::Instance();
    auto* dialog = ui ? ui->GetDialog<VehicleDialog>() : nullptr;
    if (dialog && dialog->gameObject()->activeInHierarchy() && Shown(dialog->ActionButton()))
        d.Tap(dialog->ActionButton()->gameObject(), "the truck's assemble button");
}

void OnFootStrategy::WaitFor(AutoplayDriver& d, const std::string& what) {
    d.StopWalking();
    // Called every frame of a wait. The same name carries on the running clock, a new name
    // restarts it.
    if (waitingFor != what || waitStart < 0) {
        waitingFor = what;
        waitStart = d.GameTime();
    }
    d.Decide("waiting for " + what);
    float waited = d.GameTime() - waitStart;
    // Updated while the wait is still going on, so a run that ends in the middle of one reports it
    // too.
    if (waited > longestWait) {
        longestWait = waited;
        longestWaitFor = what;
    }
}

// Without this, a second wait of the same name, such as the next axe upgrade, would be timed from
// the start of the first one.
void OnFootStrategy::EndWait() {
    waitStart = -1.0f;
    waitingFor.clear();
}

// ---- walking -------------------------------------------------------------------------------
bool OnFootStrategy::WalkTo(AutoplayDriver& d, const Engine::Vector3& point, float within, const std::string& what,
                            bool blockedIsThere) {
    // Takes one frame of a walk and must be called again each frame. True means arrived, with the
    // stick released; false means the stick is now held, so callers return and try again.
    Engine::Vector3 here = PlayerPosition();
    float distance = FlatDistance(here, point);
    if (distance <= within) {
        d.StopWalking();
        return true;
    }
    d.Decide("walking " + what);
    Engine::Vector3 toward(point.x - here.x, 0.0f, point.z - here.z);
    float now = d.GameTime();
    // The position is compared once a second, not each frame, because the distance covered in one
    // frame is too short to tell walking from being blocked.
    if (now - lastWalkCheck >= STALL_CHECK) {
        // Blocked (a rock, a building, an object it can't break yet): walk around it for a while.
        if (FlatDistance(here, lastPosition) < 0.5f && now >= sidestepUntil) {
            // Close to what it breaks and blocked counts as arrived (a wide object keeps the
            // player off its centre); a building must really be reached, its dialog opens in range.
            if (blockedIsThere && distance <= within + 1.5f) {
                // For a reach of 2.2 this accepts a stop up to 3.7 away.
                d.StopWalking();
                return true;
            }
            sidestepUntil = now + SIDESTEP_TIME;
            // Flipped at each stall, so if one side leads nowhere the next attempt goes round the
            // other.
            sidestepSign = -sidestepSign;
        }
        // Recorded during a sidestep as well, so the next check measures the latest stretch and
        // not the old stall.
        lastPosition = here;
        lastWalkCheck = now;
    }
    // Turns the direction by 90 degrees: a target due north (0, 0, 1) gives (-1, 0, 0) for a sign
    // of 1 and (1, 0, 0) for -1. The length does not matter, as Walk normalises it.
    if (now < sidestepUntil) toward = Engine::Vector3(-toward.z * sidestepSign, 0.0f, toward.x * sidestepSign);
    d.Walk(toward);
    return false;
}

} // namespace Framework::Autoplay
