// The objective chain on a small level (a map with an objective system, a locked chunk and a
// resource pile): current objective, early completion, persistence and resume, the level events'
// number order, the chunk's lock and the pile's wall-clock cool-down.
#include "camp/CampTestSupport.h"

#include "app/App.h"
#include "app/SaveRecords.h"
#include "camp/Map.h"
#include "camp/ResourcePile.h"
#include "gameplay/ResourceBehaviour.h"
#include "objectives/LevelEvents.h"
#include "objectives/MapChunk.h"
#include "objectives/ObjectiveKinds.h"
#include "objectives/ObjectiveSystem.h"
#include "platform/content/Instantiate.h"
#include "platform/core/GameObject.h"

#include <fstream>

namespace ObjectivesTest {
namespace {

using Framework::App;

// Builds a small level from a JSON prefab and drives it through resource amounts, direct
// completions, hits and clock jumps, then checks what the objective chain leaves behind. Much is
// read back from shared state: the save record in App::gameSaveData, the log and the waypoint
// list. Tests on Level call Start first, because its pointers are null until then. Resumed and
// AllDone run the same level from other save texts. The Events tests need no level: they pass
// numbers straight to LevelEventLog and read its messages back.
const std::string ID1 = "11111111-1111-4111-8111-111111111111";
// The objective ids are repeated as literals inside LEVEL. Change a value in both places, or the
// ids in the save no longer match the objectives of the level.
const std::string ID2 = "22222222-2222-4222-8222-222222222222";
const std::string ID3 = "33333333-3333-4333-8333-333333333333";
const std::string ID4 = "44444444-4444-4444-8444-444444444444";
const std::string PILE = "55555555-5555-4555-8555-555555555555";

// Gather 5 wood, gather 10 wood, gather 3 metal, then a destroy objective with nothing listed;
// events 1..4 on them; the chunk (the crate is added to it) is locked behind the third objective
// and holds a pile of 25 wood.
const char* LEVEL = R"({"name": "Map", "components": [{"type": "Framework.Map"}], "children": [
  {"name": "Objectives", "components": [{"type": "Framework.ObjectiveSystem", "fields": {"objectives": [
      {"ref": "o1", "component": "Framework.GatherResourcesObjective"}, {"ref": "o2", "component": "Framework.GatherResourcesObjective"},
      {"ref": "o3", "component": "Framework.GatherResourcesObjective"}, {"ref": "o4", "component": "Framework.DestroySpecificObjectObjective"}]}}],
   "children": [
    {"name": "O1", "id": "o1", "components": [{"type": "Framework.GatherResourcesObjective", "fields": {"objectiveName": "Five",
       "id": "11111111-1111-4111-8111-111111111111", "resourceConfig": {"asset": "Resources/Wood"}, "targetAmount": 5}},
      {"type": "Framework.ObjectiveLevelEvents", "fields": {"completeLevelIndex": 1}}]},
    {"name": "O2", "id": "o2", "components": [{"type": "Framework.GatherResourcesObjective", "fields": {"objectiveName": "Ten",
       "id": "22222222-2222-4222-8222-222222222222", "resourceConfig": {"asset": "Resources/Wood"}, "targetAmount": 10}},
      {"type": "Framework.ObjectiveLevelEvents", "fields": {"completeLevelIndex": 2}}]},
    {"name": "O3", "id": "o3", "components": [{"type": "Framework.GatherResourcesObjective", "fields": {"objectiveName": "Metal",
       "id": "33333333-3333-4333-8333-333333333333", "resourceConfig": {"asset": "Resources/Metal"}, "targetAmount": 3}},
      {"type": "Framework.ObjectiveLevelEvents", "fields": {"completeLevelIndex": 3}}]},
    {"name": "O4", "id": "o4", "components": [{"type": "Framework.DestroySpecificObjectObjective", "fields": {"objectiveName": "Crate",
       "id": "44444444-4444-4444-8444-444444444444", "resources": []}},
      {"type": "Framework.ObjectiveLevelEvents", "fields": {"completeLevelIndex": 4}}]}]},
  {"name": "Chunk", "components": [{"type": "Framework.MapChunk", "fields": {"lockedAreaHolder": {"ref": "holder"},
      "completeObjectiveToUnlock": {"ref": "o3", "component": "Framework.GatherResourcesObjective"}}}],
   "children": [{"name": "Holder", "id": "holder", "active": false},
    {"name": "Pile", "id": "pile", "components": [{"type": "Framework.ResourcePile", "fields": {
      "Id": "55555555-5555-4555-8555-555555555555", "resourceConfig": {"asset": "Resources/Wood"}, "resourceRewardAmount": 25,
      "respawnTime": 300, "model": {"ref": "model"}}}], "children": [{"name": "Model", "id": "model"}]}]}]})";

