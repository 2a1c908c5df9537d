// The kinds that watch a building, the truck, the weapon or the player (convert, deliver,
// assemble, weapon upgrade, go to area) and the destroy objective's delayed check, on a level
// authored as a prefab and read by the content loader: each completes on its own event and
// condition and not before; early completions and a restart with the whole chain saved.
#include "camp/CampTestSupport.h"

#include "app/App.h"
#include "app/ResourceConfig.h"
#include "app/SaveRecords.h"
#include "camp/BikePartConfig.h"
#include "camp/CampBehaviour.h"
#include "camp/ResourceConverterBehaviour.h"
#include "camp/VehicleBehaviour.h"
#include "gameplay/PlayerBehaviour.h"
#include "gameplay/ResourceBehaviour.h"
#include "gameplay/WeaponSystem.h"
#include "objectives/ObjectiveKinds.h"
#include "objectives/ObjectiveSystem.h"
#include "platform/content/Instantiate.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

#include <algorithm>
#include <fstream>
#include <memory>

namespace ObjectiveKindsTest {
namespace {

using Framework::App;

// Plays a chain of nine objectives against a converter, a truck, a weapon, a player and crates,
// and checks which event completes which step. LevelText writes the level as prefab JSON;
// Kinds::Start puts it in the content folder, loads and clones it, prepares the buildings and
// starts the chain last. The small helpers of Kinds then cause one event at a time, such as a
// claim, an upgrade or a death, and the tests read completion, the saved ids, the number of chain
// changes and the waypoint log. Steps are addressed by their Step value, which is also their place
// in the chain.
const std::string SAW_ID = "5a5a5a5a-0000-4000-8000-000000000001";
const std::string TRUCK_ID = "5a5a5a5a-0000-4000-8000-000000000002";

// The chain, in order: a gate (3 metal), go to area, convert to 5 planks, deliver tires,
// assemble, the weapon at its starting level, one above, two above, destroy three crates.
enum Step { GATE, AREA, CONVERT, DELIVER, ASSEMBLE, WEAPON_AT, WEAPON_NEXT, WEAPON_TWO, DESTROY, STEPS };

// One digit completes the last group of twelve, so the id of CONVERT, which is 2, ends in 0002. An
// index of 10 or more would make the group a digit too long.
std::string IdOf(int step) { return "0b0b0b0b-0000-4000-8000-00000000000" + std::to_string(step); }

// The level prefab; the weapon targets are relative to `level`, the weapon's level at the start.
std::string LevelText(int level) {
    // This array and the next are read by Step value, so both must keep the order of the enum, and
    // a new step needs an entry in each.
    const char* kinds[STEPS] = {"GatherResources", "GoToArea", "ConvertResources", "DeliverResource", "Assemble",
                                "WeaponUpgrade", "WeaponUpgrade", "WeaponUpgrade", "DestroySpecificObject"};
    // The extra JSON fields of each step, without a leading comma. The empty entry for AREA makes
    // the loop below leave the comma out, which keeps the JSON valid.
    const std::string own[STEPS] = {
        R"("resourceConfig": {"asset": "Resources/Metal"}, "targetAmount": 3)",
        "",
        R"("resourceConverterBehaviour": {"ref": "saw", "component": "Framework.ResourceConverterBehaviour"}, "targetAmount": 5)",
        R"("vehicleBehaviour": {"ref": "truck", "component": "Framework.VehicleBehaviour"}, "resourceConfig": {"asset": "Resources/Tire"})",
        R"("vehicleBehaviour": {"ref": "truck", "component": "Framework.VehicleBehaviour"})",
        R"("weaponUpgradeBuilding": {"ref": "forge", "component": "Framework.CampBehaviour"}, "targetLevel": )" + std::to_string(level),
        R"("weaponUpgradeBuilding": {"ref": "forge", "component": "Framework.CampBehaviour"}, "targetLevel": )" + std::to_string(level + 1),
        R"("weaponUpgradeBuilding": {"ref": "forge", "component": "Framework.CampBehaviour"}, "targetLevel": )" + std::to_string(level + 2),
        R"("resources": [{"ref": "c0", "component": "Framework.ResourceBehaviour"}, {"ref": "c1", "component": "Framework.ResourceBehaviour"},
                         {"ref": "c2", "component": "Framework.ResourceBehaviour"}])"};
    auto kind = [&](int i) { return std::string("Framework.") + kinds[i] + "Objective"; };
    std::string list, objects;
    // Each pass adds a reference to the system's list and the object it points to. With i = 2 both
    // use the name o2: the "ref" in the list must equal the "id" of the object for the link to
    // resolve.
    for (int i = 0; i < STEPS; ++i) {
        std::string ref = "o" + std::to_string(i);
        list += std::string(i ? ", " : "") + R"({"ref": ")" + ref + R"(", "component": ")" + kind(i) + R"("})";
        objects += R"(, {"name": "O)" + std::to_string(i) + R"(", "id": ")" + ref + R"(", "components": [{"type": ")" + kind(i) +
                   R"(", "fields": {"objectiveName": "Step", "id": ")" + IdOf(i) + "\"" + (own[i].empty() ? "" : ", " + own[i]) + "}}]}";
    }
    std::string crates;
    for (int i = 0; i < 3; ++i)
        crates += R"(, {"name": "Crate", "id": "c)" + std::to_string(i) + R"(", "components": [{"type": "Framework.ResourceBehaviour",
            "fields": {"health": 10, "resourceConfig": {"asset": "Resources/Wood"}}}]})";
    // The objectives are written ahead of the saw, truck, forge and crates they refer to, so the
    // loader has to resolve references to objects that come later in the text.
    return R"({"name": "Map", "children": [
      {"name": "Objectives", "components": [{"type": "Framework.ObjectiveSystem", "fields": {"objectives": [)" + list + "]}}]}" +
           objects + R"(,
      {"name": "Saw", "id": "saw", "components": [{"type": "Framework.ResourceConverterBehaviour", "fields": {
          "convertFrom": {"asset": "Resources/Wood"}, "convertTo": {"asset": "Resources/WoodenPlanks"}}}]},
      {"name": "Truck", "id": "truck", "components": [{"type": "Framework.VehicleBehaviour"}]},
      {"name": "Forge", "id": "forge", "components": [{"type": "Framework.CampBehaviour"}]})" +
           crates + "]}";
}