struct Level : CampTest::CampFixture {
    Framework::Map* map = nullptr;
    Framework::ObjectiveSystem* system = nullptr;
    Framework::MapChunk* chunk = nullptr;
    Framework::ResourceBehaviour* crate = nullptr;

    // The default save lists no completed objectives, so the chain begins at the first one.
    // Derived fixtures pass a save that already names some.
    explicit Level(const std::string& saved = R"({"completedLevel": 1, "tutorialCompleted": true})")
        : CampFixture(saved) {}

    // The level as the scene starts it, with the crate in the chunk.
    void Start() {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before Load reads it below.
        std::ofstream(content / "Level.prefab.json") << LEVEL;
        MakeScene();
        crate = MakeResource("Crate", Engine::Vector3(4, 0, 0));
        Engine::GameObject* original = database->Load<Engine::GameObject>("Level");
        // A failed ASSERT leaves the enclosing function with a plain return, so Start has to stay
        // void.
        ASSERT_NE(original, nullptr);
        // The scene gets a clone, not the loaded prefab itself.
        Engine::GameObject* root = world->Attach(Engine::CloneDetached(*original));
        crate->transform()->SetParent(root->transform, true);
        map = root->GetComponent<Framework::Map>();
        system = root->GetComponentInChildren<Framework::ObjectiveSystem>();
        chunk = root->GetComponentInChildren<Framework::MapChunk>();
        // The crate is made in code and does not appear in LEVEL, so the chunk is told about it
        // here, before Init starts the map.
        chunk->SetChunkObjects({Engine::Ref<Engine::GameObject>(crate->gameObject())});
        map->Init();
        // Drops the requests made while starting, so a test sees just the changes it causes
        // itself. The first objective's own arrow is therefore missing from the list expected
        // later.
        waypoints.clear();
    }
    // Zero-based and unchecked: LEVEL has four objectives, so valid indexes are 0 to 3, and At(2)
    // is the one that unlocks the chunk.
    Framework::Objective* At(int index) const { return system->Objectives()[index].Get(); }
    // A copy in the order of completion, which may differ from the order of the chain.
    std::vector<std::string> Saved() const { return App::gameSaveData->completedObjectives; }
    std::vector<int> SentOrder() const {
        std::vector<int> out;
        // rfind with position 0 matches at the start of the message only. The prefix is 17
        // characters long, so "Level Event Sent:12" leaves "12" for stoi.
        for (const auto& e : log.Entries())
            if (e.message.rfind("Level Event Sent:", 0) == 0) out.push_back(std::stoi(e.message.substr(17)));
        return out;
    }
};


TEST_F(Level, TheFirstObjectiveIsCurrentAndCompletingItMovesTheWaypointOn) {
    Start();
    EXPECT_EQ(system->GetCurrentObjective(), At(0));
    // 5 wood meets the first target exactly and stays under the second target of 10, so one
    // objective completes.
    SetAmount("Wood", 5);
    EXPECT_TRUE(At(0)->Completed());
    EXPECT_EQ(Saved(), std::vector<std::string>{ID1});
    EXPECT_EQ(system->GetCurrentObjective(), At(1));
    // The order matters: the arrow of the next objective is requested before the finished one is
    // removed.
    EXPECT_EQ(waypoints, (std::vector<std::string>{"+" + ID2, "-" + ID1}));
    // Event numbers start at 1 and the saved list at 0, so event n sits at index n - 1.
    EXPECT_TRUE(App::gameSaveData->levelEvents[0].sent);
}