struct Kinds : CampTest::CampFixture {
    Framework::ObjectiveSystem* system = nullptr;
    Framework::ResourceConverterBehaviour* saw = nullptr;
    Framework::VehicleBehaviour* truck = nullptr;
    std::vector<Framework::ResourceBehaviour*> crates;
    // Held through unique_ptr so that the address given to the truck stays valid when the vector
    // grows.
    std::vector<std::unique_ptr<Framework::BikePartConfig>> parts;
    int startLevel = 0;
    int changes = 0;

    explicit Kinds(const std::string& saved = R"({"completedLevel": 1, "tutorialCompleted": true})")
        : CampFixture(saved) {}

    // The scene; `beforeInit` runs after the buildings' Init and before the chain's.
    void Start(const std::function<void()>& beforeInit = {}) {
        MakeScene();
        // Read before the level is written, because the three weapon targets are computed from it.
        startLevel = weapon->CurrentWeaponLevel();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // Load reads it.
        std::ofstream(content / "Kinds.prefab.json") << LevelText(startLevel);
        Engine::GameObject* original = database->Load<Engine::GameObject>("Kinds");
        ASSERT_NE(original, nullptr);
        Engine::GameObject* root = world->Attach(Engine::CloneDetached(*original));
        system = root->GetComponentInChildren<Framework::ObjectiveSystem>();
        ASSERT_NE(system, nullptr);
        ASSERT_EQ(system->Objectives().size(), std::size_t(STEPS));
        for (int i = 0; i < STEPS; ++i)
            ASSERT_NE(At(i), nullptr) << "objective " << i << " not loaded";
        saw = root->GetComponentInChildren<Framework::ResourceConverterBehaviour>();
        saw->Id = SAW_ID;
        saw->Init();
        truck = root->GetComponentInChildren<Framework::VehicleBehaviour>();
        truck->Id = TRUCK_ID;
        // The truck needs two Wood and two Tire, four parts in all, and gets this list before its
        // Init.
        for (const char* key : {"Wood", "Tire"}) {
            parts.push_back(std::make_unique<Framework::BikePartConfig>());
            parts.back()->resource = database->Load<Framework::ResourceConfig>(std::string("Resources/") + key);
            parts.back()->requiredAmount = 2;
            truck->requiredItems.emplace_back(parts.back().get());
        }
        truck->Init();
        crates = root->GetComponentsInChildren<Framework::ResourceBehaviour>();
        ASSERT_EQ(crates.size(), 3u);
        // The saw and the truck already work here but the chain is not listening yet, which lets a
        // test claim something too early.
        if (beforeInit) beforeInit();
        system->OnObjectiveChanged.Add([this] { ++changes; });
        system->Init();
        // The listener is already in place during Init, so whatever Init raised is dropped here,
        // and the waypoints likewise. Tests see only what happens after Start.
        changes = 0;
        waypoints.clear();
    }
    Framework::Objective* At(int step) const { return system->Objectives()[step].Get(); }
    std::vector<std::string> Saved() const { return App::gameSaveData->completedObjectives; }
    // A finished conversion of `wood` units claimed at the saw (5 wood a plank).
    void Claim(int wood) {
        // The record is marked complete from the start, so no conversion time has to pass. Init
        // makes the saw take it up and FinishAction claims it, paying one plank for every five
        // wood: 25 gives 5 and 4 gives none.
        Framework::ResourceConversionActionData record;
        record.convertResourceKey = "Wood";
        record.amount = wood;
        record.actionData.buildingId = SAW_ID;
        record.actionData.isCompleted = true;
        App::gameSaveData->resourceConversionData.push_back(record);
        saw->Init();
        saw->FinishAction();
    }
    // A finished assembly claimed at the truck.
    void ClaimAssembly() {
        // Takes the same route as Claim, with a finished record, Init and FinishAction, so no test
        // has to wait for an assembly.
        Framework::ActionData record;
        record.buildingId = TRUCK_ID;
        record.isCompleted = true;
        App::gameSaveData->bikeConstructData.push_back(record);
        truck->Init();
        truck->FinishAction();
    }
    void Upgrade() { weapon->UpdateLevel(Framework::WeaponActionData{weapon->currentWeaponId(), {}}); }
    // Calls the trigger handler directly with the collider found under the given object, so
    // nothing has to move and no physics step is needed.
    void EnterArea(Engine::GameObject* who) {
        static_cast<Framework::GoToAreaObjective*>(At(AREA))->OnTriggerEnter(who->GetComponentInChildren<Engine::Collider>());
    }
    // Goes around GetHit: the crate is switched off first and its death announced after, so
    // listeners already find it inactive when they hear of it.
    void Kill(int crate) {
        crates[crate]->gameObject()->SetActive(false);
        crates[crate]->OnDie.Raise();
    }
};

TEST_F(Kinds, TheContentLoaderWiresEachKindToWhatItWatches) {
    Start();
    // The casts in this test are unchecked and rely on each place in the chain holding the kind
    // that LevelText put there.
    auto* convert = static_cast<Framework::ConvertResourcesObjective*>(At(CONVERT));
    EXPECT_EQ(convert->Converter(), saw);
    EXPECT_EQ(convert->TargetAmount(), 5);
    EXPECT_EQ(static_cast<Framework::DeliverResourceObjective*>(At(DELIVER))->Vehicle(), truck);
    EXPECT_EQ(static_cast<Framework::AssembleObjective*>(At(ASSEMBLE))->Vehicle(), truck);
    EXPECT_EQ(static_cast<Framework::WeaponUpgradeObjective*>(At(WEAPON_NEXT))->TargetLevel(), startLevel + 1);
    EXPECT_EQ(static_cast<Framework::DestroySpecificObjectObjective*>(At(DESTROY))->Resources().size(), 3u);
    EXPECT_EQ(At(CONVERT)->FollowTarget(), saw->transform());
    EXPECT_EQ(At(ASSEMBLE)->FollowTarget(), truck->transform());
    EXPECT_EQ(At(AREA)->FollowTarget(), At(AREA)->transform());
    for (int i = 0; i < STEPS; ++i)
        EXPECT_FALSE(At(i)->Completed()) << i;
}

// Converting to a target of 5 planks: only a claimed conversion is heard, and it completes the
// objective when the output stock then reaches the target.
struct ConvertCase {
    // Completion needs held + wood / 5 to reach 5, counting whole planks: 4 + 5 / 5 = 5 completes,
    // 3 + 5 / 5 = 4 does not.
    int held, wood;
    bool completes;
};
// googletest finds this by its name and argument type and uses it to describe a failing case
// instead of dumping its bytes.
void PrintTo(const ConvertCase& c, std::ostream* os) {
    *os << c.held << " planks held, claiming " << c.wood << " wood";
}

struct Converting : Kinds, testing::WithParamInterface<ConvertCase> {};