TEST_F(Level, AnEarlyCompletionIsSavedButTheChainReportsInOrder) {
    Start();
    SetAmount("Metal", 3); // the third objective, before the first two
    EXPECT_TRUE(At(2)->Completed());
    EXPECT_EQ(system->GetCurrentObjective(), At(0));
    EXPECT_TRUE(App::gameSaveData->levelEvents[2].completed);
    EXPECT_FALSE(App::gameSaveData->levelEvents[2].sent) << "waits for 1 and 2";
    EXPECT_TRUE(SentOrder().empty());
    // The chunk behind the third objective opened at once.
    EXPECT_FALSE(chunk->Locked());
    EXPECT_TRUE(crate->CanBeDamaged());

    SetAmount("Wood", 10); // completes the first and the second at once
    // The metal objective was finished first, so its id leads although it is third in the chain.
    EXPECT_EQ(Saved(), (std::vector<std::string>{ID3, ID1, ID2}));
    EXPECT_EQ(system->GetCurrentObjective(), At(3)) << "the completed third is skipped";
    EXPECT_EQ(SentOrder(), (std::vector<int>{1, 2})) << "3 goes with the next completion";
    // The destroy objective lists no targets, so the test completes it directly. This also
    // releases event 3, which was completed earlier but still unsent, ahead of event 4.
    At(3)->CompleteObjective();
    EXPECT_EQ(SentOrder(), (std::vector<int>{1, 2, 3, 4}));
    // With nothing left to do the system returns null, so callers have to check for it.
    EXPECT_EQ(system->GetCurrentObjective(), nullptr);
    // A second completion changes nothing.
    At(0)->CompleteObjective();
    EXPECT_EQ(Saved().size(), 4u);
}

TEST_F(Level, ALockedChunkKeepsItsObjectsUndamageable) {
    Start();
    EXPECT_TRUE(chunk->Locked());
    EXPECT_FALSE(crate->CanBeDamaged());
    // Health is read before the hit so that the check does not depend on the crate's starting
    // value.
    int health = crate->CurrentHealth();
    crate->GetHit(Framework::HitInfo{5, 50});
    EXPECT_EQ(crate->CurrentHealth(), health) << "a hit on a locked chunk does nothing";
}

// Starts with the first three objectives in the save. The raw string is closed and reopened around
// each id to splice the constants into the JSON.
struct Resumed : Level {
    Resumed()
        : Level(R"({"completedLevel": 1, "tutorialCompleted": true, "completedObjectives": [")" + ID1 + R"(", ")" + ID2 +
                R"(", ")" + ID3 + R"("]})") {}
};

TEST_F(Resumed, ARestartResumesAtTheFirstObjectiveNotSaved) {
    Start();
    EXPECT_EQ(system->GetCurrentObjective(), At(3));
    // The saved ids alone make these complete; the test gathers no resources.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(At(i)->Completed());
    EXPECT_FALSE(chunk->Locked()) << "built unlocked, without animation";
    EXPECT_TRUE(waypoints.empty());
}

// Same as Resumed with the fourth id added, which leaves the chain without an open objective.
struct AllDone : Level {
    AllDone()
        : Level(R"({"completedLevel": 1, "tutorialCompleted": true, "completedObjectives": [")" + ID1 + R"(", ")" + ID2 +
                R"(", ")" + ID3 + R"(", ")" + ID4 + R"("]})") {}
};

TEST_F(AllDone, WithEveryObjectiveSavedThereIsNoCurrentOne) {
    Start();
    EXPECT_EQ(system->GetCurrentObjective(), nullptr);
    // 50 exceeds both wood targets, so an objective that still listened and recorded would show up
    // as a fifth id.
    SetAmount("Wood", 50);
    EXPECT_EQ(Saved().size(), 4u) << "nothing recorded twice";
}

// ---- level events on their own ----------------------------------------------------------------
struct Events : CampTest::CampFixture {
    // The shorter prefix catches the Completed, Sent and Started messages alike and keeps their
    // full text, so tests can compare the exact sequence.
    std::vector<std::string> Reports() const {
        std::vector<std::string> out;
        for (const auto& e : log.Entries())
            if (e.message.rfind("Level Event", 0) == 0) out.push_back(e.message);
        return out;
    }
};

TEST_F(Events, InOrderEachReportsItsCompletionAndTheNextStart) {
    // Complete returns true when the event was still open; the gap test below shows the false of a
    // repeat.
    for (int n : {1, 2, 3})
        EXPECT_TRUE(Framework::LevelEventLog::Complete(n));
    // Each completion in order writes three lines, and the started number is the next open event:
    // completing 2 reports 2 as completed and sent, then 3 as started.
    EXPECT_EQ(Reports(), (std::vector<std::string>{"Level Event Completed:1", "Level Event Sent:1", "Level Event Started:2",
                                                   "Level Event Completed:2", "Level Event Sent:2", "Level Event Started:3",
                                                   "Level Event Completed:3", "Level Event Sent:3", "Level Event Started:4"}));
}