TEST_P(Converting, CompletesOnAClaimThatLeavesTheTarget) {
    const ConvertCase& c = GetParam();
    Start();
    // In the case that holds 5 the stock is at the target already, and the step must still wait
    // for a claim.
    SetAmount("WoodenPlanks", c.held);
    EXPECT_FALSE(At(CONVERT)->Completed()) << "a stock change is no conversion";
    Claim(c.wood);
    EXPECT_EQ(At(CONVERT)->Completed(), c.completes);
}

INSTANTIATE_TEST_SUITE_P(Claims, Converting,
                         testing::Values(ConvertCase{4, 5, true},  // the claim's one plank makes five
                                         ConvertCase{3, 5, false}, // four: one short
                                         ConvertCase{0, 25, true}, // five from one claim
                                         ConvertCase{5, 4, true},  // enough held: the next claim (of nothing) completes it
                                         ConvertCase{4, 4, false}  // a claim that yields nothing leaves four
                                         ));

TEST_F(Kinds, AConversionClaimedBeforeTheChainStartsIsNotHeard) {
    Start([this] { Claim(25); });
    EXPECT_EQ(Live("WoodenPlanks"), 5);
    EXPECT_FALSE(At(CONVERT)->Completed());
    // This makes the sixth plank: the stock was enough before, and what was lacking was a claim
    // made while the chain listens.
    Claim(5);
    EXPECT_TRUE(At(CONVERT)->Completed());
}

TEST_F(Kinds, DeliveringCompletesOnAnyAmountOfTheNamedPartPlacedOnTheTruck) {
    Start();
    // Wood is a part the truck needs too, but the objective names Tire, so placing it must not
    // count.
    SetAmount("Wood", 5);
    truck->PlaceResources("Wood", nullptr);
    EXPECT_FALSE(At(DELIVER)->Completed()) << "another part";
    truck->PlaceResources("Tire", nullptr);
    EXPECT_FALSE(At(DELIVER)->Completed()) << "no tire held: nothing placed";
    SetAmount("Tire", 1);
    EXPECT_FALSE(At(DELIVER)->Completed()) << "holding is not delivering";
    truck->PlaceResources("Tire", nullptr);
    EXPECT_EQ(truck->Placed("Tire"), 1);
    EXPECT_TRUE(At(DELIVER)->Completed()) << "one of two is enough";
    EXPECT_FALSE(At(ASSEMBLE)->Completed());
}

TEST_F(Kinds, AssemblingCompletesOnlyWhenTheAssembledTruckIsClaimed) {
    Start();
    SetAmount("Wood", 2);
    SetAmount("Tire", 2);
    truck->PlaceResources("Wood", nullptr);
    truck->PlaceResources("Tire", nullptr);
    EXPECT_FLOAT_EQ(truck->ItemCollectionProgress(), 1.0f);
    EXPECT_FALSE(At(ASSEMBLE)->Completed()) << "every part placed is not assembled";
    ClaimAssembly();
    EXPECT_TRUE(truck->Assembled());
    EXPECT_TRUE(At(ASSEMBLE)->Completed());
}

// Targets at the starting level, one above and two above: each completes on the upgrade that
// reaches it exactly; one already reached at the start is never completed by a later upgrade.
TEST_F(Kinds, AWeaponUpgradeCompletesAtExactlyItsTargetLevel) {
    Start();
    Upgrade();
    ASSERT_EQ(weapon->CurrentWeaponLevel(), startLevel + 1);
    EXPECT_FALSE(At(WEAPON_AT)->Completed()) << "already at its level when the chain started";
    EXPECT_TRUE(At(WEAPON_NEXT)->Completed());
    EXPECT_FALSE(At(WEAPON_TWO)->Completed());
    Upgrade();
    EXPECT_TRUE(At(WEAPON_TWO)->Completed());
    EXPECT_FALSE(At(WEAPON_AT)->Completed()) << "above its level stays incomplete";
}

TEST_F(Kinds, GoingToTheAreaCountsOnlyThePlayerAndOnlyOnceItIsUnlocked) {
    Start();
    EnterArea(player->gameObject());
    EXPECT_FALSE(At(AREA)->Completed()) << "the gate before it is open";
    SetAmount("Metal", 3);
    ASSERT_TRUE(At(GATE)->Completed());
    Framework::ResourceBehaviour* crate = MakeResource("Other", {0, 0, 0});
    EnterArea(crate->gameObject());
    EXPECT_FALSE(At(AREA)->Completed()) << "not the player";
    EnterArea(player->gameObject());
    EXPECT_TRUE(At(AREA)->Completed());
    EXPECT_EQ(Saved(), (std::vector<std::string>{IdOf(GATE), IdOf(AREA)}));
}