TEST_F(Events, AGapHoldsLaterEventsUntilItCloses) {
    for (int n : {1, 2, 3})
        Framework::LevelEventLog::Complete(n);
    // Events 1 to 3 are just the set-up, so their messages are dropped before the part under test.
    log.Clear();
    Framework::LevelEventLog::Complete(5);
    EXPECT_TRUE(Reports().empty()) << "4 is still open";
    Framework::LevelEventLog::Complete(4);
    // The next start is 6 because 5 is already completed. Event 5 itself is not sent by this call,
    // as the flag at index 4 shows.
    EXPECT_EQ(Reports(), (std::vector<std::string>{"Level Event Completed:4", "Level Event Sent:4", "Level Event Started:6"}));
    EXPECT_FALSE(App::gameSaveData->levelEvents[4].sent);
    log.Clear();
    // 7 before 6: nothing; 6 closes the gap and the catch-up sends 5 and 6 (no start on that
    // path); 7 goes with the next completion.
    Framework::LevelEventLog::Complete(7);
    Framework::LevelEventLog::Complete(6);
    EXPECT_EQ(Reports(), (std::vector<std::string>{"Level Event Sent:5", "Level Event Sent:6"}));
    log.Clear();
    Framework::LevelEventLog::Complete(8);
    // Event 7 was still waiting, so completing 8 takes the catch-up path again and sends both,
    // without Completed or Started lines.
    EXPECT_EQ(Reports(), (std::vector<std::string>{"Level Event Sent:7", "Level Event Sent:8"}));
    EXPECT_FALSE(Framework::LevelEventLog::Complete(6)) << "a second completion does nothing";
}

TEST_F(Events, WithEveryEventCompletedTheStartCarriesMinusOne) {
    // After 17 completions no event is open. Changing the number of events means changing this
    // bound too.
    for (int n = 1; n <= 17; ++n)
        Framework::LevelEventLog::Complete(n);
    EXPECT_EQ(Framework::LevelEventLog::GetNextNotCompletedLevelEvent(), -1);
    EXPECT_TRUE(log.Contains("Level Event Started:-1"));
    for (const auto& e : App::gameSaveData->levelEvents)
        EXPECT_TRUE(e.completed && e.sent);
}

// ---- resource piles ------------------------------------------------------------------------------
TEST_F(Level, APileRewardedAtNoonIsOfferedAgainOnlyAfterItsCoolDown) {
    Start();
    SetAmount("Metal", 3); // opens the chunk
    // The lookup without an argument is enough here, since the chunk is open and the pile is
    // active.
    auto* pile = chunk->GetComponentInChildren<Framework::ResourcePile>();
    ASSERT_NE(pile, nullptr);
    // Wood starts from zero so that the amount read below is the reward alone.
    SetAmount("Wood", 0);
    pile->FinishAction(); // 12:00:00 on the fixture's clock
    EXPECT_EQ(Live("Wood"), 25) << "the whole reward at once";
    EXPECT_TRUE(pile->Cooling());
    // The jump equals the pile's respawnTime of 300 seconds, and the frame after it gives the pile
    // a chance to look at the clock. The elapsed time must exceed the limit, so 300 still cools
    // and 301 does not.
    clock.JumpWallClock(300);
    Frames(1);
    EXPECT_TRUE(pile->Cooling()) << "at 12:05:00 the whole seconds only reach the cool-down";
    clock.JumpWallClock(1);
    Frames(1);
    EXPECT_FALSE(pile->Cooling()) << "offered again from 12:05:01";
    // The pile's saved entry goes away once the cool-down is over.
    EXPECT_TRUE(App::gameSaveData->resourcePileData.empty());
}

TEST_F(Level, PilesOfAChunkStayOffWhenNoAdIsAvailableAtTheStart) {
    // Has to be set before Start, because the pile takes its decision when the level starts.
    ads->available = false;
    Start();
    // The argument true includes inactive objects; the pile is switched off here and would not be
    // found without it.
    auto* pile = chunk->GetComponentInChildren<Framework::ResourcePile>(true);
    ASSERT_NE(pile, nullptr);
    EXPECT_FALSE(pile->gameObject()->activeSelf());
    // An ad that becomes available later does not bring the pile back, even after further frames.
    ads->available = true;
    Frames(2);
    EXPECT_FALSE(pile->gameObject()->activeSelf()) << "off for the whole scene";
}

} // namespace
} // namespace ObjectivesTest