TEST_F(Kinds, DestroyingChecksATenthOfASecondAfterADeath) {
    Start();
    Kill(0);
    Kill(1);
    // Long enough for the checks of the first two deaths to run and find the third crate standing.
    Seconds(0.5);
    EXPECT_FALSE(At(DESTROY)->Completed()) << "one crate stands";
    Kill(2);
    Seconds(0.05);
    EXPECT_FALSE(At(DESTROY)->Completed()) << "checked only after 0.1 s";
    Seconds(0.1);
    EXPECT_TRUE(At(DESTROY)->Completed());
}

TEST_F(Kinds, TheDelayedCheckLooksAtTheWorldAsItIsThen) {
    Start();
    for (int i = 0; i < 3; ++i)
        Kill(i);
    Seconds(0.05);
    // The checks are still pending at 0.05 s, and when they run at 0.1 s they find crate 1 active
    // again.
    crates[1]->gameObject()->SetActive(true); // back before the check
    Seconds(0.2);
    EXPECT_FALSE(At(DESTROY)->Completed());
}

TEST_F(Kinds, EarlyCompletionsAreSavedAndTheChainStillMovesInOrder) {
    Start();
    SetAmount("Tire", 1);
    truck->PlaceResources("Tire", nullptr);
    Upgrade();
    // The ids stand in order of completion. Both steps finish ahead of their turn, and each raises
    // a change although the current step stays GATE.
    EXPECT_EQ(Saved(), (std::vector<std::string>{IdOf(DELIVER), IdOf(WEAPON_NEXT)}));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(system->GetCurrentObjective(), At(GATE));

    SetAmount("Metal", 3);
    EnterArea(player->gameObject());
    // The claim closes CONVERT, and as DELIVER is already done the chain moves straight to
    // ASSEMBLE. The new waypoint is added before the old one is removed, which is why the log ends
    // with the removal.
    Claim(25);
    EXPECT_EQ(system->GetCurrentObjective(), At(ASSEMBLE)) << "the delivered step is skipped";
    EXPECT_EQ(waypoints.back(), "-" + IdOf(CONVERT));
    EXPECT_NE(std::find(waypoints.begin(), waypoints.end(), "+" + IdOf(ASSEMBLE)), waypoints.end());
    EXPECT_EQ(std::find(waypoints.begin(), waypoints.end(), "+" + IdOf(DELIVER)), waypoints.end());
}

struct AllSaved : Kinds {
    // Static because it runs to supply the base constructor's argument, before this object's own
    // construction has begun.
    static std::string Save() {
        std::string ids;
        for (int i = 0; i < STEPS; ++i)
            ids += std::string(i ? ", " : "") + "\"" + IdOf(i) + "\"";
        return R"({"completedLevel": 1, "tutorialCompleted": true, "completedObjectives": [)" + ids + "]}";
    }
    AllSaved() : Kinds(Save()) {}
};

TEST_F(AllSaved, ARestartWithTheWholeChainSavedHasNothingCurrentAndRecordsNothingAgain) {
    Start();
    EXPECT_EQ(system->GetCurrentObjective(), nullptr);
    for (int i = 0; i < STEPS; ++i)
        EXPECT_TRUE(At(i)->Completed()) << i;
    // Every kind still hears its event; none records or moves the chain again.
    SetAmount("Metal", 3);
    EnterArea(player->gameObject());
    Claim(25);
    SetAmount("Tire", 2);
    truck->PlaceResources("Tire", nullptr);
    ClaimAssembly();
    Upgrade();
    for (int i = 0; i < 3; ++i)
        Kill(i);
    // Lets the 0.1 s check after the deaths run before the counts are read.
    Seconds(0.2);
    EXPECT_EQ(Saved().size(), std::size_t(STEPS));
    EXPECT_EQ(changes, 0);
    // Objective ids share this prefix and the ids of the saw and the truck do not, so a building's
    // waypoint does not fail the check.
    for (const std::string& w : waypoints)
        EXPECT_EQ(w.find("0b0b0b0b"), std::string::npos) << "an objective's waypoint: " << w;
}

} // namespace
} // namespace ObjectiveKindsTest
